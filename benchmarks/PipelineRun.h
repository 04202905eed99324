// One timed log load as the viewer does it, against "the floor": the same
// page bytes written into the same number of files with plain file writes,
// the least any pager could spend. Shared by the native benchmark and the
// plain driver that also runs as a Windows program.
//
// Both are measured alike, so that their ratio means something: each run
// writes into a fresh directory, removed after it, and starts once the
// file system has written out what earlier runs left (SettleFiles), so
// neither inherits the other's unwritten pages. A fresh directory rather
// than a warm one: a load makes its pages anew, and files left from the
// run before would turn one side's writes into replacements and not the
// other's. The callers run the two in turn, alternating which goes first,
// and compare their medians; a single best time would flatter the floor.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "script/SsParser.h"
#include "viewer/LogPager.h"

namespace sorvandel::bench {

// A fresh, empty directory under the system's temporary directory, ending
// with the path separator.
std::string MakeTempDir();
void RemoveDir(const std::string& dir);
// Waits until the file system has written out what is pending (sync); on
// Windows nothing, as there is no such call for the whole system.
void SettleFiles();

// A tokenizer with the shipped patterns, read once, as the program reads
// them at start-up.
TSsParser& ShippedParser();
// The pager of one load as the viewer makes it: the shipped patterns, the
// ghost-placement mode, the Internet Explorer edition and default formats,
// with no plug-ins, writing "long<n>.html" into `dir`.
std::unique_ptr<TLogPager> NewPager(const std::string& dir, int page_size);
// One load by a fresh pager; the records go with it.
TLogLoadSummary LoadLog(const std::string& dir, int page_size, const std::string& log);

// The pages of one untimed load, kept for the floor.
struct Pages {
  int count = 0;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::size_t bytes = 0;
};
Pages RenderUntimed(const std::string& log, int page_size);

struct LoadFigures {
  double seconds = 0;
  // The most the load held at once through operator new, with the log
  // text it was given (the viewer holds it for the whole load).
  std::size_t peak_bytes = 0;
  // The operator new calls of the load.
  std::size_t allocations = 0;
  int records = 0;
  int pages = 0;
};
// One LoadLog by a fresh pager in a fresh directory, removed afterwards.
LoadFigures TimedLoad(const std::string& log, int page_size);

// The floor: one plain write of the pages into a fresh directory, removed
// afterwards.
double FloorSeconds(const Pages& pages);

// Pipeline and floor run in turn; `first_floor` runs the floor first.
struct PairFigures {
  LoadFigures load;
  double floor_seconds = 0;
};
PairFigures TimedPair(const std::string& log, int page_size, const Pages& pages, bool first_floor);

double Median(std::vector<double> values);

}  // namespace sorvandel::bench
