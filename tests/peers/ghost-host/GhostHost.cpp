// A stand-in ghost host for the tests. It publishes its ghosts in a named
// shared-memory object under the object's mutex, owns one window per ghost
// that takes SSTP requests by WM_COPYDATA, records every request as raw bytes
// and answers to the request's "HWnd" window as it was told.
//
// Usage: ghost-host <config file>. The file has one directive a line, its
// fields separated by tabs, texts in Shift_JIS:
//   fmo <name>             the shared-memory object (required)
//   mutex <name>           its mutex; the object's name and "FMO" otherwise
//   ghost <id> <name> <keroname> <replies>
//                          a ghost with a window; <replies> are status lines
//                          separated by "|", one per request, the last one
//                          repeated; "-" answers nothing
//   nowindow <id> <name> <keroname>
//                          a ghost listed without "hwnd"
//   line <text>            a line of the text as it stands
//   size <bytes>           the object's size (4 + text + NUL otherwise)
//   declared <n>           the declared size (the object's size - 4 otherwise)
//   nonul                  no NUL after the text: the object is filled to its
//                          end with "x" (its size is rounded up to whole pages)
//   hold <ms>              once published, hold the mutex for that long
//   delay <ms>             take that long over each request before answering
//   abandon                take the mutex and exit holding it; no publishing
//   record <dir>           requests go to <dir>req-<n>.bin, and a line
//                          "<n> <ghost id> <dwData> <cbData> <wParam>" (tabs)
//                          to <dir>journal.txt; once a reply has been sent,
//                          <dir>reply-<n>.txt says "delivered" or "failed"
//   ready <event>          the named event to set once all is in place
//   parent <pid>           exit when that process ends
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Ghost {
  std::string id, name, kero;
  bool window = true;
  std::vector<std::string> replies;
  std::size_t answered = 0;
  HWND hwnd = nullptr;
};

struct Item {  // one ghost, or one raw line, in the order of the file
  int ghost = -1;
  std::string line;
};

struct Config {
  std::string fmo, mutex, record, ready;
  std::vector<Ghost> ghosts;
  std::vector<Item> items;
  long long size = -1, declared = -1;
  bool declared_set = false, nonul = false, abandon = false;
  DWORD hold_ms = 0;
  DWORD delay_ms = 0;
  DWORD parent = 0;
};

Config g_config;
int g_sequence = 0;

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

bool ReadConfig(const char* path, Config& config) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::size_t tab = line.find('\t');
    std::string directive = line.substr(0, tab);
    std::string rest = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    std::vector<std::string> f = Split(rest, '\t');
    if (directive == "fmo") {
      config.fmo = rest;
    } else if (directive == "mutex") {
      config.mutex = rest;
    } else if (directive == "ghost" && f.size() == 4) {
      Ghost g;
      g.id = f[0], g.name = f[1], g.kero = f[2];
      g.replies = Split(f[3], '|');
      config.items.push_back({static_cast<int>(config.ghosts.size()), ""});
      config.ghosts.push_back(g);
    } else if (directive == "nowindow" && f.size() == 3) {
      Ghost g;
      g.id = f[0], g.name = f[1], g.kero = f[2];
      g.window = false;
      config.items.push_back({static_cast<int>(config.ghosts.size()), ""});
      config.ghosts.push_back(g);
    } else if (directive == "line") {
      config.items.push_back({-1, rest});
    } else if (directive == "size") {
      config.size = std::stoll(rest);
    } else if (directive == "declared") {
      config.declared = std::stoll(rest);
      config.declared_set = true;
    } else if (directive == "nonul") {
      config.nonul = true;
    } else if (directive == "hold") {
      config.hold_ms = static_cast<DWORD>(std::stoul(rest));
    } else if (directive == "delay") {
      config.delay_ms = static_cast<DWORD>(std::stoul(rest));
    } else if (directive == "abandon") {
      config.abandon = true;
    } else if (directive == "record") {
      config.record = rest;
    } else if (directive == "ready") {
      config.ready = rest;
    } else if (directive == "parent") {
      config.parent = static_cast<DWORD>(std::stoul(rest));
    } else {
      std::fprintf(stderr, "ghost-host: bad line: %s\n", line.c_str());
      return false;
    }
  }
  if (config.mutex.empty()) config.mutex = config.fmo + "FMO";
  return !config.fmo.empty();
}

