#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/SysUtils.h"
#include "support/FakePictures.h"
#include "surface/SppException.h"
#include "surface/SppImageCache.h"
#include "surface/SurfaceKey.h"

namespace sorvandel {
namespace {

std::unique_ptr<TSppImage> Entry(const std::string& ghost, int surface, const std::string& pixels = "") {
  auto bitmap = std::make_unique<test::FakeBitmap>();
  bitmap->pixels = pixels;
  auto image = std::make_unique<TSppImage>(std::move(bitmap));
  image->Ghost = ghost;
  image->SurfaceKey = SingleSurfaceKey(surface);
  return image;
}

// The surfaces of the entries from the front.
std::string Order(const TSppImageCache& cache) {
  std::string order;
  for (std::size_t i = 0; i < cache.Count(); ++i) order += cache.Item(i).SurfaceKey + " ";
  return order;
}

TEST(SppImageCacheTest, NewEntriesGoToTheFrontAndAHitMovesThere) {
  TSppImageCache cache;
  cache.Insert(Entry("a", 1, "one"));
  cache.Insert(Entry("a", 2));  // a remembered miss: no pixels
  cache.Insert(Entry("b", 1, "b-one"));
  EXPECT_EQ(Order(cache), "1,* 2,* 1,* ");
  EXPECT_EQ(cache.Item(0).Ghost, "b");

  const TSppImage* hit = cache.Find("a", 1);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(static_cast<const test::FakeBitmap&>(hit->Bitmap()).pixels, "one");
  EXPECT_EQ(hit, &cache.Item(0));
  EXPECT_EQ(cache.Item(1).Ghost, "b");
  EXPECT_EQ(Order(cache), "1,* 1,* 2,* ");

  const TSppImage* miss = cache.Find("a", 2);
  ASSERT_NE(miss, nullptr);
  EXPECT_TRUE(miss->Bitmap().Empty());
  EXPECT_EQ(Order(cache), "2,* 1,* 1,* ");

  EXPECT_EQ(cache.Find("a", 3), nullptr);
  EXPECT_EQ(cache.Find("A", 1), nullptr);
  EXPECT_EQ(Order(cache), "2,* 1,* 1,* ");
}

TEST(SppImageCacheTest, TheHundredAndFirstEntryDropsTheLeastRecentlyUsed) {
  TSppImageCache cache;
  for (int s = 0; s < 100; ++s) cache.Insert(Entry("g", s));
  EXPECT_EQ(cache.Count(), 100u);
  // Surface 0 is the oldest; used now, it is the last to go.
  ASSERT_NE(cache.Find("g", 0), nullptr);
  cache.Insert(Entry("g", 100));
  EXPECT_EQ(cache.Count(), 100u);
  EXPECT_EQ(cache.Find("g", 1), nullptr);
  EXPECT_NE(cache.Find("g", 0), nullptr);
  EXPECT_NE(cache.Find("g", 2), nullptr);
  cache.Insert(Entry("g", 101));
  EXPECT_EQ(cache.Find("g", 3), nullptr);
  EXPECT_NE(cache.Find("g", 100), nullptr);
  EXPECT_NE(cache.Find("g", 101), nullptr);
  EXPECT_EQ(cache.Count(), 100u);
}

TEST(SppImageCacheTest, AMalformedKeyOfTheAskedGhostRaisesAndNothingMoves) {
  TSppImageCache cache;
  auto broken = Entry("a", 0);
  broken->SurfaceKey = "-2,*";
  cache.Insert(std::move(broken));
  cache.Insert(Entry("a", 5));
  cache.Insert(Entry("b", 7));
  // Entries before the broken one answer; another ghost never reads it.
  EXPECT_NE(cache.Find("a", 5), nullptr);
  EXPECT_EQ(cache.Find("b", 1), nullptr);
  EXPECT_THROW(cache.Find("a", 1), ESppException);
  EXPECT_EQ(Order(cache), "5,* 7,* -2,* ");
}

TEST(SppImageCacheTest, ClearForgetsEverything) {
  TSppImageCache cache;
  cache.Insert(Entry("a", 1, "x"));
  cache.Insert(Entry("a", 2));
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(cache.Find("a", 1), nullptr);
}

}  // namespace
}  // namespace sorvandel
