/*
 * Support for the plugin tests. It copies built plugins into scratch directories for each test,
 * and points plugins at a log file through an environment variable that PluginLog reads back. It
 * decodes 24-bit BMP files and computes the colour and size expected for a surface number.
 * MessageBoxWatcher closes this process's dialogs from a background thread and records their text.
 * DebugOutputRecorder captures OutputDebugStringA text through a vectored exception handler that
 * fills a shared list.
 */
#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "platform/CodePageWin32.h"
#include "platform/FileIo.h"
#include "support/TestPaths.h"
#include "win32/platform/WindowFinder.h"

namespace sorvandel::test {

std::string BuiltPluginFile(const std::string& name) {
  return std::string(SORVANDEL_PLUGIN_DIR) + "\\" + name;
}

void CopyBuiltPlugin(const std::string& name, const std::string& dest_path) {
  // Both paths go through Shift JIS to wide conversion. FALSE lets an existing destination be
  // overwritten.
  if (!CopyFileW(ShiftJisToWide(BuiltPluginFile(name)).c_str(), ShiftJisToWide(dest_path).c_str(), FALSE))
    throw std::runtime_error("cannot copy " + name + " to " + dest_path);
}

std::string OwnScratchDir(const std::string& name) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The directory name includes suite.test, or "none" outside a test, so tests never share one.
  // Its path ends in a separator: PluginLog appends a file name directly, and PluginDirWith drops
  // the separator.
  return ScratchDir((test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "none") +
                    "-" + name);
}

std::string PluginDirWith(const std::string& test_name, const std::vector<std::string>& files) {
  std::string dir = OwnScratchDir("plugins-" + test_name);
  dir.pop_back();
  for (const std::string& file : files) {
    // An entry "a.dll=b.dll" copies the built a.dll under the name b.dll. An entry without '='
    // keeps its name.
    std::size_t eq = file.find('=');
    std::string built = eq == std::string::npos ? file : file.substr(0, eq);
    std::string copy = eq == std::string::npos ? file : file.substr(eq + 1);
    CopyBuiltPlugin(built, dir + "\\" + copy);
  }
  return dir;
}

// --- PluginLog

PluginLog::PluginLog(const std::string& test_name) : path_(OwnScratchDir("log-" + test_name) + "calls.log") {
  // This changes this process's environment, so plugins loaded in it see the log path. The
  // destructor's nullptr deletes the variable.
  SetEnvironmentVariableA("SORVANDEL_PLUGIN_LOG", path_.c_str());
}

PluginLog::~PluginLog() { SetEnvironmentVariableA("SORVANDEL_PLUGIN_LOG", nullptr); }

std::vector<std::string> PluginLog::Lines() const {
  std::vector<std::string> lines;
  if (!FileExists(path_)) return lines;
  std::string text = ReadFileBytes(path_);
  std::size_t start = 0, end;
  // Only lines ended by '\n' are returned. A partly written last line waits until its newline
  // arrives.
  while ((end = text.find('\n', start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> PluginLog::Take() {
  std::vector<std::string> lines = Lines();
  // Returns the lines added since the last Take. If the file now has fewer lines than before, min
  // makes the result empty and taken_ drops to the new size.
  std::vector<std::string> fresh(lines.begin() + static_cast<std::ptrdiff_t>(std::min(taken_, lines.size())),
                                 lines.end());
  taken_ = lines.size();
  return fresh;
}

// --- Pictures

namespace {

std::uint32_t U32(const std::string& b, std::size_t at) {
  // Reads a little-endian 32-bit value. at() throws if fewer than four bytes remain.
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at))) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at + 1))) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at + 2))) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at + 3))) << 24;
}

}  // namespace

