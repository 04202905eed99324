// One timed log load as the viewer does it, against "the floor": the same
// page bytes written into the same number of files with plain file writes,
// the least any pager could spend. Shared by the native benchmark and the
// plain driver that also runs as a Windows program.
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
  int records = 0;
  int pages = 0;
};
// One LoadLog by a fresh pager in a fresh directory, removed afterwards.
LoadFigures TimedLoad(const std::string& log, int page_size);

// The floor: best of `tries` plain writes of the pages, each into a fresh
// directory.
double FloorSeconds(const Pages& pages, int tries = 3);

}  // namespace sorvandel::bench
