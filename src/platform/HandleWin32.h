// Owners of Windows handles, so that every path releases what it opened.
// The owners of COM objects and OLE are in ComWin32.h; a kind of handle that
// only one file uses has its owner there.
#pragma once

#include <windows.h>

#include <utility>

namespace sorvandel {

// Owns one value of `Traits::Type`. `Traits::Close` runs on it exactly once:
// when the owner goes, is reset or is assigned another, unless the value is
// none (`Traits::Valid` false). A default owner holds `Traits::None()`, the
// value that Release and a move leave behind.
template <typename Traits>
class ScopedOwner {
 public:
  using Type = typename Traits::Type;

  ScopedOwner() = default;
  explicit ScopedOwner(Type h) : h_(h) {}
  ~ScopedOwner() { Reset(); }
  ScopedOwner(ScopedOwner&& other) noexcept : h_(std::exchange(other.h_, Traits::None())) {}
  ScopedOwner& operator=(ScopedOwner&& other) noexcept {
    if (this != &other) {
      Reset();
      h_ = std::exchange(other.h_, Traits::None());
    }
    return *this;
  }
  ScopedOwner(const ScopedOwner&) = delete;
  ScopedOwner& operator=(const ScopedOwner&) = delete;

  Type Get() const { return h_; }
  bool Valid() const { return Traits::Valid(h_); }
  // Gives the value up without closing it.
  Type Release() { return std::exchange(h_, Traits::None()); }
  void Reset(Type h = Traits::None()) {
    if (Valid()) Traits::Close(h_);
    h_ = h;
  }
  // For a call that writes a new value in place: the old one is closed first.
  Type* Out() {
    Reset();
    return &h_;
  }

 private:
  Type h_ = Traits::None();
};

// What the owners below close, and what counts as none for each.
namespace handle_traits {

template <typename T>
struct NullIsNone {
  using Type = T;
  static T None() { return nullptr; }
  static bool Valid(T h) { return h != nullptr; }
};

// CreateFile gives INVALID_HANDLE_VALUE for none, most other calls 0.
struct Kernel {
  using Type = HANDLE;
  static HANDLE None() { return nullptr; }
  static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseHandle(h); }
};

// FindFirstFile gives INVALID_HANDLE_VALUE for none.
struct Find {
  using Type = HANDLE;
  static HANDLE None() { return INVALID_HANDLE_VALUE; }
  static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { FindClose(h); }
};

struct MapView : NullIsNone<void*> {
  static void Close(void* view) { UnmapViewOfFile(view); }
};

// The handle is not owned, only the ownership of the mutex it names.
struct MutexLock : NullIsNone<HANDLE> {
  static void Close(HANDLE mutex) { ReleaseMutex(mutex); }
};

template <typename T>
struct GdiObject : NullIsNone<T> {
  static void Close(T h) { DeleteObject(h); }
};

struct Dc : NullIsNone<HDC> {
  static void Close(HDC dc) { DeleteDC(dc); }
};

}  // namespace handle_traits

// A kernel handle (file, event, thread, mutex, mapping) closed with
// CloseHandle; 0 and INVALID_HANDLE_VALUE are both none.
using ScopedHandle = ScopedOwner<handle_traits::Kernel>;
// A FindFirstFile search, ended with FindClose.
using ScopedFind = ScopedOwner<handle_traits::Find>;
// A MapViewOfFile view, unmapped with UnmapViewOfFile.
using ScopedMapView = ScopedOwner<handle_traits::MapView>;
// A mutex this thread has waited for (whatever the wait gave), released with
// ReleaseMutex; the handle itself stays open.
using ScopedMutexLock = ScopedOwner<handle_traits::MutexLock>;
// A GDI object (font, bitmap, brush) freed with DeleteObject.
template <typename T>
using ScopedGdiObject = ScopedOwner<handle_traits::GdiObject<T>>;
using ScopedFont = ScopedGdiObject<HFONT>;
using ScopedBitmap = ScopedGdiObject<HBITMAP>;
// A DC of its own (CreateCompatibleDC), freed with DeleteDC.
using ScopedDc = ScopedOwner<handle_traits::Dc>;

// A window's DC (GetDC), given back with ReleaseDC; with no window, the
// screen's.
class ScopedWindowDc {
 public:
  explicit ScopedWindowDc(HWND window = nullptr) : window_(window), dc_(GetDC(window)) {}
  ~ScopedWindowDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  ScopedWindowDc(const ScopedWindowDc&) = delete;
  ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object into a DC and the one it replaced back when it goes, so
// that the object can be freed and the DC deleted. Made after the DC's owner,
// it goes before it.
class ScopedSelectObject {
 public:
  ScopedSelectObject(HDC dc, HGDIOBJ object)
      : dc_(dc), old_(dc != nullptr ? SelectObject(dc, object) : nullptr) {}
  ~ScopedSelectObject() {
    if (dc_ != nullptr) SelectObject(dc_, old_);
  }
  ScopedSelectObject(const ScopedSelectObject&) = delete;
  ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace sorvandel
