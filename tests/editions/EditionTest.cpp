#include <gtest/gtest.h>

#include "editions/Edition.h"
#include "editions/UrlEncoder.h"
#include "model/MessageItem.h"
#include "viewer/MainFormUnit.h"
#include "viewer/PageTemplate.h"
#include "viewer/ScriptRenderer.h"

namespace sorvandel {
namespace {

TEST(PathToUrlTest, InternetExplorerEditionKeepsThePath) {
  for (const char* path : {"C:\\Program Files\\viewer\\long", "a%3Ab%2Fc%2Ed", ""}) {
    EXPECT_EQ(InternetExplorerEdition().PathToUrl(path), path);
  }
}

TEST(PathToUrlTest, MozillaEditionWritesForwardSlashesAndUndoesThreeEscapes) {
  struct Case {
    std::string path;
    std::string url;
  } cases[] = {
      {"C:\\Program Files\\viewer\\long", "C:/Program Files/viewer/long"},
      {"a%3Ab%2Fc%2Ed", "a:b/c.d"},
      {"a%3ab%2fc%2ed", "a%3ab%2fc%2ed"},
      {"%253A", "%253A"},
      {"", ""},
      // "ソ" keeps its second byte 0x5C; the backslash after it is a real one.
      {"C:\\ソ\\表", "C:/ソ/表"},
  };
  for (const auto& c : cases) EXPECT_EQ(MozillaEdition().PathToUrl(c.path), c.url) << c.path;
}

TEST(UrlEncodeTest, SplitsHostPathDocumentAndParametersAndEscapesEach) {
  struct Case {
    std::string url;
    std::string encoded;
  } cases[] = {
      {"http://vivodediduzavedivi/さくら,雑談,\\h\\s0Hi\\e,",
       "http://vivodediduzavedivi/%82%B3%82%AD%82%E7,%8EG%92k,/h/s0Hi/e,"},
      {"http://C:/v/x.bmp", "http://C/v/x.bmp"},
      {"http://C:\\v\\x.bmp", "http://C/v/x.bmp"},
      {"http://user:pw@host:8080/p/d", "http://host:8080/p/d"},
      {"http://host", "http://host/"},
      {"http://host/doc", "http://host/doc"},
      // The split point is the first "?", else the first "=".
      {"http://h/a/b=c/d e", "http://h/a/b=c/d%20e"},
      {"http://h/a=b+c?d+e=f", "http://h/a=b%2Bc?d+e=f"},
      // "#" cuts the document; in the path it is escaped; in the parameters
      // it cuts only when the document had none.
      {"http://h/p#q/d#x?y", "http://h/p%23q/d?y"},
      {"http://h/d#x?y#z", "http://h/d?y%23z"},
      {"http://h/d?y#z", "http://h/d?y"},
      {"http://h/#d", "http://h/"},
      // Path and document set.
      {"http://h/ +*%<>[]\"&,;~\x01\x1F\x7F\x80\xFF", "http://h/%20%2B%2A%25%3C%3E[]\"&,;~%01%1F\x7F%80%FF"},
      // Parameter set.
      {"http://h/?=/ +*%<>[]\"&,;~\x01\x1F\x7F\x80\xFF",
       "http://h/?=/%20+%2A%25%3C%3E%5B%5D\"&,;~%01%1F\x7F\x80%FF"},
      // Second bytes from 0x40 to 0x7E stay; "ソ" keeps a raw backslash.
      {"http://h/ソ/表?ソ[", "http://h/%83\\/%95\\?%83\\%5B"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.url), c.encoded) << c.url;
}

TEST(UrlEncodeTest, EmptyHostRaises) {
  for (const char* url : {"http:///v/cache", "http:////server/share", "http://\\\\server\\share",
                          "http://:80/x", "http://user@/x", "http://"}) {
    try {
      UrlEncode(url);
      ADD_FAILURE() << url;
    } catch (const EIdURIException& e) {
      EXPECT_EQ(e.Message(), "Host field is empty") << url;
    }
  }
}

TEST(MozillaSurfaceImageTagTest, WritesAPercentEncodedFileUrl) {
  struct Case {
    std::string dir;
    int surface;
    std::string ghost;
    std::string tag;
  } cases[] = {
      {"C:\\Program Files\\viewer\\cache\\", 0, "さくら",
       "<img src=\"file:///C:/Program%20Files/viewer/cache/%82%B3%82%AD%82%E70.bmp\" alt=\"さくら0\">"},
      {"C:\\v\\cache\\", -1, "さくら", "<img src=\"file:///C:/v/cache/General-1.bmp\" alt=\"さくら-1\">"},
      {"C:\\v\\cache\\", -2, "a", "<img src=\"file:///C:/v/cache/a-2.bmp\" alt=\"a-2\">"},
      {"C:\\v#w\\cache\\", 0, "a", "<img src=\"file:///C:/v%23w/cache/a0.bmp\" alt=\"a0\">"},
      {"C:\\v\\cache\\", 0, "a#b", "<img src=\"file:///C:/v/cache/a\" alt=\"a#b0\">"},
      {"C:\\v\\cache\\", 0, "ソ", "<img src=\"file:///C:/v/cache/%83\\0.bmp\" alt=\"ソ0\">"},
      {"C:\\v\\cache\\", 0, "A\"B", "<img src=\"file:///C:/v/cache/A_double-c_B0.bmp\" alt=\"A&quot;B0\">"},
      // "=" in a ghost name starts the parameters, which keep "+".
      {"C:\\v\\cache\\", 0, "a+b=c+d", "<img src=\"file:///C:/v/cache/a%2Bb=c+d0.bmp\" alt=\"a+b=c+d0\">"},
      {"C:\\a%3Ab%2Fc\\", 0, "x", "<img src=\"file:///C:/a:b/c/x0.bmp\" alt=\"x0\">"},
      // A relative directory's first part takes the drive letter's place.
      {"cache\\", 0, "さくら", "<img src=\"file:///cache:/%82%B3%82%AD%82%E70.bmp\" alt=\"さくら0\">"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MozillaEdition().SurfaceImageTag(c.dir, c.surface, c.ghost), c.tag) << c.tag;
  }
}

TEST(MozillaSurfaceImageTagTest, DirectoryWithoutDriveOrHostRaises) {
  for (const char* dir : {"\\\\server\\share\\", "\\v\\cache\\"}) {
    try {
      MozillaEdition().SurfaceImageTag(dir, 0, "さくら");
      ADD_FAILURE() << dir;
    } catch (const EIdURIException& e) {
      EXPECT_EQ(e.Message(), "Host field is empty") << dir;
    }
  }
}

TEST(MozillaSurfaceImageTagTest, MainWindowUsesItsEdition) {
  TMainForm form("", MozillaEdition());
  form.FSurfaceCacheDir = "C:\\v\\cache\\";
  EXPECT_EQ(form.SurfaceImageTag(0, "a"), "<img src=\"file:///C:/v/cache/a0.bmp\" alt=\"a0\">");
  TScriptRenderer renderer = form.NewRenderer();
  const TPageTemplate pages(renderer, form.Edition, form.PageSettings());
  EXPECT_EQ(pages.Navigation("C:\\v\\long", 0).LinkPath(), "C:/v/long");
}

TEST(MozillaPlayUrlTest, WritesThePlainLinkPercentEncodedAndReadsItBack) {
  struct Case {
    std::string script;
    std::string link;
    std::string script_back;
  } cases[] = {
      {"\\h\\s0Hi\\e", "http://vivodediduzavedivi/%82%B3%82%AD%82%E7,%8EG%92k,/h/s0Hi/e,", "\\h\\s0Hi"},
      {"\\h\\s0#1\\e", "http://vivodediduzavedivi/%82%B3%82%AD%82%E7,%8EG%92k,/h/s0%231/e,", "\\h\\s0#1"},
      // What follows a "#" in the last piece does not come back.
      {"\\h\\s0Hi\\e#x", "http://vivodediduzavedivi/%82%B3%82%AD%82%E7,%8EG%92k,/h/s0Hi/e", "\\h\\s0Hi"},
      {"\\h\\s0a b+c\\e", "http://vivodediduzavedivi/%82%B3%82%AD%82%E7,%8EG%92k,/h/s0a%20b%2Bc/e,",
       "\\h\\s0a b+c"},
      {"\\h\\s0a?b[1]\\e", "http://vivodediduzavedivi/%82%B3%82%AD%82%E7,%8EG%92k,/h/s0a?b%5B1%5D/e,",
       "\\h\\s0a?b[1]"},
      // Unlike the plain link, an escaped "%" survives the way back.
      {"\\h\\s0100%\\e", "http://vivodediduzavedivi/%82%B3%82%AD%82%E7,%8EG%92k,/h/s0100%25/e,",
       "\\h\\s0100%"},
  };
  TMainForm form("", MozillaEdition());
  for (const auto& c : cases) {
    auto* record = new TMessageItem(&form);
    record->IfGhost = "さくら";
    record->Params.Add("Channel:雑談");
    record->ScriptText = c.script;
    EXPECT_EQ(form.BuildPlayUrl(*record), c.link) << c.script;
    TMessageItem* back = form.ParsePlayUrl(c.link);
    EXPECT_EQ(back->IfGhost, "さくら") << c.script;
    EXPECT_EQ(back->GetParameter("Channel"), "雑談") << c.script;
    EXPECT_EQ(back->ScriptText, c.script_back) << c.script;
  }
}

}  // namespace
}  // namespace sorvandel
