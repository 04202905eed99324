#include "viewer/TextConversion.h"

#include <vector>

#include "platform/HtmlText.h"
#include "platform/Mbcs.h"
#include "platform/StringList.h"
#include "platform/Url.h"

namespace sorvandel {

namespace {

const std::string kBreak = "<br>";
const std::string kFullWidthCell = "<td width=\"100%\">";

// The last `count` host labels joined by ".".
std::string JoinTail(const std::vector<std::string>& labels, std::size_t count) {
  std::string out;
  for (std::size_t i = labels.size() - count; i < labels.size(); ++i) {
    if (i > labels.size() - count) out += '.';
    out += labels[i];
  }
  return out;
}

std::size_t CountBreaksAt(const std::string& text, std::size_t pos) {
  std::size_t n = 0;
  while (text.compare(pos + n * kBreak.size(), kBreak.size(), kBreak) == 0) ++n;
  return n;
}

}  // namespace

std::string EscapeHtmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedHtmlText(out, text);
  return out;
}

void AppendEscapedHtmlText(std::string& out, std::string_view text) {
  // None of the five is ever the second byte of a double-byte character.
  AppendReplacingBytes(out, text, [](char c) -> std::string_view {
    switch (c) {
      case ' ':
        return "&ensp;";
      case '\'':
        return "&rsquo;";
      case '"':
        return "&rdquo;";
      case '<':
        return "&lsaquo;";
      case '>':
        return "&rsaquo;";
      default:
        return {};
    }
  });
}

std::string UrlTagToLinks(const std::string& tag) {
  std::string text = ReplaceFirstChars(tag, "\\URL", "");
  text = ReplaceAllChars(text, "]", "]\r\n");
  std::string joined;
  for (const auto& line : SplitLines(text)) {
    std::string address = ReplaceFirstChars(ReplaceFirstChars(line, "[", ""), "]", "");
    if (!line.empty() && address.compare(0, 7, "http://") == 0) {
      joined += "<a href=\"" + HtmlReferences(address) + "\">" + HtmlReferences(LinkLabel(address)) + "</a>";
    } else {
      joined += HtmlReferences(line);
    }
    joined += "\r\n";
  }
  return ReplaceAllChars(joined, "\r\n", kBreak);
}

std::string LinkLabel(const std::string& address) {
  std::vector<std::string> pieces = SplitLines(ReplaceAllChars(address, "/", "\r\n"));
  std::string label;
  if (pieces.size() < 3) {
    label = address;  // no host piece ("http://" alone): show the address
  } else if (pieces.size() == 3) {
    label = pieces[2];
  } else {
    const std::string& host = pieces[2];
    std::vector<std::string> labels = SplitLines(ReplaceAllChars(host, ".", "\r\n"));
    std::string host_part;
    if (labels.size() > 3)
      host_part = JoinTail(labels, 3);
    else if (labels.size() == 3)
      host_part = JoinTail(labels, 2);
    else
      host_part = host;
    label = pieces.back() + "[" + host_part + "]";
  }
  return UrlDecode(label);
}

std::string StripLeadingBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t at = text.find(kFullWidthCell, i);
    if (at == std::string::npos) break;
    std::size_t after = at + kFullWidthCell.size();
    out.append(text, i, after - i);
    i = after + CountBreaksAt(text, after) * kBreak.size();
  }
  out.append(text, i, std::string::npos);
  return out;
}

std::string CollapseBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t at = text.find(kBreak, i);
    if (at == std::string::npos) break;
    out.append(text, i, at - i);
    out += kBreak;
    i = at + CountBreaksAt(text, at) * kBreak.size();
  }
  out.append(text, i, std::string::npos);
  return out;
}

}  // namespace sorvandel
