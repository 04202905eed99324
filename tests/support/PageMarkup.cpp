#include "support/PageMarkup.h"

namespace sorvandel::test {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

// Where the end tag "</name" (any case) that closes raw text begins, or
// the end of the text.
std::size_t RawTextEnd(std::string_view html, std::size_t from, const std::string& name) {
  for (std::size_t i = html.find("</", from); i != html.npos; i = html.find("</", i + 1)) {
    const std::size_t after = i + 2 + name.size();
    if (after > html.size() || LowerText(html.substr(i + 2, name.size())) != name) continue;
    if (after == html.size() || IsSpace(html[after]) || html[after] == '/' || html[after] == '>') return i;
  }
  return html.size();
}

// Reads the tag whose name begins at `i` (after "<" or "</"); appends its
// element and attributes to `out` unless it is an end tag. Returns where
// the scan goes on.
std::size_t ReadTag(std::string_view html, std::size_t i, bool end_tag, std::vector<TPageMarkupItem>& out,
                    std::string& name) {
  const std::size_t n = html.size();
  const std::size_t name_begin = i;
  while (i < n && !IsSpace(html[i]) && html[i] != '/' && html[i] != '>') ++i;
  name = LowerText(html.substr(name_begin, i - name_begin));
  if (!end_tag) out.push_back({name, "", ""});
  while (i < n) {
    while (i < n && (IsSpace(html[i]) || html[i] == '/')) ++i;
    if (i >= n) break;
    if (html[i] == '>') return i + 1;
    // An attribute name; its first character may be "=".
    const std::size_t attr_begin = i++;
    while (i < n && !IsSpace(html[i]) && html[i] != '/' && html[i] != '>' && html[i] != '=') ++i;
    std::string attribute = LowerText(html.substr(attr_begin, i - attr_begin));
    std::string value;
    while (i < n && IsSpace(html[i])) ++i;
    if (i < n && html[i] == '=') {
      ++i;
      while (i < n && IsSpace(html[i])) ++i;
      if (i < n && (html[i] == '"' || html[i] == '\'')) {
        const char quote = html[i++];
        const std::size_t close = html.find(quote, i);
        const std::size_t end = close == html.npos ? n : close;
        value = std::string(html.substr(i, end - i));
        i = close == html.npos ? n : close + 1;
      } else {
        const std::size_t value_begin = i;
        while (i < n && !IsSpace(html[i]) && html[i] != '>') ++i;
        value = std::string(html.substr(value_begin, i - value_begin));
      }
    }
    if (!end_tag) out.push_back({name, attribute, value});
  }
  return n;
}

struct Allowed {
  const char* element;
  const char* attributes[3];
};

// What the page template and the renderer write, and nothing more.
const Allowed kAllowed[] = {
    {"html", {"lang"}},
    {"head", {}},
    {"meta", {"http-equiv", "content"}},
    {"title", {}},
    {"style", {"type"}},
    {"body", {}},
    {"hr", {}},
    {"div", {"align"}},
    {"br", {}},
    {"a", {"href"}},
    {"table", {"border", "summary"}},
    {"tr", {"bgcolor"}},
    {"td", {"width"}},
    {"img", {"src", "alt"}},
};

const Allowed* AllowedElement(const std::string& element) {
  for (const auto& a : kAllowed) {
    if (element == a.element) return &a;
  }
  return nullptr;
}

bool AllowedAttribute(const Allowed& element, const std::string& attribute) {
  for (const char* a : element.attributes) {
    if (a != nullptr && attribute == a) return true;
  }
  return false;
}

}  // namespace

std::vector<TPageMarkupItem> PageMarkup(std::string_view html) {
  std::vector<TPageMarkupItem> out;
  const std::size_t n = html.size();
  std::size_t i = 0;
  std::string name;
  while (i < n) {
    const std::size_t lt = html.find('<', i);
    if (lt == html.npos || lt + 1 >= n) break;
    const char next = html[lt + 1];
    if (IsAlpha(next)) {
      i = ReadTag(html, lt + 1, false, out, name);
      if (name == "title" || name == "style") i = RawTextEnd(html, i, name);
    } else if (next == '/' && lt + 2 < n && IsAlpha(html[lt + 2])) {
      i = ReadTag(html, lt + 2, true, out, name);
    } else if (html.substr(lt, 4) == "<!--") {
      const std::size_t close = html.find("-->", lt + 4);
      i = close == html.npos ? n : close + 3;
    } else if (next == '!' || next == '?' || next == '/') {
      // A doctype or a bogus comment: up to the next ">".
      const std::size_t close = html.find('>', lt + 2);
      i = close == html.npos ? n : close + 1;
    } else {
      i = lt + 1;  // a "<" that starts no tag is text
    }
  }
  return out;
}

std::vector<std::string> UnexpectedMarkup(std::string_view html) {
  std::vector<std::string> unexpected;
  for (const auto& item : PageMarkup(html)) {
    const Allowed* element = AllowedElement(item.element);
    if (element == nullptr) {
      if (item.attribute.empty()) unexpected.push_back("element <" + item.element + ">");
      continue;
    }
    if (item.attribute.empty()) continue;
    if (!AllowedAttribute(*element, item.attribute)) {
      unexpected.push_back("attribute " + item.attribute + " of <" + item.element + ">");
    } else if ((item.attribute == "href" || item.attribute == "src") && item.value.rfind("http://", 0) != 0 &&
               item.value.rfind("file:", 0) != 0) {
      unexpected.push_back(item.attribute + " of <" + item.element + "> leads to " + item.value);
    }
  }
  return unexpected;
}

}  // namespace sorvandel::test
