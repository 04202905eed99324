#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "editions/Edition.h"
#include "platform/Exception.h"
#include "surface/SurfaceCache.h"
#include "surface/SurfacePictures.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {
namespace {

TEST(EscapeFileNameTest, ReplacesTheNineCharactersThatNoFileNameMayHold) {
  struct Case {
    std::string name;
    std::string escaped;
  } cases[] = {
      {"a\\b/c:d", "a_yen_b_slash_c_colon_d"},
      {"x<y>|z", "x_litler_y_larger__bar_z"},
      {"*?\"", "_asterisk__question__double-c_"},
      {"\\\\//", "_yen__yen__slash__slash_"},
      {"A b#%&.zZ", "A b#%&.zZ"},
      {"", ""},
      // Second bytes 0x5C ("ソ", "表") and 0x7C ("ポ") are no backslash or bar.
      {"ソ表ポ", "ソ表ポ"},
      {"ソ\\ポ|", "ソ_yen_ポ_bar_"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeFileName(c.name), c.escaped) << c.name;
}

TEST(EscapeFileNameTest, EachOfTheNineHasItsOwnName) {
  struct Case {
    const char* character;
    const char* name;
  } cases[] = {{"\\", "_yen_"},     {"/", "_slash_"},    {":", "_colon_"},
               {"*", "_asterisk_"}, {"?", "_question_"}, {"\"", "_double-c_"},
               {"<", "_litler_"},   {">", "_larger_"},   {"|", "_bar_"}};
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeFileName(std::string("a") + c.character + "b"), std::string("a") + c.name + "b")
        << c.character;
    EXPECT_EQ(EscapeFileName(c.character), c.name) << c.character;
  }
  // "饅" (0xE9 0x5C) ends in a backslash byte too.
  EXPECT_EQ(EscapeFileName("饅\\"), "饅_yen_");
}

