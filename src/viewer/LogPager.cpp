#include "viewer/LogPager.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "model/MessageItem.h"
#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "platform/LineReader.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"

namespace sorvandel {

namespace {

const char kSuccessLine[] = "Result: OK";
const std::size_t kMessageFields = 8;

// At most eight fields: the eighth ends at the next TAB, the rest is ignored.
std::size_t SplitFields(std::string_view line, std::string_view (&fields)[kMessageFields]) {
  std::size_t count = 0, start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields[count++] =
        line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    if (tab == std::string_view::npos || count == kMessageFields) return count;
    start = tab + 1;
  }
}

bool ReadNumber(std::string_view digits, int& value) {
  value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Fourteen digits "yyyymmddhhnnss", local time.
TDateTime ReadPostTime(std::string_view field) {
  if (field.size() < 14) throw ERangeError("Range check error");
  const std::string_view y = field.substr(0, 4), mo = field.substr(4, 2), d = field.substr(6, 2);
  const std::string_view h = field.substr(8, 2), mi = field.substr(10, 2), s = field.substr(12, 2);
  int year, month, day, hour, minute, second;
  TDateTime value;
  if (!ReadNumber(y, year) || !ReadNumber(mo, month) || !ReadNumber(d, day) || !ReadNumber(h, hour) ||
      !ReadNumber(mi, minute) || !ReadNumber(s, second) ||
      !TryEncodeDateTime(year, month, day, hour, minute, second, value)) {
    std::string text;
    text.append(y).append("/").append(mo).append("/").append(d).append(" ");
    text.append(h).append(":").append(mi).append(":").append(s);
    throw EConvertError("'" + text + "' is not a valid date and time");
  }
  return value;
}

std::string HeaderLine(const char* key, std::string_view value) { return std::string(key).append(value); }

}  // namespace

TLogPager::TLogPager(TSsParser& parser, const TEdition& edition, ISurfacePictureSource* pictures,
                     TRenderSettings render_settings, TPageSettings page_settings, std::string base_path)
    : renderer_(parser, edition, pictures, std::move(render_settings)),
      template_(renderer_, edition, std::move(page_settings)),
      base_path_(std::move(base_path)) {}

TLogLoadSummary TLogPager::LoadLog(const std::string& log_text, TComponent* record_owner) {
  TLogLoadSummary summary;
  TLineReader lines(log_text);
  std::string_view line;
  if (!lines.Next(line) || line != kSuccessLine) return summary;
  lines.Next(line);  // lines 2 and 3 are not read
  lines.Next(line);

  // Every line is read before any page is written, so a bad line leaves
  // the pages of the previous load as they were.
  std::vector<TMessageItem*> records;
  std::string_view fields[kMessageFields];
  while (lines.Next(line)) {
    auto* record = new TMessageItem(record_owner);
    const std::size_t count = SplitFields(line, fields);
    record->DateTime = ReadPostTime(fields[0]);
    if (count < kMessageFields) RaiseListIndexError(static_cast<long long>(count));
    // The five lines as one change of the list.
    std::vector<std::string>& params = record->Params.Lines();
    params.reserve(5);
    params.push_back(HeaderLine("MID:", fields[1]));
    params.push_back(HeaderLine("Channel:", fields[2]));
    params.push_back(HeaderLine("Connection:", fields[4]));
    params.push_back(HeaderLine("Vote:", fields[5]));
    params.push_back(HeaderLine("Agree:", fields[6]));
    record->IfGhost = fields[3];
    record->ScriptText = fields[7];
    records.push_back(record);
  }

  const std::string& base_path = base_path_;
  const std::size_t page_size = static_cast<std::size_t>(template_.Settings().PageCount);
  const int last_page = static_cast<int>(records.size() / page_size);
  // Made once: the blocks of all pages differ only around their own number.
  const TPageNavigation navigation = template_.Navigation(base_path, last_page);
  // One buffer for every page: it grows to a page's size once.
  std::string html;
  int page = 0;
  for (std::size_t first = 0;; first += page_size) {
    const std::size_t count = std::min(page_size, records.size() - first);
    html.clear();
    const bool breaks = template_.AppendPageHtml(html, records.data() + first, count, page, navigation);
    // Every line of a page ends in CR LF, whatever break a text held.
    WriteFileBytes(base_path + IntToStr(page) + ".html", breaks ? CrLfLines(html) : html);
    ++page;
    // The last page is written also when it holds no message.
    if (count < page_size) break;
  }

  summary.Loaded = true;
  summary.Records = static_cast<int>(records.size());
  summary.Pages = page;
  return summary;
}

}  // namespace sorvandel
