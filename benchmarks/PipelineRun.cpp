/*
 * Times one LoadLog by a fresh pager against "the floor", which is plain fopen/fwrite writes of
 * the same page bytes. RenderUntimed runs one load first and reads its "long<n>.html" files back
 * into a Pages value. FloorSeconds replays those files, and TimedLoad times a new pager while
 * reading the heap counters around the call. Every run gets its own directory from MakeTempDir and
 * removes it with RemoveDir once the clock has stopped. SettleFiles runs just before each clock
 * starts. ShippedParser is built once and shared by every pager the benchmarks make.
 */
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

// steady_clock does not move with wall-clock changes, and duration<double> turns the tick
// difference into fractional seconds.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Built from the compile-time SORVANDEL_SOURCE_DIR, so the patterns come from the source tree
// whatever the working directory is.
std::string DataFile(const std::string& name) {
  return std::string(SORVANDEL_SOURCE_DIR) + PathSeparator() + "data" + PathSeparator() + name;
}

}  // namespace

TSsParser& ShippedParser() {
  // The lambda runs once, on the first call. The parser is made with new and never deleted, so no
  // destructor runs for it at exit.
  static TSsParser* const parser = [] {
    auto* p = new TSsParser();
    p->TagPattern = LoadPatternFile(DataFile("tagpat.txt"));
    p->MetaPattern = LoadPatternFile(DataFile("metapat.txt"));
    return p;
  }();
  return *parser;
}

std::string MakeTempDir() {
  namespace fs = std::filesystem;
  static int serial = 0;
  const fs::path base = fs::temp_directory_path();
  for (;;) {
    // The name joins a rand() value with a serial that grows on every call. If the directory
    // already exists, create_directory returns false with no error and the loop tries the next
    // serial.
    fs::path dir = base / ("sorvandel-bench-" + std::to_string(std::rand()) + "-" + std::to_string(++serial));
    std::error_code error;
    if (fs::create_directory(dir, error)) return dir.string() + PathSeparator();
    // Any other failure ends the program rather than letting a benchmark run without a directory.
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

std::unique_ptr<TLogPager> NewPager(const std::string& dir, int page_size) {
  TRenderSettings render;
  // The surface cache lives inside the run's directory, so RemoveDir deletes it with the pages.
  render.SurfaceCacheDir = dir + "cache" + PathSeparator();
  TPageSettings page;
  page.PageCount = page_size;
  return std::make_unique<TLogPager>(ShippedParser(), InternetExplorerEdition(), nullptr, render, page,
                                     dir + "long");
}

TLogLoadSummary LoadLog(const std::string& dir, int page_size, const std::string& log) {
  // The records component lives only for this call; only the summary is returned.
  TComponent records(nullptr);
  return NewPager(dir, page_size)->LoadLog(log, &records);
}

Pages RenderUntimed(const std::string& log, int page_size) {
  Pages pages;
  const std::string dir = MakeTempDir();
  pages.count = LoadLog(dir, page_size, log).Pages;
  // Reads back the files named "long<p>.html" for p from 0 to count-1; a count of 3 reads long0,
  // long1 and long2.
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
    auto pager = NewPager(dir, page_size);
    TComponent records(nullptr);
    // The sync comes after the pager is built, so only LoadLog itself starts on a settled file
    // system.
    SettleFiles();
    const std::size_t before = HeapLiveBytes(), allocations = HeapAllocations();
    // The peak restarts at what is live now, so HeapPeakBytes() - before is the growth during the
    // load. The log was allocated earlier and is added back: with before 10 MB, peak 25 MB and a 4
    // MB log, the result is 19 MB.
    ResetHeapPeak();
    const Clock::time_point start = Clock::now();
    TLogLoadSummary summary = pager->LoadLog(log, &records);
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
    // A failure to open, to write every byte or to close exits the program, so no floor time ever
    // covers a partial write.
    std::FILE* f = std::fopen((dir + name).c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
        std::fclose(f) != 0) {
      std::perror(name.c_str());
      std::exit(1);
    }
  }
  // The time is taken before RemoveDir, as in TimedLoad, so deletion counts on neither side.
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

// The vector is taken by value so the caller's order survives the sort. An empty vector gives 0.
// An even count averages the two middle values: {4,1,3,2} sorts to {1,2,3,4} and gives 2.5.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  if (n == 0) return 0;
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace sorvandel::bench
