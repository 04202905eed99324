// A whole log through the parser, the pager and the page files, written to
// a scratch directory. The first byte picks the page size, the rendering
// mode and the edition; the rest is the log text. A load either fails with
// one of the program's errors or writes pages 0 to records / page size,
// each made of lines that end in CR LF and holding only the markup that
// the page template and the renderer write, and no lead byte without its
// second byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "editions/Edition.h"
#include "platform/Classes.h"
#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"
#include "script/SsParser.h"
#include "support/PageMarkup.h"
#include "viewer/LogPager.h"

using namespace sorvandel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned char settings = data[0];
  const std::string log(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzz::CleanScratchDir();
  // The shipped patterns, compiled once for every input.
  static TSsParser parser;
  if (parser.TagPattern.Count() == 0) {
    parser.TagPattern = fuzz::ShippedTagPatterns();
    parser.MetaPattern = fuzz::ShippedMetaPatterns();
  }
  TPageSettings page_settings;
  page_settings.PageCount = 1 + (settings & 3);
  const std::string base_path = fuzz::ScratchDir() + "long";
  TLogPager pager(parser, (settings & 8) ? MozillaEdition() : InternetExplorerEdition(), nullptr,
                  {"C:\\v\\cache\\", (settings & 4) == 0}, page_settings, base_path);
  TComponent records(nullptr);
  TLogLoadSummary summary;
  try {
    summary = pager.LoadLog(log, &records);
  } catch (const Exception&) {
    return 0;  // a bad line or a surface tag that is no number
  }
  if (!summary.Loaded) return 0;
  fuzz::Check(summary.Pages == summary.Records / page_settings.PageCount + 1, "wrong number of pages");
  for (int page = 0; page < summary.Pages; ++page) {
    const std::string text = ReadFileBytes(base_path + IntToStr(page) + ".html");
    fuzz::Check(CrLfLines(text) == text, "a page line does not end in CR LF");
    // Whatever the log holds, a page holds only the elements and
    // attributes that the page template and the renderer write.
    const std::vector<std::string> unexpected = test::UnexpectedMarkup(text);
    fuzz::Check(unexpected.empty(), "markup from the log in a page",
                (unexpected.empty() ? std::string() : unexpected[0]) + "\n" + text);
    fuzz::Check(fuzz::FindLoneLeadByte(text) == std::string::npos, "a lone lead byte in a page", text);
  }
  return 0;
}
