// The page files' HTML: head, page navigation, one block per message with
// its header and the vote, agree and play links, and the rendered body.
#include "viewer/PageTemplate.h"

#include <iterator>
#include <string_view>

#include "editions/Edition.h"
#include "model/MessageItem.h"
#include "model/ParameterString.h"
#include "platform/HtmlText.h"
#include "platform/LineReader.h"
#include "platform/Mbcs.h"
#include "platform/SysUtils.h"
#include "viewer/ScriptRenderer.h"
#include "viewer/VoteLinks.h"

namespace sorvandel {

namespace {

const char kCrLf[] = "\r\n";

void AddLine(std::string& page, std::string_view line) {
  page += line;
  page += kCrLf;
}

void AddLinkLine(std::string& block, const std::string& link_path, int page) {
  block += "<a href=\"file:///";
  block += link_path;
  block += IntToStr(page);
  block += ".html\">\r\n";
}

struct THeaderValues {
  std::string_view mid, channel, connection, vote, agree;
};

// What ParameterValue gives for each of the five keys, found in one pass
// over the header lines: each value comes from the first line of its key.
THeaderValues HeaderValues(const TMessageItem& record) {
  THeaderValues values;
  struct Wanted {
    std::string_view key;
    std::string_view* value;
    bool found;
  } wanted[] = {{"MID", &values.mid, false},
                {"Channel", &values.channel, false},
                {"Connection", &values.connection, false},
                {"Vote", &values.vote, false},
                {"Agree", &values.agree, false}};
  std::size_t left = std::size(wanted);
  for (const std::string& line : record.Params.Lines()) {
    std::string_view key, value;
    if (!SplitHeaderLine(line, key, value)) continue;  // an empty key, which none of the five is
    for (Wanted& w : wanted) {
      if (w.found || w.key != key) continue;
      *w.value = value;
      w.found = true;
      if (--left == 0) return values;
      break;
    }
  }
  return values;
}

}  // namespace

TPageNavigation::TPageNavigation(std::string link_path, int last_page)
    : link_path_(std::move(link_path)), last_page_(last_page) {
  // Every page's link with its label, one after the other; a page's block
  // is then all of them with its own number in place of its link.
  starts_.reserve(static_cast<std::size_t>(last_page) + 2);
  for (int k = 0; k <= last_page; ++k) {
    starts_.push_back(links_.size());
    AddLinkLine(links_, link_path_, k);
    links_ += IntToStr(k + 1);
    links_ += "</a>\r\n";
  }
  starts_.push_back(links_.size());
}

void TPageNavigation::Append(std::string& out, int page) const {
  const auto p = static_cast<std::size_t>(page);
  if (page != 0) {
    AddLinkLine(out, link_path_, page - 1);
    AddLine(out, "&lsaquo;&lsaquo;</a>");
  }
  out.append(links_, 0, starts_[p]);
  AddLine(out, IntToStr(page + 1));
  out.append(links_, starts_[p + 1], std::string::npos);
  if (page != last_page_) {
    AddLinkLine(out, link_path_, page + 1);
    AddLine(out, "&rsaquo;&rsaquo;</a>");
  }
}

TPageTemplate::TPageTemplate(TScriptRenderer& renderer, const TEdition& edition, TPageSettings settings)
    : renderer_(renderer), edition_(edition), settings_(std::move(settings)) {}

TPageNavigation TPageTemplate::Navigation(const std::string& base_path, int last_page) const {
  return TPageNavigation(edition_.PathToUrl(base_path), last_page);
}

std::string TPageTemplate::BuildPageNavigation(int page, int last_page, const std::string& base_path) const {
  std::string block;
  Navigation(base_path, last_page).Append(block, page);
  return block;
}

std::string TPageTemplate::BuildPageHtml(const std::vector<TMessageItem*>& records, int page,
                                         const std::string& base_path, int last_page) {
  std::string html;
  AppendPageHtml(html, records.data(), records.size(), page, Navigation(base_path, last_page));
  return html;
}

bool TPageTemplate::AppendPageHtml(std::string& html, TMessageItem* const* records, std::size_t count,
                                   int page, const TPageNavigation& navigation) {
  // Whether a text from the log or the settings brought a line break (or a
  // NUL) that the pager must turn into the page's CR LF lines.
  bool breaks = HasLineBreakOrNul(settings_.HtmlFont) || HasLineBreakOrNul(navigation.LinkPath());
  AddLine(html,
          "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html lang=\"ja-JP\"><head><meta "
          "http-equiv=\"content-type\" content=\"text/html; charset=Shift_JIS\"><title>Velmoria</title>");
  AddLine(html,
          ReplaceAllChars("<META http-equiv=\"Content-Style-Type\" content=\"text/css\"><style "
                          "type=\"text/css\"><!-- body{ font-family: \"HTMLFont\";} --></style></head><body>",
                          "HTMLFont", settings_.HtmlFont));
  navigation.Append(html, page);
  html += kCrLf;

  std::string& header = header_;
  for (std::size_t i = 0; i < count; ++i) {
    const TMessageItem& record = *records[i];
    const std::int64_t number =
        static_cast<std::int64_t>(settings_.PageCount) * page + static_cast<std::int64_t>(i) + 1;
    // The header stands above and below the body; its parts have no side
    // effects, so it is made once.
    std::string& date = date_;
    date.clear();
    AppendDateTimeToStr(date, record.DateTime, settings_.FormatSettings);
    std::string& play = play_;
    play.clear();
    edition_.AppendPlayUrl(play, record);
    const THeaderValues values = HeaderValues(record);
    const std::string_view mid = values.mid, channel = values.channel, connection = values.connection,
                           vote = values.vote, agree = values.agree;
    // The play link holds the ghost name, the channel and the script.
    breaks = breaks || HasLineBreakOrNul(date) || HasLineBreakOrNul(play) || HasLineBreakOrNul(mid) ||
             HasLineBreakOrNul(connection) || HasLineBreakOrNul(vote) || HasLineBreakOrNul(agree) ||
             HasLineBreakOrNul(record.IfGhost) || HasLineBreakOrNul(channel);
    header.clear();
    header += date;
    header += "/\r\nゴースト:";
    AppendHtmlReferences(header, record.IfGhost);
    header += "/\r\nチャンネル:";
    AppendHtmlReferences(header, channel);
    header += "\r\n<br>接続数:";
    AppendHtmlReferences(header, connection);
    header += "/\r\n投票数:";
    AppendHtmlReferences(header, vote);
    header += "/\r\n同意数:";
    AppendHtmlReferences(header, agree);
    header += "<br>\r\n<a href=\"";
    header += kVoteUrlPrefix;
    AppendHtmlReferences(header, mid);
    header += "\">投票</a>/\r\n<a href=\"";
    header += kAgreeUrlPrefix;
    AppendHtmlReferences(header, mid);
    header += "\">同意</a>/\r\n<a href=\"";
    AppendHtmlReferences(header, play);
    header += "\">再生</a>\r\n";

    html += "<hr><div align=\"left\">\r\nNo.";
    html += IntToStr(number);
    html += "<br>\r\n";
    html += header;
    html += "</div>\r\n<div>\r\n";
    renderer_.AppendScriptHtml(html, record);
    html += "\r\n</div>\r\n<div>\r\n";
    html += header;
    html += "</div>\r\n";
  }

  navigation.Append(html, page);
  html += kCrLf;
  AddLine(html, "</body></html>");
  return breaks;
}

}  // namespace sorvandel
