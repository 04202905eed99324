// sorvandel_driver PROGRAM SCRIPT
//
// Starts nothing by itself: the script's steps, one a line (UTF-8), start
// the program, wait for its windows and act on them across the process
// boundary, the way a user would but without mouse input. Every step
// prints what it saw, one UTF-8 line each; a step that fails prints
// "FAIL ..." and ends the program and the driver with exit code 1.
// "navigate" and "sync" take a recording program (tests/program), which
// speaks tests/support/TestRecordProtocol.h; the shipped programs answer neither.
//
//   start ARGS...          start PROGRAM with ARGS
//   main                   wait until the main window is shown
//   visible                print whether the main window is shown
//   box                    wait for a message box; print its text
//   no-box MS              fail when a message box comes within MS ms
//   press ok|cancel|yes|no click that button of the current box or dialog
//   window CAPTION         wait for a top-level window with that caption
//   file-dialog            wait for the open dialog
//   open-file PATH         type PATH into the open dialog and press Open
//   set-text CLASS N TEXT  set the text of the N-th CLASS child (from 0); "\n"
//                          in TEXT stands for a line break
//   text CLASS N           print that child's text
//   checked CLASS N        print whether that child is checked
//   click CAPTION          click the button with that caption
//   still                  fail unless the current window is still shown
//   gone                   wait until the current window has gone
//   command NAME           post a menu command (log-load, setting, ...)
//   menu LETTER            open the main menu whose mnemonic is LETTER
//   menu-close             close the open menu
//   rect main|current|menu print that window's screen rectangle
//   navigate URL           have the browser navigate to URL like a link
//   sync                   wait until the program has handled all before
//   close                  close the main window
//   exit                   wait for the program to end; print its code
//   file-has PATH TEXT     print whether the file holds TEXT (bytes as given)
//   wait-file PATH         wait until the file is there
//   hold-file PATH         keep the file open, readable by others but not
//                          writable, until the driver ends
//   lock-file PATH MS      keep the file open without sharing for MS ms (0:
//                          until the driver ends)
//   remove-file PATH       delete the file
//   end-session            send the main window WM_QUERYENDSESSION, print
//                          its answer, then WM_ENDSESSION as Windows does
//                          when the session ends
//   kill                   end the program as Windows ends it after
//                          WM_ENDSESSION, without its shut-down
//   ghost-host EXE CONFIG  start the stand-in ghost host EXE on its CONFIG
//                          file and wait until it has published; it ends
//                          with the driver
//   sleep MS
#include <windows.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestRecordProtocol.h"
#include "viewer/MenuCommands.h"

namespace {

using sorvandel::TMenuCommand;

const DWORD kTimeout = 20000;

PROCESS_INFORMATION g_process{};
PROCESS_INFORMATION g_ghost_host{};
std::wstring g_program;
HWND g_current = nullptr;
HWND g_pinger = nullptr;
bool g_pong = false;

std::wstring Wide(const std::string& utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

std::string Utf8(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

void Print(const std::string& line) {
  std::string out = line + "\n";
  DWORD written;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
}

// Line breaks shown as "\n", so that one report stays on one line.
std::string OneLine(const std::wstring& text) {
  std::string s = Utf8(text), out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    if (s[i] == '\n' || s[i] == '\r')
      out += "\\n";
    else
      out += s[i];
  }
  return out;
}

[[noreturn]] void Fail(const std::string& why) {
  Print("FAIL " + why);
  if (g_process.hProcess != nullptr) TerminateProcess(g_process.hProcess, 99);
  if (g_ghost_host.hProcess != nullptr) TerminateProcess(g_ghost_host.hProcess, 0);
  ExitProcess(1);
}

std::wstring WindowText(HWND hwnd) {
  wchar_t buffer[4096];
  DWORD_PTR n = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000,
                           &n))
    return std::wstring();
  return std::wstring(buffer, n < 4096 ? n : 4095);
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[256];
  int n = GetClassNameW(hwnd, name, 256);
  return std::wstring(name, static_cast<std::size_t>(n));
}

