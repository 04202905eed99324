// Benchmarks of the log-to-pages pipeline: a log text held in memory turned
// into page files on disk, as LoadLog does for the viewer, against the floor
// (PipelineRun.h).
//
// Every case generates its log once (deterministically) and renders it once
// untimed, keeping the pages as the floor's data; neither counts. Each
// iteration then times one LoadLog by a fresh pager and one plain write
// of the same pages, in turn, each into a fresh directory after the file
// system has settled (PipelineRun.h); which goes first alternates from one
// iteration to the next. Only LoadLog is reported as the iteration time
// (manual time); the floor is a counter. The CPU column counts the untimed
// work as well; read Time.
//
// Counters: msgs/s (messages per second of pipeline), out_MB (page bytes per
// load, 1 MB = 10^6 bytes), MB/s (page bytes per second of pipeline),
// files, floor_ms (the floor's median over the repetition's iterations),
// x_floor (the pipeline's median / the floor's median), allocs/msg (operator
// new calls a message), peak_MB (the most the load held at once, the log
// included) and x_log (peak / log bytes). After the run, one line a case
// gives the medians of both over every iteration of every repetition, with
// their ranges. Nothing here checks a time; the figures are for reading. The
// same case runs as a Windows program in pipeline-figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "LogGenerator.h"
#include "PipelineRun.h"

using namespace sorvandel;
using namespace sorvandel::bench;

namespace {

struct Case {
  std::string log;
  Pages pages;
};

const Case& GetCase(int messages, int page_size) {
  static std::map<std::pair<int, int>, Case> cases;
  static std::map<int, std::string> logs;
  auto key = std::make_pair(messages, page_size);
  auto found = cases.find(key);
  if (found != cases.end()) return found->second;

  auto log = logs.find(messages);
  if (log == logs.end()) log = logs.emplace(messages, GenerateLog(messages)).first;
  Case c;
  c.log = log->second;
  c.pages = RenderUntimed(c.log, page_size);
  return cases.emplace(key, std::move(c)).first->second;
}

// Per case: the pipeline and floor seconds of every iteration of every
// repetition and the page bytes of one load, for the lines after the run.
struct CaseResults {
  std::vector<double> seconds, floors;
  std::size_t output_bytes = 0;
};

std::map<std::pair<int, int>, CaseResults>& Results() {
  static std::map<std::pair<int, int>, CaseResults> results;
  return results;
}

void BM_Pipeline(benchmark::State& state) {
  const int messages = static_cast<int>(state.range(0));
  const int page_size = static_cast<int>(state.range(1));
  const Case& c = GetCase(messages, page_size);

  std::vector<double> seconds, floors;
  std::size_t peak = 0, allocations = 0;
  // Across repetitions too, so that each repetition starts with the other
  // one than the last ended with.
  static int turn = 0;
  for (auto _ : state) {
    const PairFigures pair = TimedPair(c.log, page_size, c.pages, turn++ % 2 == 1);
    const LoadFigures& load = pair.load;
    state.SetIterationTime(load.seconds);
    seconds.push_back(load.seconds);
    floors.push_back(pair.floor_seconds);
    peak = std::max(peak, load.peak_bytes);
    allocations = load.allocations;
    if (load.records != messages || load.pages != c.pages.count) {
      state.SkipWithError("the load made other pages than the untimed one");
      break;
    }
  }

  if (seconds.empty()) return;
  const double pipeline = Median(seconds), floor = Median(floors);
  const double mb = static_cast<double>(c.pages.bytes) / 1e6;
  state.counters["msgs/s"] = messages / pipeline;
  state.counters["out_MB"] = mb;
  state.counters["MB/s"] = mb / pipeline;
  state.counters["files"] = c.pages.count;
  state.counters["floor_ms"] = floor * 1e3;
  state.counters["x_floor"] = pipeline / floor;
  state.counters["allocs/msg"] = static_cast<double>(allocations) / messages;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["x_log"] = static_cast<double>(peak) / static_cast<double>(c.log.size());
  CaseResults& results = Results()[{messages, page_size}];
  results.seconds.insert(results.seconds.end(), seconds.begin(), seconds.end());
  results.floors.insert(results.floors.end(), floors.begin(), floors.end());
  results.output_bytes = c.pages.bytes;
}

// Fixed iteration counts keep the whole run to a few minutes; the larger
// cases run seconds per iteration, so a few iterations suffice.
BENCHMARK(BM_Pipeline)
    ->ArgNames({"msgs", "page"})
    ->Args({1000, 100})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pipeline)
    ->ArgNames({"msgs", "page"})
    ->Args({10000, 100})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pipeline)
    ->ArgNames({"msgs", "page"})
    ->Args({100000, 100})
    ->Args({100000, 1000})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Ten times the messages in the same 101 pages.
BENCHMARK(BM_Pipeline)
    ->ArgNames({"msgs", "page"})
    ->Args({1000000, 10000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The medians of pipeline and floor over every iteration of a case, their
// ranges and their ratio.
void PrintFloor(std::pair<int, int> key, const CaseResults& r) {
  const auto [smin, smax] = std::minmax_element(r.seconds.begin(), r.seconds.end());
  const auto [fmin, fmax] = std::minmax_element(r.floors.begin(), r.floors.end());
  const double pipeline = Median(r.seconds), floor = Median(r.floors);
  std::printf(
      "%7d messages, page size %5d: medians of %zu in turn: pipeline %.1f ms (%.1f-%.1f), floor %.1f ms "
      "(%.1f-%.1f), x%.2f the floor\n",
      key.first, key.second, r.seconds.size(), pipeline * 1e3, *smin * 1e3, *smax * 1e3, floor * 1e3,
      *fmin * 1e3, *fmax * 1e3, pipeline / floor);
}

// Pipeline time and page bytes of one case against another (medians over
// every iteration).
void PrintScaling(std::pair<int, int> from, std::pair<int, int> to) {
  const auto& results = Results();
  auto a = results.find(from), b = results.find(to);
  if (a == results.end() || b == results.end()) return;
  std::printf("%7d messages, page size %5d -> %7d messages, page size %5d: time x%.2f, page bytes x%.2f\n",
              from.first, from.second, to.first, to.second,
              Median(b->second.seconds) / Median(a->second.seconds),
              static_cast<double>(b->second.output_bytes) / static_cast<double>(a->second.output_bytes));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [key, results] : Results()) PrintFloor(key, results);
  PrintScaling({1000, 100}, {10000, 100});
  PrintScaling({10000, 100}, {100000, 100});
  // Ten times the messages in the same number of pages.
  PrintScaling({10000, 100}, {100000, 1000});
  PrintScaling({100000, 1000}, {1000000, 10000});
  return 0;
}
