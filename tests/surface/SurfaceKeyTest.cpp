#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/FakePictures.h"
#include "surface/SppException.h"
#include "surface/SppImage.h"
#include "surface/SurfaceKey.h"

namespace sorvandel {
namespace {

TEST(SurfaceKeyTest, MatchesTheSurfacesAndSelectorsItNames) {
  struct Case {
    const char* key;
    std::int32_t surface;
    std::uint8_t sel;
    bool matches;
  } cases[] = {
      {"12,*", 12, 0, true},
      {"12,*", 12, 7, true},
      {"12,*", 11, 0, false},
      {"12,*", 13, 0, false},
      {"*,*", -5, 0, true},
      {"*,*", 2147483647, 255, true},
      {"0-9&20,0", 0, 0, true},
      {"0-9&20,0", 9, 0, true},
      {"0-9&20,0", 20, 0, true},
      {"0-9&20,0", 10, 0, false},
      {"0-9&20,0", 21, 0, false},
      {"0-9&20,0", 5, 1, false},
      {"9-0,*", 5, 0, false},  // a range whose bounds are reversed is empty
      {"5,1", 5, 1, true},
      {"5,1", 5, 0, false},
      {"*,1", 5, 0, false},
      {"5,01", 5, 1, false},  // the selector is compared as text
      // Blanks and control characters around an item go; one inside ends it.
      {" 1 &\t3 ,*", 1, 0, true},
      {" 1 &\t3 ,*", 3, 0, true},
      {" 1 &\t3 ,*", 2, 0, false},
      {"1 3,*", 3, 0, true},
      {"+4,*", 4, 0, true},
      {"1--3,*", 0, 0, false},  // the upper bound -3 is below the lower one
      {"2147483647,*", 2147483647, 0, true},
      // Items are taken in order: one that covers the surface ends the test
      // before a malformed item after it.
      {"1&&x,*", 1, 0, true},
      // An empty surfaces part names no surface.
      {",*", 0, 0, false},
      // The first comma divides: the selector part is everything after it.
      {"1,2,3", 1, 2, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SurfaceKeyMatches(c.key, c.surface, c.sel), c.matches)
        << c.key << " " << c.surface << " " << int(c.sel);
}

TEST(SurfaceKeyTest, MalformedKeysRaiseWhenTheirSurfacesAreTested) {
  struct Case {
    const char* key;
    std::int32_t surface;
  } cases[] = {
      {"12", 12},          {"", 0},      {"abc,*", 1}, {"1&&2,*", 2},  {"&1,*", 1},
      {"1&,*", 2},         {"-2,*", -2}, {"1-x,*", 1}, {"1-2-3,*", 5}, {"$A,*", 10},
      {"2147483648,*", 0}, {"1-,*", 1},  {"0x1,*", 1}, {"-,*", 0},
  };
  for (const auto& c : cases) {
    try {
      SurfaceKeyMatches(c.key, c.surface, 0);
      ADD_FAILURE() << c.key << " raised nothing";
    } catch (const ESppException& e) {
      EXPECT_EQ(e.Message(), std::string("Syntax error found in SurfaceKey \"") + c.key + "\"");
    }
  }
}

TEST(SurfaceKeyTest, SelectorPartIsTestedBeforeTheSurfacesPart) {
  // With a selector that does not match, a malformed surfaces part is
  // never read; a key without a comma always raises.
  EXPECT_FALSE(SurfaceKeyMatches("-2,0", -2, 1));
  EXPECT_FALSE(SurfaceKeyMatches("abc,3", 1, 0));
  EXPECT_THROW(SurfaceKeyMatches("-2,0", -2, 0), ESppException);
  EXPECT_THROW(SurfaceKeyMatches("12", 12, 1), ESppException);
}

TEST(SurfaceKeyTest, SingleSurfaceKeyAnswersThatSurfaceOnly) {
  EXPECT_EQ(SingleSurfaceKey(12), "12,*");
  EXPECT_EQ(SingleSurfaceKey(0), "0,*");
  EXPECT_TRUE(SurfaceKeyMatches(SingleSurfaceKey(12), 12, 3));
  EXPECT_FALSE(SurfaceKeyMatches(SingleSurfaceKey(12), 1, 0));
  EXPECT_FALSE(SurfaceKeyMatches(SingleSurfaceKey(12), 2, 0));
}

TSppImage Image(const std::string& ghost, const std::string& key) {
  TSppImage image(std::make_unique<test::FakeBitmap>());
  image.Ghost = ghost;
  image.SurfaceKey = key;
  return image;
}

TEST(SppImageTest, MatchesItsOwnGhostNameExactly) {
  TSppImage image = Image("さくら", "3,*");
  EXPECT_TRUE(image.Matches("さくら", 3, 0));
  EXPECT_FALSE(image.Matches("さくら", 4, 0));
  EXPECT_FALSE(image.Matches("さくら ", 3, 0));
  TSppImage latin = Image("Emily", "3,*");
  EXPECT_FALSE(latin.Matches("emily", 3, 0));
  EXPECT_FALSE(latin.Matches("EMILY", 3, 0));
}

TEST(SppImageTest, KeyOfAnotherGhostIsNeverExamined) {
  TSppImage broken = Image("Emily", "-2,*");
  EXPECT_FALSE(broken.Matches("emily", -2, 0));
  EXPECT_THROW(broken.Matches("Emily", -2, 0), ESppException);
}

}  // namespace
}  // namespace sorvandel
