// The log parser and pager: a log text becomes message records and the
// numbered page files beside the program.
#include <utility>
#include <vector>

#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {

namespace {

const char kSuccessLine[] = "Result: OK";
const std::size_t kMessageFields = 8;

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    fields.emplace_back(line, start, tab == std::string::npos ? std::string::npos : tab - start);
    if (tab == std::string::npos || fields.size() == kMessageFields) break;
    start = tab + 1;
  }
  return fields;
}

bool ReadNumber(const std::string& digits, int& value) {
  value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Fourteen digits "yyyymmddhhnnss", local time.
TDateTime ReadPostTime(const std::string& field) {
  if (field.size() < 14) throw ERangeError("Range check error");
  std::string y = field.substr(0, 4), mo = field.substr(4, 2), d = field.substr(6, 2);
  std::string h = field.substr(8, 2), mi = field.substr(10, 2), s = field.substr(12, 2);
  int year, month, day, hour, minute, second;
  TDateTime value;
  if (!ReadNumber(y, year) || !ReadNumber(mo, month) || !ReadNumber(d, day) || !ReadNumber(h, hour) ||
      !ReadNumber(mi, minute) || !ReadNumber(s, second) ||
      !TryEncodeDateTime(year, month, day, hour, minute, second, value)) {
    throw EConvertError("'" + y + "/" + mo + "/" + d + " " + h + ":" + mi + ":" + s +
                        "' is not a valid date and time");
  }
  return value;
}

}  // namespace

TLogLoadSummary TMainForm::LoadLog(const std::string& log_text) {
  TLogLoadSummary summary;
  surface_file_exists_.clear();  // files may have come or gone between loads
  const std::vector<std::string> lines = SplitLines(log_text);
  if (lines.empty() || lines[0] != kSuccessLine) return summary;

  // Every line is read before any page is written, so a bad line leaves
  // the pages of the previous load as they were.
  std::vector<TMessageItem*> records;
  records.reserve(lines.size() > 3 ? lines.size() - 3 : 0);
  for (std::size_t n = 3; n < lines.size(); ++n) {
    auto* record = new TMessageItem(this);
    const std::vector<std::string> fields = SplitFields(lines[n]);
    record->DateTime = ReadPostTime(fields[0]);
    if (fields.size() < kMessageFields) RaiseListIndexError(static_cast<long long>(fields.size()));
    record->Params.Add("MID:" + fields[1]);
    record->Params.Add("Channel:" + fields[2]);
    record->Params.Add("Connection:" + fields[4]);
    record->Params.Add("Vote:" + fields[5]);
    record->Params.Add("Agree:" + fields[6]);
    record->IfGhost = fields[3];
    record->ScriptText = fields[7];
    records.push_back(record);
  }

  const std::string base_path = PageBasePath();
  const int page_size = FPageCount;
  const int last_page = static_cast<int>(records.size() / static_cast<std::size_t>(page_size));
  std::vector<TMessageItem*> page_records;
  int page = 0;
  auto write_page = [&] {
    WriteFileBytes(base_path + IntToStr(page) + ".html",
                   // Every line of a page ends in CR LF, whatever break the text held.
                   CrLfLines(BuildPageHtml(page_records, page, base_path, last_page)));
    ++page;
    page_records.clear();
  };
  for (TMessageItem* record : records) {
    page_records.push_back(record);
    if (page_records.size() == static_cast<std::size_t>(page_size)) write_page();
  }
  write_page();  // the last page, also when it holds no message

  if (View != nullptr) View->Navigate(base_path + "0.html");
  summary.Loaded = true;
  summary.Records = static_cast<int>(records.size());
  summary.Pages = page;
  return summary;
}

}  // namespace sorvandel
