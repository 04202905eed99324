// pipeline-figures: the pipeline benchmark's main case without Google
// Benchmark, so that it also runs as a Windows program (under wine64 here)
// and a slowdown of the Windows C runtime or file layer shows beside the
// native figure. scripts/bench runs it both ways.
//
//   pipeline-figures [--messages N] [--page-size P] [--repetitions R]
//   pipeline-figures --write-log FILE [--messages N]
//
// Prints one line: the page bytes; the median pipeline time of R loads and
// the median floor of R plain writes, run in turn (PipelineRun.h), with
// their ranges and the ratio of the medians; the allocations a message;
// and the peak memory against the log's size.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LogGenerator.h"
#include "PipelineRun.h"
#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "platform/SysUtils.h"

using namespace sorvandel;
using namespace sorvandel::bench;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: pipeline-figures [--messages N] [--page-size P] [--repetitions R]\n"
               "       pipeline-figures --write-log FILE [--messages N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int messages = 100000, page_size = 100, repetitions = 5;
  std::string log_file;
  for (int i = 1; i < argc; ++i) {
    if (i + 1 >= argc) return Usage();
    const std::string arg = argv[i], value = argv[++i];
    if (arg == "--write-log") {
      log_file = value;
      continue;
    }
    auto number = TryStrToInt(value);
    if (!number || *number < 1) return Usage();
    if (arg == "--messages")
      messages = *number;
    else if (arg == "--page-size")
      page_size = *number;
    else if (arg == "--repetitions")
      repetitions = *number;
    else
      return Usage();
  }

  try {
    const std::string log = GenerateLog(messages);
    if (!log_file.empty()) {
      WriteFileBytes(log_file, log);
      return 0;
    }
    const Pages pages = RenderUntimed(log, page_size);
    std::vector<double> times, floors;
    std::size_t peak = 0, allocations = 0;
    for (int r = 0; r < repetitions; ++r) {
      const PairFigures pair = TimedPair(log, page_size, pages, r % 2 == 1);
      times.push_back(pair.load.seconds);
      floors.push_back(pair.floor_seconds);
      peak = std::max(peak, pair.load.peak_bytes);
      allocations = pair.load.allocations;
    }
    const double time = Median(times), floor = Median(floors);
    const auto [time_min, time_max] = std::minmax_element(times.begin(), times.end());
    const auto [floor_min, floor_max] = std::minmax_element(floors.begin(), floors.end());
    std::printf(
        "%d messages, page size %d: %d files, %.1f MB of pages; medians of %d in turn: pipeline %.0f ms "
        "(%.0f-%.0f), floor %.0f ms (%.0f-%.0f), x%.2f the floor; %.1f allocations a message; peak %.1f MB, "
        "x%.2f the log (%.1f MB)\n",
        messages, page_size, pages.count, static_cast<double>(pages.bytes) / 1e6, repetitions, time * 1e3,
        *time_min * 1e3, *time_max * 1e3, floor * 1e3, *floor_min * 1e3, *floor_max * 1e3, time / floor,
        static_cast<double>(allocations) / messages, static_cast<double>(peak) / 1e6,
        static_cast<double>(peak) / static_cast<double>(log.size()), static_cast<double>(log.size()) / 1e6);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.Message().c_str());
    return 1;
  }
  return 0;
}