BmpPicture ReadBmp(const std::string& bytes) {
  BmpPicture p;
  p.signature = bytes.substr(0, 2);
  p.file_size = U32(bytes, 2);
  p.pixel_offset = U32(bytes, 10);
  p.info_size = U32(bytes, 14);
  p.width = static_cast<std::int32_t>(U32(bytes, 18));
  p.height = static_cast<std::int32_t>(U32(bytes, 22));
  p.bits = static_cast<std::uint16_t>(U32(bytes, 28) & 0xFFFF);
  p.compression = U32(bytes, 30);
  // Offsets follow the BMP file and info headers. Pixels are decoded only for 24-bit images with
  // positive width and height; anything else returns the header alone.
  if (p.bits != 24 || p.width <= 0 || p.height <= 0) return p;
  // Rows are padded to a multiple of 4 bytes: a width of 21 needs 63 bytes, stored as 64.
  const std::size_t row = (static_cast<std::size_t>(p.width) * 3 + 3) & ~std::size_t{3};
  for (int y = 0; y < p.height; ++y) {
    // Rows are stored bottom-up, so y = 0 reads the last stored row.
    const std::size_t line = p.pixel_offset + row * static_cast<std::size_t>(p.height - 1 - y);
    for (int x = 0; x < p.width; ++x) {
      const std::size_t at = line + static_cast<std::size_t>(x) * 3;
      // Each pixel is stored as blue, green, red.
      p.pixels.push_back(RGB(static_cast<unsigned char>(bytes.at(at + 2)),
                             static_cast<unsigned char>(bytes.at(at + 1)),
                             static_cast<unsigned char>(bytes.at(at))));
    }
  }
  return p;
}

COLORREF PluginColour(int red, int surface) {
  // For example, surface 3 gives green 159 (3×53) and blue 47 (303 & 0xFF).
  return RGB(red, (surface * 53) & 0xFF, (surface * 101) & 0xFF);
}
// Surface 15 gives 22 × 31 (15 % 13 = 2, 15 % 7 = 1).
int PluginWidth(int surface) { return 20 + surface % 13; }
int PluginHeight(int surface) { return 30 + surface % 7; }

// --- MessageBoxWatcher

HWND FindOwnWindow(const wchar_t* title) {
  return FindTopWindow(nullptr, title, GetCurrentProcessId(), false);
}

MessageBoxWatcher::MessageBoxWatcher() : thread_([this] { Watch(); }) {}

MessageBoxWatcher::~MessageBoxWatcher() {
  stop_ = true;
  // join returns once the loop sees stop_, within about one 10 ms sleep.
  thread_.join();
}

std::vector<MessageBoxWatcher::Box> MessageBoxWatcher::Boxes() {
  std::lock_guard<std::mutex> lock(mutex_);
  return boxes_;
}

// Looks for this process's dialog-class windows and records each new box once before closing it.
// answered stops a box that is still present during closing from being recorded twice. It is
// cleared when no box is found, so a later box that reuses the handle is still caught.
void MessageBoxWatcher::Watch() {
  HWND answered = nullptr;
  while (!stop_) {
    HWND found = FindTopWindow(L"#32770", nullptr, GetCurrentProcessId());
    if (found != nullptr && found != answered) {
      Box box{WindowText(found), MessageBoxText(found)};
      {
        std::lock_guard<std::mutex> lock(mutex_);
        boxes_.push_back(box);
      }
      answered = found;
      CloseMessageBox(found);
    } else if (found == nullptr) {
      answered = nullptr;
    }
    Sleep(10);
  }
}

// --- DebugOutputRecorder

namespace {
// These are globals because Handler is a plain callback with no object. Each recorder's
// constructor clears the shared list.
std::mutex g_debug_mutex;
std::vector<std::string> g_debug_lines;
}  // namespace

DebugOutputRecorder::DebugOutputRecorder() {
  std::lock_guard<std::mutex> lock(g_debug_mutex);
  g_debug_lines.clear();
  // First = 1 puts this handler ahead of those already registered.
  handler_ = AddVectoredExceptionHandler(1, Handler);
}

DebugOutputRecorder::~DebugOutputRecorder() { RemoveVectoredExceptionHandler(handler_); }

std::vector<std::string> DebugOutputRecorder::Lines() const {
  std::lock_guard<std::mutex> lock(g_debug_mutex);
  return g_debug_lines;
}

// OutputDebugStringA raises DBG_PRINTEXCEPTION_C with the text and handles
// it itself; a vectored handler sees it first.
LONG CALLBACK DebugOutputRecorder::Handler(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2) {
    std::lock_guard<std::mutex> lock(g_debug_mutex);
    // ExceptionInformation[1] points to the text and [0] holds its length. The text is stored as
    // passed, including any trailing newline.
    g_debug_lines.emplace_back(reinterpret_cast<const char*>(record->ExceptionInformation[1]));
  }
  // Continuing the search lets OutputDebugStringA finish its own handling as usual.
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace sorvandel::test