TEST(EscapeFileNameTest, ALeadByteWithoutItsSecondByteHasANameOfItsOwn) {
  struct Case {
    std::string name;
    std::string escaped;
  } cases[] = {
      // The quote after 0x82 is no second byte and is replaced as any quote.
      {"g\x82\" onerror=x\x82\"", "g_lead-82__double-c_ onerror=x_lead-82__double-c_"},
      {"tail\x81", "tail_lead-81_"},
      {"\xFC:\xE0/\x9F<", "_lead-FC__colon__lead-E0__slash__lead-9F__litler_"},
      {"\x81\x81\x81", "\x81\x81_lead-81_"},
      // Whole characters stay, whatever their second byte.
      {"・ソ\x81\x40\x9F\xFC", "・ソ\x81\x40\x9F\xFC"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeFileName(c.name), c.escaped) << c.name;
  // A ghost whose name ends in a lead byte and one that ends in the
  // character that byte would make with the number's first digit.
  EXPECT_NE(SurfaceCacheFileName("C:\\c\\", "tail\x81", 10), SurfaceCacheFileName("C:\\c\\", "tail・", 0));
  EXPECT_EQ(SurfaceCacheFileName("C:\\c\\", "tail\x81", 10), "C:\\c\\tail_lead-81_10.bmp");
}

TEST(SurfaceCacheFileNameTest, JoinsDirectoryEscapedGhostAndNumber) {
  struct Case {
    std::string dir;
    std::string ghost;
    int surface;
    std::string file;
  } cases[] = {
      {"C:\\v\\cache\\", "さくら", 10, "C:\\v\\cache\\さくら10.bmp"},
      {"C:\\v\\cache\\", "さくら", 0, "C:\\v\\cache\\さくら0.bmp"},
      {"C:\\v\\cache\\", "さくら", -2, "C:\\v\\cache\\さくら-2.bmp"},
      {"C:\\v\\cache\\", "", 0, "C:\\v\\cache\\0.bmp"},
      {"C:\\v\\cache\\", "A\"B", 0, "C:\\v\\cache\\A_double-c_B0.bmp"},
      {"C:\\v\\cache\\", "ソ", 1, "C:\\v\\cache\\ソ1.bmp"},
      // The directory is taken as it is: no separator is added.
      {"C:\\v\\cache", "a", 5, "C:\\v\\cachea5.bmp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SurfaceCacheFileName(c.dir, c.ghost, c.surface), c.file) << c.file;
    EXPECT_EQ(SurfaceImageFile(c.dir, c.ghost, c.surface), c.file) << c.file;
  }
}

TEST(SurfaceCacheFileNameTest, SurfaceMinusOneShowsTheOneFixedPicture) {
  EXPECT_EQ(SurfaceImageFile("C:\\v\\cache\\", "さくら", -1), "C:\\v\\cache\\General-1.bmp");
  EXPECT_EQ(SurfaceImageFile("C:\\v\\cache\\", "a/b", -1), "C:\\v\\cache\\General-1.bmp");
}

TEST(PlainSurfaceImageTagTest, NamesThePlainWindowsPathWithGhostAndNumberAsAltText) {
  struct Case {
    int surface;
    std::string ghost;
    std::string tag;
  } cases[] = {
      {0, "さくら", "<img src=\"file:///C:\\v\\cache\\さくら0.bmp\" alt=\"さくら0\">"},
      {-1, "さくら", "<img src=\"file:///C:\\v\\cache\\General-1.bmp\" alt=\"さくら-1\">"},
      {-2, "さくら", "<img src=\"file:///C:\\v\\cache\\さくら-2.bmp\" alt=\"さくら-2\">"},
      {0, "A\"B", "<img src=\"file:///C:\\v\\cache\\A_double-c_B0.bmp\" alt=\"A&quot;B0\">"},
      {3, "<a&b>", "<img src=\"file:///C:\\v\\cache\\_litler_a&b_larger_3.bmp\" alt=\"&lt;a&amp;b&gt;3\">"},
      {1, "ソ #%", "<img src=\"file:///C:\\v\\cache\\ソ #%1.bmp\" alt=\"ソ #%1\">"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlainSurfaceImageTag("C:\\v\\cache\\", c.surface, c.ghost), c.tag) << c.tag;
    EXPECT_EQ(InternetExplorerEdition().SurfaceImageTag("C:\\v\\cache\\", c.surface, c.ghost), c.tag);
  }
}

// A picture source whose answer and bitmap a test sets, and which records
// what it was asked, what was saved and how many bitmaps are still alive.
class FakePictures : public ISurfacePictureSource {
 public:
  struct Picture {
    bool empty;
    int width;
    int height;
  };

  class Bitmap : public ISurfaceBitmap {
   public:
    explicit Bitmap(FakePictures& source) : source_(source) { ++source_.alive; }
    ~Bitmap() override { --source_.alive; }
    bool Empty() const override { return picture.empty; }
    int Width() const override { return picture.width; }
    int Height() const override { return picture.height; }
    void SaveToFile(const std::string& path) const override {
      if (source_.fail_saves) throw EFCreateError("ファイル " + path + " を作成できません");
      source_.saved.push_back(path);
    }
    Picture picture{true, 0, 0};

   private:
    FakePictures& source_;
  };

  std::unique_ptr<ISurfaceBitmap> NewBitmap() override { return std::make_unique<Bitmap>(*this); }

  bool GetSurfaceImage(const std::string& ghost, int surface, ISurfaceBitmap& bitmap) override {
    asked.emplace_back(ghost, surface);
    static_cast<Bitmap&>(bitmap).picture = picture;
    return answer;
  }

  bool answer = true;
  Picture picture{false, 100, 200};
  bool fail_saves = false;
  std::vector<std::pair<std::string, int>> asked;
  std::vector<std::string> saved;
  int alive = 0;
};

TEST(ExtractSurfaceImageTest, SavesOnlyATrueAnswerWithAPicture) {
  struct Case {
    bool answer;
    FakePictures::Picture picture;
    bool saved;
  } cases[] = {
      {true, {false, 100, 200}, true},
      {true, {false, 0, 5}, true},
      {true, {false, 5, 0}, true},
      {true, {false, 0, 0}, false},
      // A remembered miss: true, with an empty bitmap.
      {true, {true, 0, 0}, false},
      {true, {true, 100, 200}, false},
      {false, {false, 100, 200}, false},
  };
  for (const auto& c : cases) {
    FakePictures source;
    source.answer = c.answer;
    source.picture = c.picture;
    ExtractSurfaceImage(&source, "C:\\v\\cache\\", "さくら", 3);
    const std::string label = std::to_string(c.answer) + " " + std::to_string(c.picture.empty) + " " +
                              std::to_string(c.picture.width) + "x" + std::to_string(c.picture.height);
    EXPECT_EQ(source.asked, (std::vector<std::pair<std::string, int>>{{"さくら", 3}})) << label;
    EXPECT_EQ(source.saved,
              c.saved ? std::vector<std::string>{"C:\\v\\cache\\さくら3.bmp"} : std::vector<std::string>{})
        << label;
    EXPECT_EQ(source.alive, 0) << label;
  }
}

TEST(ExtractSurfaceImageTest, SurfaceMinusOneIsNeverAskedFor) {
  FakePictures source;
  ExtractSurfaceImage(&source, "C:\\v\\cache\\", "さくら", -1);
  EXPECT_TRUE(source.asked.empty());
  EXPECT_TRUE(source.saved.empty());
}

TEST(ExtractSurfaceImageTest, OtherNegativeSurfacesAreOrdinaryNumbers) {
  FakePictures source;
  ExtractSurfaceImage(&source, "C:\\v\\cache\\", "a/b", -2);
  EXPECT_EQ(source.asked, (std::vector<std::pair<std::string, int>>{{"a/b", -2}}));
  EXPECT_EQ(source.saved, std::vector<std::string>{"C:\\v\\cache\\a_slash_b-2.bmp"});
}

TEST(ExtractSurfaceImageTest, SaveErrorPropagatesAndTheBitmapIsReleased) {
  FakePictures source;
  source.fail_saves = true;
  try {
    ExtractSurfaceImage(&source, "C:\\none\\", "さくら", 0);
    ADD_FAILURE();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "ファイル C:\\none\\さくら0.bmp を作成できません");
  }
  EXPECT_EQ(source.alive, 0);
}

TEST(ExtractSurfaceImageTest, MainWindowUsesItsCacheDirectoryAndPictureSource) {
  TMainForm form("", InternetExplorerEdition());
  form.FSurfaceCacheDir = "C:\\v\\cache\\";
  form.ExtractSurfaceImage("さくら", 0);  // no source yet: nothing to ask
  FakePictures source;
  form.SurfacePictures = &source;
  form.ExtractSurfaceImage("さくら", 0);
  EXPECT_EQ(source.saved, std::vector<std::string>{"C:\\v\\cache\\さくら0.bmp"});
  EXPECT_EQ(form.SurfaceImageTag(0, "さくら"),
            "<img src=\"file:///C:\\v\\cache\\さくら0.bmp\" alt=\"さくら0\">");
}

}  // namespace
}  // namespace sorvandel
