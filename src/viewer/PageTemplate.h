// The page navigation block: the links to the previous page, to every page
// by number and to the next page. Made once for a load, it writes any
// page's block by copying, since the blocks differ only around the page's
// own number.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sorvandel {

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

}  // namespace sorvandel
