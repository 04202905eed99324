// Benchmarks of the log-to-pages pipeline: a log text held in memory turned
// into page files on disk, as LoadLog does for the viewer, against "the
// floor" - the same bytes written into the same number of files with plain
// file writes, the least any pager could spend.
//
// Every case generates its log once (deterministically) and renders it once
// untimed, keeping the pages as the floor's data; neither counts. Each
// iteration then times one LoadLog on a fresh TMainForm in a fresh
// directory, and afterwards the floor, best of three, each in another fresh
// directory. Only LoadLog is reported as the iteration time (manual time);
// the floor is a counter, so the ratio comes from one run under the same
// conditions. The CPU column counts the untimed work as well; read Time.
//
// Counters: msgs/s (messages per second of pipeline), out_MB (page bytes per
// load, 1 MB = 10^6 bytes), MB/s (page bytes per second of pipeline),
// files, floor_ms (the floor's mean time) and x_floor (pipeline / floor).
// Nothing here checks a time; the figures are for reading.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editions/Edition.h"
#include "platform/FileIo.h"
#include "platform/Mbcs.h"
#include "platform/SysUtils.h"
#include "script/PatternFile.h"
#include "viewer/MainFormUnit.h"

using namespace sorvandel;

namespace {

// --- Log generation ------------------------------------------------------

// A small deterministic generator; the standard distributions differ
// between libraries, the raw engine does not.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  bool Percent(int p) { return Below(100) < p; }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }

 private:
  std::uint64_t state_;
};

// The literals below are UTF-8 in the source and Shift_JIS in the program.
// "ソ", "表", "能" and "十" end in the byte 0x5C, which a byte-wise reader
// would take for a backslash; real logs are full of them.
const char* const kGhosts[] = {
    "さくら", "まゆら", "毒子",         "紅葉",      "双葉",    "ソフィア",
    "十六夜", "きのこ", "Emily/Phase4", "Taromati2", "Francis",
};

const char* const kChannels[] = {
    "ニュース", "雑談", "さくら", "ゲーム", "ソフトウェア", "Test", "漫画", "音楽",
};

const char* const kPhrases[] = {
    "こんにちは、",
    "今日はいい天気ですね。",
    "ソフトの更新が来てるよ。",
    "ちょっと待って……",
    "表示がおかしい？",
    "機能が増えたらしい。",
    "十時になりました。",
    "そうなんだ！",
    "お茶でもどう？",
    "へえ、知らなかった。",
    "それは困ったなあ。",
    "ゴーストの調子はどう？",
    "わかった。",
    "明日は雨だって。",
    "ねえ、聞いてる？",
    "うーん、",
    "まあいいか。",
    "新しいシェルを見た？",
    "今夜は月がきれい。",
    "仕事が終わらない……",
    "ありがとう！",
    "また明日ね。",
    "えっ、本当に？",
    "能ある鷹は爪を隠す、",
    "ソースを読んだ。",
    "お腹すいたなあ。",
    "「それで？」",
    "なんでもない。",
};

// Not every message is Japanese through and through.
const char* const kAsciiBits[] = {
    "OK", "Windows XP", "SSP", "CROW", "100%", "2.0", "P2P", " - ", "orz",
};

// Shift_JIS text of `chars` characters, cut at a character boundary.
std::string JapaneseText(Random& rng, int chars) {
  std::string text;
  int have = 0;
  while (have < chars) {
    if (rng.Percent(3)) {  // a meta now and then, never cut
      text += "%username";
      ++have;
    }
    std::string piece = rng.Percent(8) ? rng.Pick(kAsciiBits) : rng.Pick(kPhrases);
    for (std::size_t i = 0; i < piece.size() && have < chars;) {
      std::size_t n = CharLength(piece, i);
      text.append(piece, i, n);
      i += n;
      ++have;
    }
  }
  return text;
}

std::string UrlTag(Random& rng, int serial) {
  static const char* const kHosts[] = {"www.example.ne.jp", "example.com", "members.example.or.jp",
                                       "a.example"};
  static const char* const kTitles[] = {"日記", "ソフト紹介", "更新情報", "表紙"};
  std::string tag = "\\URL";
  int links = rng.Between(1, 3);
  for (int k = 0; k < links; ++k) {
    tag += "[http://";
    tag += kHosts[rng.Below(4)];
    tag += rng.Percent(20) ? "/%82%A0/" : "/diary/";
    tag += IntToStr(serial % 997 + k) + ".html]";
    if (rng.Percent(80)) {
      tag += "[";
      tag += kTitles[rng.Below(4)];
      tag += "]";
    }
  }
  return tag;
}

