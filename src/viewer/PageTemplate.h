// The page files' HTML: head, page navigation, one block per message with
// its header and the vote, agree and play links, and the rendered body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DateTime.h"

namespace sorvandel {

class TEdition;
class TMessageItem;
class TScriptRenderer;

// The page navigation block: the links to the previous page, to every page
// by number and to the next page. Made once for a load, it writes any
// page's block by copying, since the blocks differ only around the page's
// own number.
class TPageNavigation {
 public:
  // `link_path`: what the links carry after "file:///" before the number.
  TPageNavigation(std::string link_path, int last_page);

  // The block of `page` (0 to the last page), every line ended by CR LF.
  void Append(std::string& out, int page) const;
  const std::string& LinkPath() const { return link_path_; }

 private:
  std::string link_path_;
  int last_page_;
  std::string links_;                // every page's link and label
  std::vector<std::size_t> starts_;  // where page k's begins; one more at the end
};

// The page font and the messages a page until the settings file gives
// others.
inline constexpr char kDefaultHtmlFont[] = "ＭＳ 明朝";
constexpr std::int32_t kDefaultPageCount = 100;

// What the page template reads of the settings.
struct TPageSettings {
  std::string HtmlFont = kDefaultHtmlFont;
  std::int32_t PageCount = kDefaultPageCount;  // at least 1
  TFormatSettings FormatSettings;
};

class TPageTemplate {
 public:
  // The bodies come from `renderer`; the links' forms from `edition`.
  TPageTemplate(TScriptRenderer& renderer, const TEdition& edition, TPageSettings settings);

  // The navigation of a load whose pages are "<base_path><n>.html".
  TPageNavigation Navigation(const std::string& base_path, int last_page) const;
  std::string BuildPageHtml(const std::vector<TMessageItem*>& records, int page, const std::string& base_path,
                            int last_page);
  std::string BuildPageNavigation(int page, int last_page, const std::string& base_path) const;
  // BuildPageHtml's text appended to `html`; true when a text in it brought
  // a line break or NUL of its own, which the pager must make CR LF lines.
  bool AppendPageHtml(std::string& html, TMessageItem* const* records, std::size_t count, int page,
                      const TPageNavigation& navigation);

  const TPageSettings& Settings() const { return settings_; }

 private:
  TScriptRenderer& renderer_;
  const TEdition& edition_;
  const TPageSettings settings_;
  // A message's header, date and play link, kept from one message to the next.
  std::string header_, date_, play_;
};

}  // namespace sorvandel
