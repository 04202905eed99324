// The page files' HTML: head, page navigation, one block per message with
// its header and the vote, agree and play links, and the rendered body.
#include "editions/Edition.h"
#include "platform/HtmlText.h"
#include "platform/Mbcs.h"
#include "platform/SysUtils.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {

namespace {

const char kCrLf[] = "\r\n";
// Bytes of a typical message block, for reserving a page.
const std::size_t kMessageEstimate = 2048;

void AddLine(std::string& page, const std::string& line) {
  page += line;
  page += kCrLf;
}

void AddLink(std::string& block, const std::string& link_path, int page, const std::string& label) {
  AddLine(block, "<a href=\"file:///" + link_path + IntToStr(page) + ".html\">");
  AddLine(block, label);
}

}  // namespace

std::string TMainForm::PathToUrl(const std::string& path) const { return Edition.PathToUrl(path); }

std::string TMainForm::BuildPageNavigation(int page, int last_page, const std::string& base_path) const {
  const std::string link_path = PathToUrl(base_path);
  std::string block;
  if (page != 0) AddLink(block, link_path, page - 1, "&lsaquo;&lsaquo;</a>");
  for (int k = 0; k <= last_page; ++k) {
    if (k == page)
      AddLine(block, IntToStr(k + 1));
    else
      AddLink(block, link_path, k, IntToStr(k + 1) + "</a>");
  }
  if (page != last_page) AddLink(block, link_path, page + 1, "&rsaquo;&rsaquo;</a>");
  return block;
}

std::string TMainForm::BuildPageHtml(const std::vector<TMessageItem*>& records, int page,
                                     const std::string& base_path, int last_page) {
  // The block is the same at the top and at the bottom of the page.
  const std::string navigation = BuildPageNavigation(page, last_page, base_path);
  // Reserved at about the page's size: growing a page of a few hundred
  // kilobytes by doubling costs more copying than making it.
  std::string html;
  html.reserve(2 * navigation.size() + 1024 + records.size() * kMessageEstimate);
  AddLine(html,
          "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html lang=\"ja-JP\"><head><meta "
          "http-equiv=\"content-type\" content=\"text/html; charset=Shift_JIS\"><title>Velmoria</title>");
  AddLine(html,
          ReplaceAllChars("<META http-equiv=\"Content-Style-Type\" content=\"text/css\"><style "
                          "type=\"text/css\"><!-- body{ font-family: \"HTMLFont\";} --></style></head><body>",
                          "HTMLFont", FHtmlFont));
  AddLine(html, navigation);

  for (std::size_t i = 0; i < records.size(); ++i) {
    const TMessageItem& record = *records[i];
    const std::int64_t number =
        static_cast<std::int64_t>(FPageCount) * page + static_cast<std::int64_t>(i) + 1;
    // The header stands above and below the body; its parts have no side
    // effects, so it is made once.
    const std::string header = [&] {
      std::string h;
      AddLine(h, DateTimeToStr(record.DateTime, FormatSettings) + "/");
      AddLine(h, "ゴースト:" + HtmlReferences(record.IfGhost) + "/");
      AddLine(h, "チャンネル:" + HtmlReferences(record.GetParameter("Channel")));
      AddLine(h, "<br>接続数:" + HtmlReferences(record.GetParameter("Connection")) + "/");
      AddLine(h, "投票数:" + HtmlReferences(record.GetParameter("Vote")) + "/");
      AddLine(h, "同意数:" + HtmlReferences(record.GetParameter("Agree")) + "<br>");
      AddLine(h, "<a href=\"http://vote." + HtmlReferences(record.GetParameter("MID")) + "\">投票</a>/");
      AddLine(h, "<a href=\"http://agree." + HtmlReferences(record.GetParameter("MID")) + "\">同意</a>/");
      AddLine(h, "<a href=\"" + HtmlReferences(BuildPlayUrl(record)) + "\">再生</a>");
      return h;
    }();
    AddLine(html, "<hr><div align=\"left\">");
    AddLine(html, "No." + IntToStr(number) + "<br>");
    html += header;
    AddLine(html, "</div>");
    AddLine(html, "<div>");
    AddLine(html, ScriptToHtml(record));
    AddLine(html, "</div>");
    AddLine(html, "<div>");
    html += header;
    AddLine(html, "</div>");
  }

  AddLine(html, navigation);
  AddLine(html, "</body></html>");
  return html;
}

}  // namespace sorvandel
