// render-log: runs the log-to-pages pipeline on a log file, as the viewer
// does when it loads "log.txt", and writes the page files into a directory.
// It needs no window: it makes the pager the window makes for a load.
// A developer tool for end-to-end tests and benchmarks.
#include <cstdio>
#include <cstring>
#include <string>

#include "editions/Edition.h"
#include "platform/Classes.h"
#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "platform/SysUtils.h"
#include "script/PatternFile.h"
#include "script/SsParser.h"
#include "viewer/LogPager.h"

using namespace sorvandel;

namespace {

const char kUsage[] =
    "usage: render-log [options] --out DIR LOGFILE\n"
    "  --out DIR             where the page files go (the program's directory)\n"
    "  --tagpat FILE         tag patterns (default DIR/tagpat.txt)\n"
    "  --metapat FILE        meta patterns (default DIR/metapat.txt)\n"
    "  --page-size N         messages per page (default 100)\n"
    "  --mode emulation|left ghost placement or left-aligned (default emulation)\n"
    "  --edition ie|mozilla  link forms (default ie)\n"
    "  --cache-dir DIR       surface cache directory (default DIR/cache/)\n"
    "  --date-format PIC     short date picture (default yyyy/MM/dd)\n"
    "  --time-format PIC     long time picture (default H:mm:ss)\n"
    "  --am TEXT, --pm TEXT  time designators (default AM, PM)\n";

int Usage(const char* problem) {
  std::fprintf(stderr, "render-log: %s\n%s", problem, kUsage);
  return 2;
}

std::string WithSeparator(std::string dir) {
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += PathSeparator();
  return dir;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out_dir, log_file, tagpat, metapat, cache_dir;
  std::string page_size = "100", mode = "emulation", edition = "ie";
  TFormatSettings formats;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (arg.rfind("--", 0) != 0) {
      if (!log_file.empty()) return Usage("more than one log file");
      log_file = arg;
      continue;
    }
    if ((v = value()) == nullptr) return Usage(("missing value for " + arg).c_str());
    if (arg == "--out")
      out_dir = v;
    else if (arg == "--tagpat")
      tagpat = v;
    else if (arg == "--metapat")
      metapat = v;
    else if (arg == "--page-size")
      page_size = v;
    else if (arg == "--mode")
      mode = v;
    else if (arg == "--edition")
      edition = v;
    else if (arg == "--cache-dir")
      cache_dir = v;
    else if (arg == "--date-format")
      formats.ShortDateFormat = v;
    else if (arg == "--time-format")
      formats.LongTimeFormat = v;
    else if (arg == "--am")
      formats.TimeAMString = v;
    else if (arg == "--pm")
      formats.TimePMString = v;
    else
      return Usage(("unknown option " + arg).c_str());
  }
  if (out_dir.empty() || log_file.empty()) return Usage("--out and a log file are required");
  auto pages = TryStrToInt(page_size);
  if (!pages || *pages < 1) return Usage("--page-size must be a whole number of at least 1");
  if (mode != "emulation" && mode != "left") return Usage("--mode must be emulation or left");
  if (edition != "ie" && edition != "mozilla") return Usage("--edition must be ie or mozilla");

  out_dir = WithSeparator(out_dir);
  TRenderSettings render;
  render.SurfaceCacheDir = cache_dir.empty() ? out_dir + "cache" + PathSeparator() : WithSeparator(cache_dir);
  render.Emulation = mode == "emulation";
  TPageSettings page;
  page.PageCount = *pages;
  page.FormatSettings = formats;

  try {
    TSsParser parser;
    parser.TagPattern = LoadPatternFile(tagpat.empty() ? out_dir + "tagpat.txt" : tagpat);
    parser.MetaPattern = LoadPatternFile(metapat.empty() ? out_dir + "metapat.txt" : metapat);
    TLogPager pager(parser, edition == "ie" ? InternetExplorerEdition() : MozillaEdition(), nullptr, render,
                    page, out_dir + "long");
    TComponent records(nullptr);
    TLogLoadSummary summary = pager.LoadLog(ReadFileBytes(log_file), &records);
    if (!summary.Loaded) {
      std::printf("not a log (its first line is not \"Result: OK\"); nothing written\n");
      return 0;
    }
    std::printf("records: %d\npages: %d\n", summary.Records, summary.Pages);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.Message().c_str());
    return 1;
  }
  return 0;
}
