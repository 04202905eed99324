#include "PipelineRun.h"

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

}  // namespace

TSsParser& ShippedParser() {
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

std::unique_ptr<TLogPager> NewPager(const std::string& dir, int page_size) {
  TRenderSettings render;
  render.SurfaceCacheDir = dir + "cache" + PathSeparator();
  TPageSettings page;
  page.PageCount = page_size;
  return std::make_unique<TLogPager>(ShippedParser(), InternetExplorerEdition(), nullptr, render, page,
                                     dir + "long");
}

TLogLoadSummary LoadLog(const std::string& dir, int page_size, const std::string& log) {
  TComponent records(nullptr);
  return NewPager(dir, page_size)->LoadLog(log, &records);
}

Pages RenderUntimed(const std::string& log, int page_size) {
  Pages pages;
  const std::string dir = MakeTempDir();
  pages.count = LoadLog(dir, page_size, log).Pages;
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
    const std::size_t before = HeapLiveBytes();
    ResetHeapPeak();
    const Clock::time_point start = Clock::now();
    TLogLoadSummary summary = pager->LoadLog(log, &records);
    figures.seconds = SecondsSince(start);
    figures.peak_bytes = HeapPeakBytes() - before + log.size();
    figures.records = summary.Records;
    figures.pages = summary.Pages;
  }
  RemoveDir(dir);
  return figures;
}

double FloorSeconds(const Pages& pages, int tries) {
  double best = 0;
  for (int k = 0; k < tries; ++k) {
    const std::string dir = MakeTempDir();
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
    if (k == 0 || seconds < best) best = seconds;
  }
  return best;
}

}  // namespace sorvandel::bench
