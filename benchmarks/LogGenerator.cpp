#include "LogGenerator.h"

#include <algorithm>
#include <cstdio>

#include "platform/Mbcs.h"
#include "platform/SysUtils.h"

namespace sorvandel::bench {

namespace {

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

// yyyymmddhhnnss of a second count since 1970, read as a calendar time
// (the days to a civil date by Howard Hinnant's algorithm; no C library
// call, so that every platform writes the same log).
std::string PostTime(std::int64_t seconds) {
  const std::int64_t z = seconds / 86400 + 719468;
  const std::int64_t era = z / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2));
  const int second_of_day = static_cast<int>(seconds % 86400);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", year, month, day, second_of_day / 3600,
                second_of_day / 60 % 60, second_of_day % 60);
  return text;
}

}  // namespace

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

}  // namespace sorvandel::bench
