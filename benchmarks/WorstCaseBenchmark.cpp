// Worst cases: inputs built to make a parser or a text pass grow faster
// than its input, each timed at 1x, 2x and 4x its size. After the run a
// line per case gives the 2x and 4x times against the 1x time: about 2 and
// 4 when the work is linear, 4 and 16 when it is quadratic. (glibc's
// allocator is told to keep large blocks, see main.)
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PipelineRun.h"
#include "editions/Edition.h"
#include "ghost/PlayLink.h"
#include "ghost/SakuraProcess.h"
#include "model/HeadValue.h"
#include "model/MessageItem.h"
#include "platform/Classes.h"
#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "platform/Mbcs.h"
#include "platform/StringList.h"
#include "script/PatternFile.h"
#include "script/SsParser.h"
#include "surface/SurfaceCache.h"
#include "viewer/IniFile.h"
#include "viewer/ScriptRenderer.h"
#include "viewer/TextConversion.h"

using namespace sorvandel;
using namespace sorvandel::bench;

namespace {

// Appends whole pieces until the size reaches at least `bytes`, so the result can overshoot by up
// to one piece less a byte. "\\URL[" is 5 bytes, so 20000 takes exactly 4000 copies.
std::string Repeat(const std::string& piece, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += piece;
  return out;
}

// The renderer of one load, made once for every run.
TScriptRenderer& Renderer() {
  // Static, so it is constructed on the first call, which happens inside the first timed iteration
  // of the first renderer case. Later calls reuse the same renderer.
  static TScriptRenderer renderer(ShippedParser(), InternetExplorerEdition(), nullptr, {"/v/cache/", true});
  return renderer;
}

// `input` builds the text for a byte target, which is `bytes` times the scale, and `run` makes one
// pass over it.
struct WorstCase {
  const char* name;
  std::size_t bytes;  // the 1x size
  std::function<std::string(std::size_t)> input;
  std::function<void(const std::string&)> run;
};

// The position in this vector is the benchmark's "case" argument and the summary row's index, so
// reordering entries renumbers the runs.
const std::vector<WorstCase>& Cases() {
  static const std::vector<WorstCase> cases = {
      {"tokenizer: \\URL[ without ]", 20000, [](std::size_t n) { return Repeat("\\URL[", n); },
       [](const std::string& s) { ShippedParser().InputString(s); }},
      {"tokenizer: \\n[ without ]", 20000, [](std::size_t n) { return Repeat("\\n[", n); },
       [](const std::string& s) { ShippedParser().InputString(s); }},
      {"tokenizer: %b then %D on one run", 20000,
       [](std::size_t n) { return Repeat("\\u[", n / 2) + "]" + std::string(n / 2, '1'); },
       [](const std::string& s) {
         // Static, so building the parser is not timed; its patterns are reassigned on every run.
         static TSsParser parser;
         parser.TagPattern = {"\\u%b%Dx", "\\u%c%Dx"};
         parser.InputString(s);
       }},
      {"renderer: \\URL[ without ]", 20000, [](std::size_t n) { return Repeat("\\URL[", n); },
       [](const std::string& s) {
         // The record is built inside the timed run, so its construction counts in every
         // iteration.
         TMessageItem record(nullptr);
         record.IfGhost = "さくら";
         record.ScriptText = s;
         benchmark::DoNotOptimize(Renderer().ScriptToHtml(record));
       }},
      {"renderer: \\n[ and text", 20000, [](std::size_t n) { return Repeat("\\n[a ", n); },
       [](const std::string& s) {
         TMessageItem record(nullptr);
         record.ScriptText = s;
         benchmark::DoNotOptimize(Renderer().ScriptToHtml(record));
       }},
      {"UrlTagToLinks: many groups", 20000,
       [](std::size_t n) { return "\\URL" + Repeat("[http://a.b.c/d/e.html][t]", n); },
       [](const std::string& s) { benchmark::DoNotOptimize(UrlTagToLinks(s)); }},
      {"LinkLabel: many slashes and dots", 20000, [](std::size_t n) { return "http://" + Repeat("a./", n); },
       [](const std::string& s) { benchmark::DoNotOptimize(LinkLabel(s)); }},
      {"EscapeHtmlText: quotes and brackets", 100000, [](std::size_t n) { return Repeat("<'\" >", n); },
       [](const std::string& s) { benchmark::DoNotOptimize(EscapeHtmlText(s)); }},
      {"CollapseBreaks: one long run", 100000, [](std::size_t n) { return Repeat("<br>", n); },
       [](const std::string& s) { benchmark::DoNotOptimize(CollapseBreaks(s)); }},
      {"StripLeadingBreaks: cells and breaks", 100000,
       [](std::size_t n) { return Repeat("<td width=\"100%\"><br><br>", n); },
       [](const std::string& s) { benchmark::DoNotOptimize(StripLeadingBreaks(s)); }},
      {"ReplaceAllChars: second bytes 0x5C", 100000, [](std::size_t n) { return Repeat("ソ\\", n); },
       [](const std::string& s) { benchmark::DoNotOptimize(ReplaceAllChars(s, "\\", "_yen_")); }},
      {"EscapeFileName: all nine", 100000, [](std::size_t n) { return Repeat("\\/:*?\"<>|", n); },
       [](const std::string& s) { benchmark::DoNotOptimize(EscapeFileName(s)); }},
      {"CrLfLines: lone CRs", 100000, [](std::size_t n) { return std::string(n, '\r'); },
       [](const std::string& s) { benchmark::DoNotOptimize(CrLfLines(s)); }},
      {"ParsePlayUrl: commas and slashes", 100000,
       [](std::size_t n) { return "http://vivodediduzavedivi/" + Repeat(",/%2C\\e,", n); },
       [](const std::string& s) {
         // Static, so one component is shared by every iteration and scale of this case.
         static TComponent records(nullptr);
         benchmark::DoNotOptimize(ReadPlayUrl(s, &records));
       }},
      {"THeadValue: many short lines", 100000, [](std::size_t n) { return Repeat("a: b\r\n", n); },
       [](const std::string& s) { benchmark::DoNotOptimize(THeadValue(s).Values("z")); }},
      {"log parser: one long message", 100000,
       [](std::size_t n) {
         // A status line, two lines that are not read, then one message line of eight
         // TAB-separated fields whose script is the repeated piece.
         return "Result: OK\r\n\r\n\r\n20041214093015\t1\tch\tg\t1\t1\t1\t" + Repeat("\\h\\s[0]あいう", n) +
                "\r\n";
       },
       [](const std::string& s) {
         // The directory is created and removed inside the timed run, so those file-system calls
         // count in this case's time.
         const std::string dir = MakeTempDir();
         LoadLog(dir, 100, s);
         RemoveDir(dir);
       }},
      {"log parser: many fields", 100000,
       [](std::size_t n) { return "Result: OK\r\n\r\n\r\n20041214093015" + std::string(n, '\t') + "\r\n"; },
       [](const std::string& s) {
         // The line has the timestamp followed by n TABs, which gives n+1 fields, almost all of
         // them empty.
         const std::string dir = MakeTempDir();
         LoadLog(dir, 100, s);
         RemoveDir(dir);
       }},
      // A ghost host's list of many ghosts, three lines each: every line's
      // id is looked up among the entries made so far.
      {"ghost list: many entries", 500000,
       [](std::size_t n) {
         std::string text;
         // Each pass adds the three lines of one id, and the loop stops once the text reaches n
         // bytes, so the last entry is always complete.
         for (std::size_t i = 0; text.size() < n; ++i) {
           const std::string id = "id" + std::to_string(i);
           text += id + ".hwnd\x01" + std::to_string(1000 + i) + "\r\n" + id + ".name\x01g" +
                   std::to_string(i) + "\r\n" + id + ".keroname\x01k\r\n";
         }
         return text;
       },
       [](const std::string& s) {
         TSakuraProcessList list;
         list.AddText(s, "Sakura", nullptr);
         benchmark::DoNotOptimize(list.Count());
       }},
      {"ghost list: many keys in one entry", 200000,
       [](std::size_t n) {
         std::string text;
         // Every key is under the one entry "s0".
         for (std::size_t i = 0; text.size() < n; ++i) text += "s0.key" + std::to_string(i) + "\x01v\r\n";
         return text;
       },
       [](const std::string& s) {
         TSakuraProcessList list;
         list.AddText(s, "Sakura", nullptr);
         benchmark::DoNotOptimize(list.Count());
       }},
      {"settings file: many sections", 20000,
       [](std::size_t n) { return Repeat("[S]\r\nk=v\r\n", n) + "[General]\r\nLUID=x\r\n"; },
       [](const std::string& s) {
         // The path is made once, in a temporary directory that is not removed. Each run rewrites
         // the file and then reads it, so the write is timed too.
         static const std::string file = MakeTempDir() + "Sorvandel.ini";
         WriteFileBytes(file, s);
         benchmark::DoNotOptimize(TIniFile(file).ReadString("General", "LUID", ""));
       }},
  };
  return cases;
}

// Keyed by (case index, scale) and filled by Reporter; holds the mean time per iteration in
// milliseconds.
std::map<std::pair<int, int>, double>& Times() {
  static std::map<std::pair<int, int>, double> times;
  return times;
}

void BM_WorstCase(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const int scale = static_cast<int>(state.range(1));
  const WorstCase& c = Cases()[static_cast<std::size_t>(index)];
  // The input is built before the timed loop, at the 1x size times the scale. For example, 20000
  // bytes at x4 asks for 80000.
  const std::string input = c.input(c.bytes * static_cast<std::size_t>(scale));
  state.SetLabel(c.name);
  for (auto _ : state) {
    try {
      c.run(input);
    } catch (const Exception&) {
      // Some worst cases end in the program's error; the time counts.
    }
  }
  // Iterations times input size, so the report shows a bytes-per-second rate for each scale.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void Register() {
  for (int i = 0; i < static_cast<int>(Cases().size()); ++i) {
    // Registers three runs per case. ArgNames gives names such as "BM_WorstCase/case:0/x:1", which
    // is the shape Reporter's sscanf expects. MinTime of 0.2 s sets the time each run must fill.
    for (int scale : {1, 2, 4}) {
      benchmark::RegisterBenchmark("BM_WorstCase", BM_WorstCase)
          ->Args({i, scale})
          ->ArgNames({"case", "x"})
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.2);
    }
  }
}

