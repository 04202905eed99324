#include <gtest/gtest.h>

#include "editions/Edition.h"
#include "platform/Exception.h"
#include "platform/StringList.h"
#include "platform/Url.h"
#include "service/HttpDownload.h"
#include "support/FakePeers.h"
#include "support/RecordingView.h"
#include "support/TestPaths.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {
namespace {

const char kPlayDisabled[] = "message 再生機能は無効です。設定ダイアログで再生機能を有効にしてください。";

// Records each vote or agree request as "send <type> <mid>", read back from
// the encoded body it carries.
class RecordingWorkers : public IHttpWorkers {
 public:
  explicit RecordingWorkers(std::vector<std::string>& calls) : calls_(calls) {}
  void Start(const std::string&, const std::string&, const std::string& post_data, THttpDownloadEvent,
             THttpDownloadEvent) override {
    if (fail_with) fail_with();
    TStringList lines;
    lines.SetText(UrlDecode(post_data));
    std::string type, mid;
    for (const std::string& line : lines.Lines()) {
      if (line.rfind("VoteType: ", 0) == 0) type = line.substr(10);
      if (line.rfind("MID: ", 0) == 0) mid = line.substr(5);
    }
    calls_.push_back("send " + type + " " + mid);
  }
  std::function<void()> fail_with;

 private:
  std::vector<std::string>& calls_;
};

class NavigationDispatchTest : public ::testing::Test {
 protected:
  // A directory of each test's own: the tests run side by side.
  NavigationDispatchTest()
      : form(test::ScratchDir(std::string("dispatch-") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name()),
             InternetExplorerEdition()) {
    form.View = &view;
    form.HttpWorkers = &workers;
    form.FLUID = "luid";
  }
  // Whether the navigation goes on.
  bool Navigate(const std::string& url) {
    bool cancel = false;
    form.MozillaBrowserBeforeNavigate2(url, cancel);
    return !cancel;
  }
  std::string PlayUrl(const std::string& script) {
    TMessageItem record(nullptr);
    record.IfGhost = "さくら";
    record.Params.Add("Channel:ch");
    record.ScriptText = script;
    return form.BuildPlayUrl(record);
  }

  test::RecordingView view;
  RecordingWorkers workers{view.calls};
  TMainForm form;
};

TEST_F(NavigationDispatchTest, VoteAndAgreeLinksStartARequestAndAreCancelled) {
  const struct {
    std::string url;
    std::vector<std::string> calls;
  } cases[] = {
      // The control appends a "/" after the host part; without it the same.
      {"http://vote.4711/", {"send Vote 4711", "status 投票しました:4711", "beep"}},
      {"http://vote.4711", {"send Vote 4711", "status 投票しました:4711", "beep"}},
      {"http://agree.4711/", {"send Agree 4711", "status 同意しました4711", "beep"}},
      {"http://agree.4711", {"send Agree 4711", "status 同意しました4711", "beep"}},
      // Vote is tried first; only the first prefix and the first "/" go.
      {"http://agree.1/http://vote.2/",
       {"send Vote http:/agree.1/2/", "status 投票しました:http:/agree.1/2/", "beep"}},
  };
  for (const auto& c : cases) {
    view.calls.clear();
    EXPECT_FALSE(Navigate(c.url)) << c.url;
    EXPECT_EQ(view.calls, c.calls) << c.url;
  }
}

TEST_F(NavigationDispatchTest, ARefusedVoteShowsItsTextAndLeavesTheStatus) {
  form.FLUID = "";
  view.status = "before";
  EXPECT_FALSE(Navigate("http://vote.4711/"));
  EXPECT_EQ(view.calls, (std::vector<std::string>{"message LUID設定しない人嫌いです"}));
  EXPECT_EQ(view.status, "before");
}

TEST_F(NavigationDispatchTest, AnErrorInsideAVoteIsShownAndTheLinkStaysCancelled) {
  workers.fail_with = [] { throw Exception("boom"); };
  EXPECT_FALSE(Navigate("http://agree.4711/"));
  EXPECT_EQ(view.calls, std::vector<std::string>{"error boom"});
}

TEST_F(NavigationDispatchTest, APlayLinkWithPlaybackDisabledIsRefusedWithAMessage) {
  auto sender = std::make_unique<test::FakeSender>(view.calls);
  form.FDirectSSTP = std::move(sender);
  view.calls.clear();
  EXPECT_FALSE(Navigate(PlayUrl("\\h\\s[0]hi\\e")));
  EXPECT_EQ(view.calls, std::vector<std::string>{kPlayDisabled});
}

TEST_F(NavigationDispatchTest, APlayLinkQueuesOneNewRecordPerClick) {
  auto sender = std::make_unique<test::FakeSender>(view.calls);
  test::FakeSender* s = sender.get();
  form.FDirectSSTP = std::move(sender);
  form.FPlayEnabled = true;
  const std::string url = PlayUrl("\\h\\s[0]hi");
  EXPECT_FALSE(Navigate(url));
  EXPECT_FALSE(Navigate(url));
  ASSERT_EQ(s->queued.size(), 2u);
  EXPECT_NE(s->queued[0], s->queued[1]);
  EXPECT_EQ(s->queued[0]->ScriptText, form.ParsePlayUrl(url)->ScriptText);
  EXPECT_EQ(s->queued[0]->IfGhost, "さくら");
  EXPECT_EQ(s->queued[0]->Owner(), &form);
}

TEST_F(NavigationDispatchTest, APlayLinkWithoutASenderIsCancelledAndParsesNothing) {
  form.FPlayEnabled = true;
  const int records = form.ComponentCount();
  EXPECT_FALSE(Navigate(PlayUrl("\\h\\s[0]hi\\e")));
  EXPECT_TRUE(view.calls.empty());
  EXPECT_EQ(form.ComponentCount(), records);
}

TEST_F(NavigationDispatchTest, OutsideAddressesGoToTheShellAndPagesLoad) {
  const struct {
    const char* url;
    bool goes_on;
  } cases[] = {
      {"C:\\v\\long0.html", true},
      {"file:///C:\\v\\long2.html", true},
      {"file:///C:/v/long1.html", true},
      {"http://127.0.0.1/belonging/page.html", true},  // "long" anywhere loads
      {"http://127.0.0.1/dir/page.html", false},
      {"https://127.0.0.1/", false},
      {"http://127.0.0.1/LONG", false},  // same case only
  };
  for (const auto& c : cases) {
    view.calls.clear();
    EXPECT_EQ(Navigate(c.url), c.goes_on) << c.url;
    EXPECT_EQ(view.calls, c.goes_on ? std::vector<std::string>{}
                                    : std::vector<std::string>{std::string("shell link ") + c.url})
        << c.url;
  }
}

}  // namespace
}  // namespace sorvandel
