/*
 * Shared helpers for the fuzz targets: pattern lists and a scratch directory, each built once per
 * process on first use, plus a failure path that prints and aborts.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/Mbcs.h"
#include "script/PatternFile.h"

namespace sorvandel::fuzz {

const TStringList& ShippedTagPatterns() {
  static const TStringList lines = LoadPatternFile(SORVANDEL_SOURCE_DIR "/data/tagpat.txt");
  return lines;
}

const TStringList& ShippedMetaPatterns() {
  static const TStringList lines = LoadPatternFile(SORVANDEL_SOURCE_DIR "/data/metapat.txt");
  return lines;
}

std::size_t FindLoneLeadByte(const std::string& text) {
  // Steps a whole character at a time, so a second byte is never tested as a lead byte.
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
    if (IsLoneLeadByte(text, i)) return i;
  }
  return std::string::npos;
}

const std::string& ScratchDir() {
  static const std::string dir = [] {
    namespace fs = std::filesystem;
    fs::path path = fs::temp_directory_path() / ("sorvandel-fuzz-" + std::to_string(::getpid()));
    // A leftover directory from an earlier process with the same id is cleared first.
    fs::remove_all(path);
    fs::create_directories(path);
    return path.string() + "/";
  }();
  return dir;
}

void CleanScratchDir() {
  namespace fs = std::filesystem;
  // Only the entries go; the directory itself stays for the next input.
  for (const auto& entry : fs::directory_iterator(ScratchDir())) fs::remove_all(entry.path());
}

void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "broken invariant: %s\n%s\n", what, detail.c_str());
  std::abort();
}

}  // namespace sorvandel::fuzz
