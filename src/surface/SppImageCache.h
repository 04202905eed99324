// The plug-in list's memory of its answers: at most 100 pictures and misses,
// the most recently used first. Plug-in calls are the expensive step, so a
// surface that no plug-in has is remembered as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "surface/SppImage.h"

namespace sorvandel {

class TSppImageCache {
 public:
  static constexpr std::size_t kCapacity = 100;

  // The first entry from the front that answers the ghost name and surface
  // with selector 0, moved to the front; none when no entry does. A
  // malformed key of a tested entry raises, and nothing moves.
  const TSppImage* Find(const std::string& ghost, std::int32_t surface);
  // Puts the entry at the front and drops the least recently used ones
  // beyond the capacity.
  void Insert(std::unique_ptr<TSppImage> image);
  void Clear() { images_.clear(); }

  std::size_t Count() const { return images_.size(); }
  // From the front (most recently used) to the back.
  const TSppImage& Item(std::size_t index) const { return *images_.at(index); }

 private:
  std::vector<std::unique_ptr<TSppImage>> images_;
};

}  // namespace sorvandel
