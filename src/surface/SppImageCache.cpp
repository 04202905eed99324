#include "surface/SppImageCache.h"

#include <algorithm>

namespace sorvandel {

const TSppImage* TSppImageCache::Find(const std::string& ghost, std::int32_t surface) {
  for (auto it = images_.begin(); it != images_.end(); ++it) {
    if ((*it)->Matches(ghost, surface, 0)) {
      std::rotate(images_.begin(), it, it + 1);
      return images_.front().get();
    }
  }
  return nullptr;
}

void TSppImageCache::Insert(std::unique_ptr<TSppImage> image) {
  images_.insert(images_.begin(), std::move(image));
  while (images_.size() > kCapacity) images_.pop_back();
}

}  // namespace sorvandel