void WriteFile(const std::string& path, const std::string& bytes, const char* mode) {
  if (FILE* f = std::fopen(path.c_str(), mode)) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// The request's number, from 1; 0 when nothing is recorded.
int Record(const Ghost& ghost, const COPYDATASTRUCT& data, WPARAM wparam, const std::string& request) {
  if (g_config.record.empty()) return 0;
  const int n = ++g_sequence;
  WriteFile(g_config.record + "req-" + std::to_string(n) + ".bin", request, "wb");
  std::ostringstream line;
  line << n << '\t' << ghost.id << '\t' << data.dwData << '\t' << data.cbData << '\t'
       << static_cast<std::uint32_t>(wparam) << '\n';
  // The request's bytes are in place before its journal line.
  WriteFile(g_config.record + "journal.txt", line.str(), "ab");
  return n;
}

// The "HWnd" header's window, 0 when the request names none.
HWND ReplyWindow(const std::string& request) {
  const std::string header = "\r\nHWnd: ";
  std::size_t at = request.find(header);
  if (at == std::string::npos) return nullptr;
  std::uint32_t value = 0;
  for (std::size_t i = at + header.size(); i < request.size() && request[i] >= '0' && request[i] <= '9'; ++i)
    value = value * 10 + static_cast<std::uint32_t>(request[i] - '0');
  // Window handles carry 32 significant bits, sign-extended on 64-bit.
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(value)));
}

void Answer(Ghost& ghost, const std::string& request, int n) {
  if (ghost.replies.empty()) return;
  const std::string& status = ghost.replies[std::min(ghost.answered, ghost.replies.size() - 1)];
  ++ghost.answered;
  if (status == "-") return;
  HWND target = ReplyWindow(request);
  if (target == nullptr) return;
  // Sent with its NUL, as hosts do.
  std::string reply = status + "\r\nCharset: Shift_JIS\r\n\r\n";
  COPYDATASTRUCT data{};
  data.dwData = 0;
  data.cbData = static_cast<DWORD>(reply.size() + 1);
  data.lpData = const_cast<char*>(reply.c_str());
  DWORD_PTR result = 0;
  const bool delivered =
      SendMessageTimeoutA(target, WM_COPYDATA, reinterpret_cast<WPARAM>(ghost.hwnd),
                          reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 10000, &result) != 0;
  // Whether the sender's reply window was still there to take it.
  if (n > 0)
    WriteFile(g_config.record + "reply-" + std::to_string(n) + ".txt", delivered ? "delivered" : "failed",
              "wb");
}

LRESULT CALLBACK GhostProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COPYDATA) {
    auto* ghost = reinterpret_cast<Ghost*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
    if (ghost == nullptr || data == nullptr) return FALSE;
    std::string request(data->lpData != nullptr ? static_cast<const char*>(data->lpData) : "",
                        data->lpData != nullptr ? data->cbData : 0);
    const int n = Record(*ghost, *data, wparam, request);
    // A slow ghost keeps the sender inside its send meanwhile.
    if (g_config.delay_ms > 0) Sleep(g_config.delay_ms);
    Answer(*ghost, request, n);
    return TRUE;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

bool MakeWindows() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = GhostProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "SorvandelStandInGhost";
  if (!RegisterClassA(&wc)) return false;
  for (Ghost& g : g_config.ghosts) {
    if (!g.window) continue;
    g.hwnd = CreateWindowExA(0, wc.lpszClassName, g.name.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             wc.hInstance, nullptr);
    if (g.hwnd == nullptr) return false;
    SetWindowLongPtrA(g.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&g));
  }
  return true;
}