// One script in the shapes ghosts talk in: the main character and the
// partner taking turns, waits, line breaks, links, synchronized sessions.
// The message's text, 20 to 120 characters, is shared among its balloons.
// Every draw is a statement of its own: the order in which the operands of
// one "+" are evaluated is unspecified, and the log must not depend on it.
std::string Script(Random& rng, int serial) {
  const int total = rng.Between(20, 120);
  const int shape = rng.Below(100);
  const int turns = shape < 20 ? 2 : rng.Between(2, 4);
  std::string s;
  auto text = [&](int index) {
    s += JapaneseText(rng, std::max(5, total / turns + (index == 0 ? total % turns : 0)));
  };
  auto surface = [&](int n) { s += "\\s[" + IntToStr(n) + "]"; };
  static const int kMainSurfaces[] = {0, 1, 2, 3, 4, 5, 7, 8, 25};
  s += "\\h";
  surface(rng.Percent(70) ? 0 : rng.Pick(kMainSurfaces));
  if (shape < 40) {  // plain dialogue
    for (int t = 0; t < turns; ++t) {
      if (t > 0) {
        s += t % 2 ? "\\w9\\u" : "\\w9\\h";
        surface(t % 2 ? (rng.Percent(60) ? 10 : 11) : rng.Between(0, 8));
      }
      text(t);
      if (rng.Percent(30)) s += rng.Percent(50) ? "\\n" : "\\n[half]";
    }
  } else if (shape < 60) {  // several lines per balloon
    text(0);
    s += "\\n";
    text(1);
    s += "\\n[half]\\w9\\w9\\u";
    surface(10);
    text(2 % turns);
    if (turns > 3) {
      s += "\\n\\n";
      text(3);
    }
  } else if (shape < 72) {  // a link
    text(0);
    s += "\\n";
    s += UrlTag(rng, serial);
    for (int t = 1; t < turns; ++t) {
      s += t % 2 ? "\\u" : "\\h";
      surface(t % 2 ? 10 : 5);
      text(t);
    }
  } else if (shape < 84) {  // a synchronized session
    text(0);
    s += "\\u";
    surface(10);
    text(1);
    s += "\\_s";
    surface(rng.Between(3, 6));
    text(turns - 1);
    s += "\\_s\\h";
    surface(4);
    s += "\\w5";
    if (turns > 2) text(2);
  } else {  // the numbered scopes, a clear and quick waits
    s += "\\0";
    text(0);
    s += "\\_w[500]\\1";
    surface(10);
    text(1);
    if (rng.Percent(50)) s += "\\c";
    s += "\\0";
    surface(rng.Between(0, 8));
    text(turns - 1);
    s += "\\x";
  }
  return s + "\\e";
}

// yyyymmddhhnnss of a second count since 1970, read as a calendar time.
std::string PostTime(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

// A log as the service answers it: the status line, two lines that are not
// read, then one line of eight TAB-separated fields per message.
std::string GenerateLog(int messages, std::uint64_t seed) {
  Random rng(seed);
  std::string log = "Result: OK\r\nCount: " + IntToStr(messages) + "\r\n\r\n";
  log.reserve(static_cast<std::size_t>(messages) * 400);
  std::int64_t when = 1102984215;  // 2004-12-14 00:30:15
  for (int i = 0; i < messages; ++i) {
    when += rng.Between(5, 600);
    const int connections = rng.Between(1, 60);
    const int votes = rng.Percent(70) ? 0 : rng.Between(1, 12);
    const int agrees = votes == 0 ? 0 : rng.Between(0, votes);
    log += PostTime(when);
    log += '\t' + IntToStr(100000 + i);
    log += '\t' + std::string(rng.Pick(kChannels));
    log += '\t' + std::string(rng.Pick(kGhosts));
    log += '\t' + IntToStr(connections);
    log += '\t' + IntToStr(votes);
    log += '\t' + IntToStr(agrees);
    log += '\t' + Script(rng, i);
    log += "\r\n";
  }
  return log;
}

// --- Directories and files ----------------------------------------------

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/sorvandel-bench-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return std::string(buffer.data()) + "/";
}

void RemoveDir(const std::string& dir) { std::filesystem::remove_all(dir); }

const std::string& DataDir() {
  static const std::string dir = std::string(SORVANDEL_SOURCE_DIR) + "/data/";
  return dir;
}

