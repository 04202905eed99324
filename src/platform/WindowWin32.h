// A window object: the `this` pointer is bound at WM_NCCREATE and one static
// window procedure forwards every message to the object's HandleMessage. An
// exception never crosses into Windows: the procedure catches it and shows it
// in the application's error box.
#pragma once

#include <windows.h>

#include <string>

namespace sorvandel {

class TWindow {
 public:
  TWindow() = default;
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  HWND Handle() const { return hwnd_; }
  // Destroys the window now (the object stays).
  void DestroyHandle();

 protected:
  // Registers `class_name` once (wide, with the given background brush and
  // cursor) and makes the window with this object bound to it.
  void CreateHandle(const wchar_t* class_name, DWORD ex_style, DWORD style, const std::wstring& title, int x,
                    int y, int width, int height, HWND parent, HMENU menu,
                    HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  virtual LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT DefaultHandler(UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(hwnd_, message, wparam, lparam);
  }

 private:
  static LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  HWND hwnd_ = nullptr;
};

}  // namespace sorvandel
