#include "PipelineRun.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "HeapCounter.h"
#include "editions/Edition.h"
#include "platform/FileIo.h"
#include "platform/SysUtils.h"
#include "script/PatternFile.h"

namespace sorvandel::bench {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string DataFile(const std::string& name) {
  return std::string(SORVANDEL_SOURCE_DIR) + PathSeparator() + "data" + PathSeparator() + name;
}

// The patterns are read once, as the program does at start-up.
const TStringList& TagPatterns() {
  static const TStringList lines = LoadPatternFile(DataFile("tagpat.txt"));
  return lines;
}
const TStringList& MetaPatterns() {
  static const TStringList lines = LoadPatternFile(DataFile("metapat.txt"));
  return lines;
}

}  // namespace

std::string MakeTempDir() {
  namespace fs = std::filesystem;
  static int serial = 0;
  const fs::path base = fs::temp_directory_path();
  for (;;) {
    fs::path dir = base / ("sorvandel-bench-" + std::to_string(std::rand()) + "-" + std::to_string(++serial));
    std::error_code error;
    if (fs::create_directory(dir, error)) return dir.string() + PathSeparator();
    if (error) {
      std::fprintf(stderr, "cannot make %s: %s\n", dir.string().c_str(), error.message().c_str());
      std::exit(1);
    }
  }
}

void RemoveDir(const std::string& dir) { std::filesystem::remove_all(dir); }

void SettleFiles() {
#ifndef _WIN32
  ::sync();
#endif
}

std::unique_ptr<TMainForm> NewForm(const std::string& dir, int page_size) {
  auto form = std::make_unique<TMainForm>(dir, InternetExplorerEdition());
  form->FPageCount = page_size;
  form->EmulationMenuChecked = true;
  form->FormatSettings = TFormatSettings();
  form->SsParser.TagPattern = TagPatterns();
  form->SsParser.MetaPattern = MetaPatterns();
  return form;
}

Pages RenderUntimed(const std::string& log, int page_size) {
  Pages pages;
  const std::string dir = MakeTempDir();
  pages.count = NewForm(dir, page_size)->LoadLog(log).Pages;
  for (int p = 0; p < pages.count; ++p) {
    std::string name = "long" + IntToStr(p) + ".html";
    std::string bytes = ReadFileBytes(dir + name);
    pages.bytes += bytes.size();
    pages.files.emplace_back(std::move(name), std::move(bytes));
  }
  RemoveDir(dir);
  return pages;
}

LoadFigures TimedLoad(const std::string& log, int page_size) {
  LoadFigures figures;
  const std::string dir = MakeTempDir();
  {
    auto form = NewForm(dir, page_size);
    SettleFiles();
    const std::size_t before = HeapLiveBytes(), allocations = HeapAllocations();
    ResetHeapPeak();
    const Clock::time_point start = Clock::now();
    TLogLoadSummary summary = form->LoadLog(log);
    figures.seconds = SecondsSince(start);
    figures.allocations = HeapAllocations() - allocations;
    figures.peak_bytes = HeapPeakBytes() - before + log.size();
    figures.records = summary.Records;
    figures.pages = summary.Pages;
  }
  RemoveDir(dir);
  return figures;
}

double FloorSeconds(const Pages& pages) {
  const std::string dir = MakeTempDir();
  SettleFiles();
  const Clock::time_point start = Clock::now();
  for (const auto& [name, bytes] : pages.files) {
    std::FILE* f = std::fopen((dir + name).c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
        std::fclose(f) != 0) {
      std::perror(name.c_str());
      std::exit(1);
    }
  }
  const double seconds = SecondsSince(start);
  RemoveDir(dir);
  return seconds;
}

PairFigures TimedPair(const std::string& log, int page_size, const Pages& pages, bool first_floor) {
  PairFigures pair;
  if (first_floor) pair.floor_seconds = FloorSeconds(pages);
  pair.load = TimedLoad(log, page_size);
  if (!first_floor) pair.floor_seconds = FloorSeconds(pages);
  return pair;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  if (n == 0) return 0;
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace sorvandel::bench