// The patterns are read once, as the program does at start-up.
const TStringList& TagPatterns() {
  static const TStringList lines = LoadPatternFile(DataDir() + "tagpat.txt");
  return lines;
}
const TStringList& MetaPatterns() {
  static const TStringList lines = LoadPatternFile(DataDir() + "metapat.txt");
  return lines;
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

// --- Cases ----------------------------------------------------------------

struct Case {
  std::string log;
  int messages = 0;
  int pages = 0;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::size_t output_bytes = 0;
};

const Case& GetCase(int messages, int page_size) {
  static std::map<std::pair<int, int>, Case> cases;
  static std::map<int, std::string> logs;
  auto key = std::make_pair(messages, page_size);
  auto found = cases.find(key);
  if (found != cases.end()) return found->second;

  auto log = logs.find(messages);
  if (log == logs.end()) log = logs.emplace(messages, GenerateLog(messages, 20041214)).first;

  Case c;
  c.log = log->second;
  c.messages = messages;
  const std::string dir = MakeTempDir();
  {
    auto form = NewForm(dir, page_size);
    c.pages = form->LoadLog(c.log).Pages;
  }
  for (int p = 0; p < c.pages; ++p) {
    std::string name = "long" + IntToStr(p) + ".html";
    std::string bytes = ReadFileBytes(dir + name);
    c.output_bytes += bytes.size();
    c.files.emplace_back(std::move(name), std::move(bytes));
  }
  RemoveDir(dir);
  return cases.emplace(key, std::move(c)).first->second;
}

// The floor: the pages' bytes as they are, one plain write per file.
void WriteFloor(const std::string& dir, const Case& c) {
  for (const auto& [name, bytes] : c.files) {
    std::FILE* f = std::fopen((dir + name).c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
        std::fclose(f) != 0) {
      std::perror(name.c_str());
      std::exit(1);
    }
  }
}

using Clock = std::chrono::steady_clock;

const int kFloorTries = 3;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Per case: the mean pipeline seconds of every repetition and the page
// bytes of one load, for the scaling lines after the run.
struct CaseResults {
  std::vector<double> seconds;
  std::size_t output_bytes = 0;
  double Median() const {
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
};

std::map<std::pair<int, int>, CaseResults>& Results() {
  static std::map<std::pair<int, int>, CaseResults> results;
  return results;
}

void BM_Pipeline(benchmark::State& state) {
  const int messages = static_cast<int>(state.range(0));
  const int page_size = static_cast<int>(state.range(1));
  const Case& c = GetCase(messages, page_size);

  double pipeline_total = 0, floor_total = 0;
  for (auto _ : state) {
    std::string dir = MakeTempDir();
    auto form = NewForm(dir, page_size);
    Clock::time_point start = Clock::now();
    TLogLoadSummary summary = form->LoadLog(c.log);
    double pipeline = SecondsSince(start);
    state.SetIterationTime(pipeline);
    pipeline_total += pipeline;
    form.reset();
    RemoveDir(dir);
    if (summary.Records != messages || summary.Pages != c.pages) {
      state.SkipWithError("the load made other pages than the untimed one");
      break;
    }

    // A write of a few hundred megabytes varies a lot from one time to the
    // next; the floor is the least a pager could spend, so the best of a
    // few counts.
    double best_floor = 0;
    for (int k = 0; k < kFloorTries; ++k) {
      dir = MakeTempDir();
      start = Clock::now();
      WriteFloor(dir, c);
      double floor = SecondsSince(start);
      RemoveDir(dir);
      if (k == 0 || floor < best_floor) best_floor = floor;
    }
    floor_total += best_floor;
  }

  const double n = static_cast<double>(state.iterations());
  if (n == 0) return;
  const double pipeline = pipeline_total / n, floor = floor_total / n;
  const double mb = static_cast<double>(c.output_bytes) / 1e6;
  state.counters["msgs/s"] = messages / pipeline;
  state.counters["out_MB"] = mb;
  state.counters["MB/s"] = mb / pipeline;
  state.counters["files"] = c.pages;
  state.counters["floor_ms"] = floor * 1e3;
  state.counters["x_floor"] = pipeline / floor;
  CaseResults& results = Results()[{messages, page_size}];
  results.seconds.push_back(pipeline);
  results.output_bytes = c.output_bytes;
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

// Pipeline time and page bytes of one case against another (medians over
// the repetitions).
void PrintScaling(std::pair<int, int> from, std::pair<int, int> to) {
  const auto& results = Results();
  auto a = results.find(from), b = results.find(to);
  if (a == results.end() || b == results.end()) return;
  std::printf("%6d messages, page size %4d -> %6d messages, page size %4d: time x%.2f, page bytes x%.2f\n",
              from.first, from.second, to.first, to.second, b->second.Median() / a->second.Median(),
              static_cast<double>(b->second.output_bytes) / static_cast<double>(a->second.output_bytes));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintScaling({1000, 100}, {10000, 100});
  PrintScaling({10000, 100}, {100000, 100});
  // Ten times the messages in the same number of pages.
  PrintScaling({10000, 100}, {100000, 1000});
  return 0;
}