// Serves this thread's own window while waiting.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool WaitFor(const std::function<bool()>& done, DWORD ms = kTimeout) {
  const ULONGLONG end = GetTickCount64() + ms;
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() > end) return false;
    if (g_process.hProcess != nullptr && WaitForSingleObject(g_process.hProcess, 0) == WAIT_OBJECT_0) {
      if (done()) return true;
      return false;
    }
    Pump();
    Sleep(10);
  }
}

BOOL CALLBACK CollectTopWindow(HWND hwnd, LPARAM param) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == g_process.dwProcessId && IsWindowVisible(hwnd))
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

// The program's shown top-level windows.
std::vector<HWND> TopWindows() {
  std::vector<HWND> found;
  EnumWindows(CollectTopWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND MainWindow() {
  for (HWND hwnd : TopWindows())
    if (ClassOf(hwnd) == L"TMainForm") return hwnd;
  return nullptr;
}

bool MainShown() {
  DWORD pid = 0;
  HWND hwnd = FindWindowW(L"TMainForm", nullptr);
  while (hwnd != nullptr) {
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == g_process.dwProcessId) return IsWindowVisible(hwnd) != FALSE;
    hwnd = FindWindowExW(nullptr, hwnd, L"TMainForm", nullptr);
  }
  return false;
}

const int kBoxText = 0xFFFF;

HWND MessageBoxWindow() {
  for (HWND hwnd : TopWindows())
    if (ClassOf(hwnd) == L"#32770" && GetDlgItem(hwnd, kBoxText) != nullptr) return hwnd;
  return nullptr;
}

HWND FileDialog() {
  for (HWND hwnd : TopWindows())
    if (ClassOf(hwnd) == L"#32770" && GetDlgItem(hwnd, kBoxText) == nullptr) return hwnd;
  return nullptr;
}

struct ChildSearch {
  std::wstring cls;
  int index;
  HWND found;
};

BOOL CALLBACK FindChild(HWND hwnd, LPARAM param) {
  auto* s = reinterpret_cast<ChildSearch*>(param);
  if (_wcsicmp(ClassOf(hwnd).c_str(), s->cls.c_str()) != 0) return TRUE;
  if (s->index-- == 0) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The `index`-th child of class `cls`, in the order the children were made.
HWND Child(HWND parent, const std::wstring& cls, int index) {
  ChildSearch search{cls, index, nullptr};
  EnumChildWindows(parent, FindChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND ButtonWithCaption(HWND parent, const std::wstring& caption) {
  for (int i = 0;; ++i) {
    HWND button = Child(parent, L"Button", i);
    if (button == nullptr) return nullptr;
    if (WindowText(button) == caption) return button;
  }
}

void Click(HWND button) {
  if (button == nullptr) Fail("no such button");
  PostMessageW(button, BM_CLICK, 0, 0);
}

HWND MenuWindow() {
  for (HWND hwnd : TopWindows())
    if (ClassOf(hwnd) == L"#32768") return hwnd;
  return nullptr;
}

HWND RequireMain() {
  HWND main = MainWindow();
  if (main == nullptr) Fail("no main window");
  return main;
}

HWND RequireCurrent() {
  if (g_current == nullptr || !IsWindow(g_current)) Fail("no current window");
  return g_current;
}

LRESULT CALLBACK PingerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  static const UINT ping = RegisterWindowMessageW(sorvandel::TestRecord::kPingMessage);
  if (message == ping) {
    g_pong = true;
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void Sync() {
  static const UINT ping = RegisterWindowMessageW(sorvandel::TestRecord::kPingMessage);
  if (g_pinger == nullptr) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PingerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SorvandelDriverPinger";
    RegisterClassW(&wc);
    g_pinger = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  }
  g_pong = false;
  PostMessageW(RequireMain(), ping, reinterpret_cast<WPARAM>(g_pinger), 0);
  if (!WaitFor([] { return g_pong; })) Fail("no answer to sync");
}

TMenuCommand CommandNamed(const std::string& name) {
  const struct {
    const char* name;
    TMenuCommand command;
  } names[] = {{"log-show", TMenuCommand::LogShow},
               {"log-load", TMenuCommand::LogLoad},
               {"plugin-set", TMenuCommand::PluginSet},
               {"font", TMenuCommand::Font},
               {"setting", TMenuCommand::Setting},
               {"version", TMenuCommand::Version},
               {"exit", TMenuCommand::Exit},
               {"emulation", TMenuCommand::Emulation},
               {"left", TMenuCommand::Left}};
  for (const auto& n : names)
    if (name == n.name) return n.command;
  Fail("no command " + name);
}

bool FileExists(const std::string& utf8_path) {
  return GetFileAttributesW(Wide(utf8_path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The host is told to say when it is ready through a named event, and to
// end when the driver does.
void StartGhostHost(const std::string& exe, const std::string& config) {
  const std::string ready = "SorvandelDriverGhostHost-" + std::to_string(GetCurrentProcessId());
  HANDLE file = CreateFileW(Wide(config).c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("cannot open " + config);
  const std::string lines = "ready\t" + ready + "\nparent\t" + std::to_string(GetCurrentProcessId()) + "\n";
  DWORD written;
  WriteFile(file, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
  CloseHandle(file);
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, Wide(ready).c_str());
  std::wstring command_line = L"\"" + Wide(exe) + L"\" \"" + Wide(config) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  if (event == nullptr || !CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                          nullptr, &si, &g_ghost_host))
    Fail("cannot start the ghost host");
  HANDLE waits[] = {event, g_ghost_host.hProcess};
  const DWORD result = WaitForMultipleObjects(2, waits, FALSE, kTimeout);
  CloseHandle(event);
  if (result != WAIT_OBJECT_0) Fail("the ghost host did not get ready");
}

// A lock-file lock that ends after its time.
struct LockRelease {
  HANDLE file;
  DWORD ms;
};

DWORD WINAPI ReleaseLock(void* p) {
  auto* release = static_cast<LockRelease*>(p);
  Sleep(release->ms);
  CloseHandle(release->file);
  delete release;
  return 0;
}

// The rest of the line after `words` words.
std::string Rest(const std::string& line, int words) {
  std::size_t at = 0;
  for (int i = 0; i < words; ++i) {
    at = line.find(' ', at);
    if (at == std::string::npos) return "";
    ++at;
  }
  return line.substr(at);
}

void Step(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  if (verb.empty() || verb[0] == '#') return;
  Print("> " + line);
  if (verb == "start") {
    std::wstring command_line = L"\"" + g_program + L"\"";
    std::string args = Rest(line, 1);
    if (!args.empty()) command_line += L" " + Wide(args);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (!CreateProcessW(g_program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &g_process))
      Fail("cannot start the program");
  } else if (verb == "main") {
    if (!WaitFor([] { return MainWindow() != nullptr; })) Fail("the main window is not shown");
    Print("main " + OneLine(WindowText(MainWindow())));
  } else if (verb == "visible") {
    Print(MainShown() ? "main shown" : "main hidden");
  } else if (verb == "box") {
    HWND box = nullptr;
    // Shown only once its dialog has set the caption and the text.
    if (!WaitFor([&] { return (box = MessageBoxWindow()) != nullptr && IsWindowVisible(box); }))
      Fail("no message box");
    g_current = box;
    Print("box " + OneLine(WindowText(GetDlgItem(box, kBoxText))) + " | caption " + OneLine(WindowText(box)) +
          " | main " + (MainShown() ? "shown" : "hidden"));
  } else if (verb == "no-box") {
    int ms = 0;
    in >> ms;
    if (WaitFor([] { return MessageBoxWindow() != nullptr; }, static_cast<DWORD>(ms)) && MessageBoxWindow())
      Fail("a message box: " + OneLine(WindowText(GetDlgItem(MessageBoxWindow(), kBoxText))));
  } else if (verb == "press") {
    std::string which;
    in >> which;
    int id = which == "ok"       ? IDOK
             : which == "cancel" ? IDCANCEL
             : which == "yes"    ? IDYES
             : which == "no"     ? IDNO
                                 : 0;
    HWND current = RequireCurrent();
    Click(GetDlgItem(current, id));
    if (!WaitFor([&] { return !IsWindow(current) || !IsWindowVisible(current); })) Fail("it stays open");
  } else if (verb == "window") {
    std::wstring caption = Wide(Rest(line, 1));
    HWND found = nullptr;
    if (!WaitFor([&] {
          for (HWND hwnd : TopWindows())
            if (WindowText(hwnd) == caption) return (found = hwnd) != nullptr;
          return false;
        }))
      Fail("no window " + Rest(line, 1));
    g_current = found;
    Print("window " + Utf8(caption) + " | main " + (MainShown() ? "shown" : "hidden"));
  } else if (verb == "file-dialog") {
    HWND found = nullptr;
    if (!WaitFor([&] { return (found = FileDialog()) != nullptr; })) Fail("no open dialog");
    g_current = found;
    Print("file dialog " + OneLine(WindowText(found)) + " | main " + (MainShown() ? "shown" : "hidden"));
  } else if (verb == "open-file") {
    HWND dialog = RequireCurrent();
    HWND name = GetDlgItem(dialog, 0x47C);                  // the file name combo box
    if (name == nullptr) name = GetDlgItem(dialog, 0x480);  // or edit box
    if (name == nullptr) Fail("no file name box");
    std::wstring path = Wide(Rest(line, 1));
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    Click(GetDlgItem(dialog, IDOK));
    if (!WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }))
      Fail("the open dialog stays");
  } else if (verb == "set-text" || verb == "text" || verb == "checked") {
    std::string cls;
    int index = 0;
    in >> cls >> index;
    HWND child = Child(RequireCurrent(), Wide(cls), index);
    if (child == nullptr) Fail("no " + cls + " " + std::to_string(index));
    if (verb == "set-text") {
      std::string utf8 = Rest(line, 3);
      for (std::size_t at; (at = utf8.find("\\n")) != std::string::npos;) utf8.replace(at, 2, "\r\n");
      std::wstring text = Wide(utf8);
      SendMessageW(child, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    } else if (verb == "text") {
      Print("text " + OneLine(WindowText(child)));
    } else {
      Print(SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED ? "checked yes" : "checked no");
    }
  } else if (verb == "click") {
    Click(ButtonWithCaption(RequireCurrent(), Wide(Rest(line, 1))));
    Sync();
  } else if (verb == "still") {
    Sync();
    if (!IsWindow(g_current) || !IsWindowVisible(g_current)) Fail("the window has gone");
  } else if (verb == "gone") {
    HWND current = g_current;
    if (!WaitFor([&] { return !IsWindow(current) || !IsWindowVisible(current); })) Fail("the window stays");
  } else if (verb == "command") {
    std::string name;
    in >> name;
    PostMessageW(RequireMain(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(CommandNamed(name)), 0), 0);
  } else if (verb == "menu") {
    std::string letter;
    in >> letter;
    if (letter.size() != 1) Fail("menu takes one letter");
    PostMessageW(RequireMain(), WM_SYSCOMMAND, SC_KEYMENU, static_cast<unsigned char>(letter[0]));
    if (!WaitFor([] { return MenuWindow() != nullptr; })) Fail("no menu opens");
  } else if (verb == "menu-close") {
    // The menu's own loop takes the keys posted to its window's thread.
    HWND main = RequireMain();
    for (int i = 0; i < 2; ++i) {
      PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 1);
      PostMessageW(main, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    }
    if (!WaitFor([] { return MenuWindow() == nullptr; })) Fail("the menu stays open");
  } else if (verb == "rect") {
    std::string which;
    in >> which;
    HWND hwnd = which == "main" ? RequireMain() : which == "menu" ? MenuWindow() : RequireCurrent();
    RECT r;
    if (hwnd == nullptr || !GetWindowRect(hwnd, &r)) Fail("no window " + which);
    Print("rect " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
          " " + std::to_string(r.bottom));
  } else if (verb == "navigate") {
    std::wstring url = Wide(Rest(line, 1));
    COPYDATASTRUCT data{sorvandel::TestRecord::kNavigateData,
                        static_cast<DWORD>(url.size() * sizeof(wchar_t)), url.data()};
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(RequireMain(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                             10000, &result) ||
        result != TRUE)
      Fail("the program takes no navigation");
  } else if (verb == "sync") {
    Sync();
  } else if (verb == "close") {
    PostMessageW(RequireMain(), WM_CLOSE, 0, 0);
  } else if (verb == "exit") {
    if (WaitForSingleObject(g_process.hProcess, kTimeout) != WAIT_OBJECT_0) Fail("the program does not end");
    DWORD code = 0;
    GetExitCodeProcess(g_process.hProcess, &code);
    Print("exit " + std::to_string(code));
    CloseHandle(g_process.hProcess);
    CloseHandle(g_process.hThread);
    g_process = PROCESS_INFORMATION{};
  } else if (verb == "file-has") {
    std::string path, text;
    in >> path;
    text = Rest(line, 2);
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    std::string bytes;
    char buffer[4096];
    DWORD got;
    if (file != INVALID_HANDLE_VALUE) {
      while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
      CloseHandle(file);
    }
    Print(std::string("file-has ") + (bytes.find(text) != std::string::npos ? "yes" : "no"));
  } else if (verb == "wait-file") {
    const std::string path = Rest(line, 1);
    if (!WaitFor([&] { return FileExists(path); })) Fail("no file " + path);
  } else if (verb == "hold-file") {
    const std::string path = Rest(line, 1);
    if (CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr) ==
        INVALID_HANDLE_VALUE)
      Fail("cannot hold " + path);
  } else if (verb == "lock-file") {
    std::string path;
    int ms = 0;
    in >> path >> ms;
    HANDLE lock =
        CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (lock == INVALID_HANDLE_VALUE) Fail("cannot lock " + path);
    if (ms > 0) {
      auto* release = new LockRelease{lock, static_cast<DWORD>(ms)};
      HANDLE thread = CreateThread(nullptr, 0, ReleaseLock, release, 0, nullptr);
      if (thread == nullptr) Fail("cannot time the lock");
      CloseHandle(thread);
    }
  } else if (verb == "remove-file") {
    const std::string path = Rest(line, 1);
    if (!DeleteFileW(Wide(path).c_str())) Fail("cannot remove " + path);
  } else if (verb == "end-session") {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(RequireMain(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, kTimeout,
                             &answer))
      Fail("no answer to WM_QUERYENDSESSION");
    Print(std::string("query-end-session ") + (answer ? "TRUE" : "FALSE"));
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(RequireMain(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, kTimeout,
                             &ignored))
      Fail("no answer to WM_ENDSESSION");
  } else if (verb == "kill") {
    TerminateProcess(g_process.hProcess, 1);
    WaitForSingleObject(g_process.hProcess, kTimeout);
    CloseHandle(g_process.hProcess);
    CloseHandle(g_process.hThread);
    g_process = PROCESS_INFORMATION{};
  } else if (verb == "ghost-host") {
    std::string exe, config;
    in >> exe >> config;
    StartGhostHost(exe, config);
  } else if (verb == "sleep") {
    int ms = 0;
    in >> ms;
    WaitFor([] { return false; }, static_cast<DWORD>(ms));
  } else {
    Fail("unknown step " + verb);
  }
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 3) {
    Print("usage: sorvandel_driver PROGRAM SCRIPT");
    return 2;
  }
  g_program = argv[1];
  HANDLE file = CreateFileW(argv[2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("cannot read the script");
  std::string script;
  char buffer[4096];
  DWORD got;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) script.append(buffer, got);
  CloseHandle(file);
  std::istringstream lines(script);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Step(line);
  }
  if (g_process.hProcess != nullptr && WaitForSingleObject(g_process.hProcess, 0) == WAIT_TIMEOUT)
    Fail("the program is still running at the end of the script");
  return 0;
}