std::string Text() {
  std::string text;
  for (const Item& item : g_config.items) {
    if (item.ghost < 0) {
      text += item.line + "\r\n";
      continue;
    }
    const Ghost& g = g_config.ghosts[static_cast<std::size_t>(item.ghost)];
    if (g.window)
      text += g.id + ".hwnd\x01" +
              std::to_string(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(g.hwnd))) + "\r\n";
    text += g.id + ".name\x01" + g.name + "\r\n";
    text += g.id + ".keroname\x01" + g.kero + "\r\n";
  }
  return text;
}

// Made and filled under the mutex; the mapping stays open for the host's
// lifetime, which keeps the object alive.
HANDLE Publish(HANDLE mutex) {
  const std::string text = Text();
  long long size = g_config.size >= 0 ? g_config.size : static_cast<long long>(4 + text.size() + 1);
  if (g_config.nonul) size = (size + 4095) / 4096 * 4096;
  if (size < static_cast<long long>(4 + text.size())) return nullptr;
  const long long declared = g_config.declared_set ? g_config.declared : size - 4;

  WaitForSingleObject(mutex, INFINITE);
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(size), g_config.fmo.c_str());
  if (mapping != nullptr) {
    if (auto* view = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0))) {
      const auto bits = static_cast<std::uint32_t>(declared);
      for (int i = 0; i < 4; ++i) view[i] = static_cast<unsigned char>(bits >> (8 * i));
      std::copy(text.begin(), text.end(), view + 4);
      const std::size_t end = 4 + text.size();
      if (g_config.nonul)
        std::fill(view + end, view + size, 'x');
      else if (end < static_cast<std::size_t>(size))
        view[end] = 0;
      UnmapViewOfFile(view);
    }
  }
  ReleaseMutex(mutex);
  return mapping;
}

void SetReady() {
  if (g_config.ready.empty()) return;
  if (HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, g_config.ready.c_str())) {
    SetEvent(event);
    CloseHandle(event);
  }
}

DWORD WINAPI HoldMutex(void* param) {
  HANDLE mutex = param;
  WaitForSingleObject(mutex, INFINITE);
  SetReady();
  Sleep(g_config.hold_ms);
  ReleaseMutex(mutex);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !ReadConfig(argv[1], g_config)) {
    std::fprintf(stderr, "usage: ghost-host <config file>\n");
    return 2;
  }
  HANDLE mutex = CreateMutexA(nullptr, FALSE, g_config.mutex.c_str());
  if (mutex == nullptr) return 3;
  if (g_config.abandon) {
    WaitForSingleObject(mutex, INFINITE);
    SetReady();
    ExitProcess(0);  // the mutex is still ours: the system abandons it
  }
  if (!MakeWindows()) return 4;
  if (Publish(mutex) == nullptr) return 5;
  if (g_config.hold_ms > 0) {
    HANDLE holder = CreateThread(nullptr, 0, HoldMutex, mutex, 0, nullptr);
    if (holder == nullptr) return 6;
    CloseHandle(holder);
  } else {
    SetReady();
  }

  HANDLE parent = g_config.parent != 0 ? OpenProcess(SYNCHRONIZE, FALSE, g_config.parent) : nullptr;
  // A host whose test went away ends too, at the latest after ten minutes.
  const ULONGLONG deadline = GetTickCount64() + 600000;
  while (GetTickCount64() < deadline) {
    DWORD count = parent != nullptr ? 1 : 0;
    DWORD result = MsgWaitForMultipleObjects(count, &parent, FALSE, 1000, QS_ALLINPUT);
    if (count == 1 && result == WAIT_OBJECT_0) break;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return 0;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return 0;
}