// Keeps each run's mean time per iteration for the summary.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      // Skips aggregate rows such as means over repetitions, and runs with no iterations.
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const std::string name = run.benchmark_name();
      int index = 0, scale = 0;
      // Both numbers must parse; a run with any other name is not recorded.
      if (std::sscanf(name.c_str(), "BM_WorstCase/case:%d/x:%d", &index, &scale) == 2)
        Times()[{index, scale}] = run.GetAdjustedRealTime();
    }
    // Forwards to the console output after the times have been kept.
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Blocks of megabytes would each be mapped afresh and fault in page by
  // page, which on a virtual machine costs more than the work measured and
  // grows faster than it; kept in the heap, the times show the work.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // A 1 GiB trim threshold keeps freed memory at the top of the heap instead of returning it to
  // the system between iterations.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\n%-40s %10s %12s %12s\n", "worst case (1x size)", "1x ms", "2x / 1x", "4x / 1x");
  for (int i = 0; i < static_cast<int>(Cases().size()); ++i) {
    const auto& times = Times();
    auto one = times.find({i, 1}), two = times.find({i, 2}), four = times.find({i, 4});
    // A case is left out of the summary when any of its three scales has no time, for example when
    // a filter excluded one.
    if (one == times.end() || two == times.end() || four == times.end()) continue;
    const WorstCase& c = Cases()[static_cast<std::size_t>(i)];
    // Ratios to the 1x time: with 1x at 2 ms and 4x at 32 ms, the last column reads 16.00, the
    // quadratic figure.
    std::printf("%-32s %7zu B %10.3f %12.2f %12.2f\n", c.name, c.bytes, one->second,
                two->second / one->second, four->second / one->second);
  }
  return 0;
}
