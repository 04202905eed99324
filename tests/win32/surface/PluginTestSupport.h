// What the Windows tests of the surface plug-ins share: directories holding
// copies of the test plug-in DLLs, the plug-ins' call log, a reader of .bmp
// files, and a watcher that answers the message boxes of the process.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sorvandel::test {

// A fresh scratch directory of the running test: the tests run side by side
// in processes of their own, and a loaded DLL cannot be removed.
std::string OwnScratchDir(const std::string& name);

// The directory the build writes the test plug-ins into.
std::string BuiltPluginFile(const std::string& name);

// A fresh directory (no final separator) holding copies of the named DLLs,
// each as `copy_name` when given in the form "built=copy".
std::string PluginDirWith(const std::string& test_name, const std::vector<std::string>& files);

void CopyBuiltPlugin(const std::string& name, const std::string& dest_path);

// The plug-ins append one line per call to the file that
// SORVANDEL_PLUGIN_LOG names; each test gets its own.
class PluginLog {
 public:
  explicit PluginLog(const std::string& test_name);
  ~PluginLog();
  std::vector<std::string> Lines() const;
  // The lines written since the last call of Take (or since the start).
  std::vector<std::string> Take();

 private:
  std::string path_;
  std::size_t taken_ = 0;
};

// A .bmp file read back: its header fields and the colour of each pixel.
struct BmpPicture {
  std::string signature;
  std::uint32_t file_size = 0, pixel_offset = 0, info_size = 0;
  std::int32_t width = 0, height = 0;
  std::uint16_t bits = 0;
  std::uint32_t compression = 0;
  std::vector<COLORREF> pixels;  // top row first
  COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
BmpPicture ReadBmp(const std::string& bytes);

// The colour the test plug-ins fill a surface's picture with, inside a
// one-pixel frame that they leave as the host lent it, and its size.
COLORREF PluginColour(int red, int surface);
int PluginWidth(int surface);
int PluginHeight(int surface);

// A top-level window of this process with the title; the tests of other
// processes show theirs at the same time.
HWND FindOwnWindow(const wchar_t* title);

// Answers every message box that the process shows while it lives (OK),
// keeping each box's caption and text.
class MessageBoxWatcher {
 public:
  MessageBoxWatcher();
  ~MessageBoxWatcher();
  struct Box {
    std::string caption, text;  // Shift_JIS
  };
  std::vector<Box> Boxes();

 private:
  void Watch();
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Box> boxes_;
  std::thread thread_;
};

// Collects what the process writes with OutputDebugStringA.
class DebugOutputRecorder {
 public:
  DebugOutputRecorder();
  ~DebugOutputRecorder();
  std::vector<std::string> Lines() const;

 private:
  static LONG CALLBACK Handler(EXCEPTION_POINTERS* info);
  void* handler_;
};

}  // namespace sorvandel::test
