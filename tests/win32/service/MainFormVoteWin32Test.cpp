// The main window's vote and agree requests end to end: real workers against
// the stand-in service, the reports recorded by the view.
#include <gtest/gtest.h>

#include <memory>

#include "editions/Edition.h"
#include "platform/MainThreadWin32.h"
#include "service/HttpThreadWin32.h"
#include "support/PlainEdition.h"
#include "support/RecordingView.h"
#include "viewer/MainFormUnit.h"
#include "win32/platform/PumpWin32.h"
#include "win32/service/StandInService.h"

namespace sorvandel {
namespace {

using test::PumpUntil;
using test::StandInService;

using test::PlainEdition;

// The real workers, counting the handlers that have returned, so that a
// test knows when a reply that reports nothing has been handled.
class CountingWorkers : public IHttpWorkers {
 public:
  // Start wraps both callbacks the same way, so a success and a failure each add one to handled. A
  // reply that reports nothing to the view still moves the count, and Window::Vote waits on that
  // count.
  void Start(const std::string& host, const std::string& path, const std::string& post_data,
             THttpDownloadEvent on_complete, THttpDownloadEvent on_error) override {
    auto wrap = [this](THttpDownloadEvent handler) {
      return [this, handler](const THttpDownload& sender) {
        // The flag is an AND that sticks: if any handler in the test runs off the main thread, it
        // stays false from then on.
        on_main_thread = on_main_thread && IsMainThread();
        handler(sender);
        // The count goes up only after the handler returns. A waiter that sees the new count can
        // rely on every view call from that handler being recorded already.
        ++handled;
      };
    };
    real.Start(host, path, post_data, wrap(on_complete), wrap(on_error));
  }
  THttpWorkersWin32 real;
  int handled = 0;
  bool on_main_thread = true;
};

struct Window {
  // edition is declared before form, so it already exists when form's constructor receives it.
  // view and workers are built later, but the body runs after every member exists, so storing
  // their addresses there is fine.
  explicit Window(const std::string& host) : form("", edition) {
    form.View = &view;
    form.HttpWorkers = &workers;
    form.FServiceHost = host;
    // This LUID holds '+' and '#'. The first test checks that the vote body encodes them as %2B
    // and %23.
    form.FLUID = "ab+cd#1";
  }
  // Sends one vote and waits until its handler has returned.
  std::vector<std::string> Vote(const std::string& mid, const std::string& type) {
    // Clearing the view keeps the returned list to this vote alone. Taking the count before
    // sending stops an earlier reply from ending the wait.
    view.calls.clear();
    const int before = workers.handled;
    EXPECT_EQ(form.SendVote(mid, type), "");
    // PumpUntil keeps serving messages so the workers' synchronised calls can run. After its 30 s
    // default the EXPECT fails, but the calls recorded so far are still returned.
    EXPECT_TRUE(PumpUntil([&] { return workers.handled > before; }));
    return view.calls;
  }
  PlainEdition edition;
  TMainForm form;
  test::RecordingView view;
  CountingWorkers workers;
};

// Checks the request on the wire. It is a POST with the body percent-encoded (spaces, CR LF, '+'
// and '#' escaped), no Content-Type header, and Host equal to service.Host().
TEST(MainFormVoteWin32Test, AVoteCarriesTheLuidToTheVoteCgi) {
  StandInService service("vote-wire");
  Window window(service.Host());
  EXPECT_EQ(window.Vote("4711", "Agree"), (std::vector<std::string>{"message Agree 4711 を受け付けました"}));
  EXPECT_TRUE(window.workers.on_main_thread);
  const test::RecordedRequest request = service.Requests().at(0);
  EXPECT_EQ(request.request_line, "POST /nuvelo2.cgi HTTP/1.1");
  EXPECT_EQ(request.body,
            "Command:%20voteMessage%0D%0AVoteType:%20Agree%0D%0ALUID:%20ab%2Bcd%231%0D%0AMID:%204711%0D%0A");
  EXPECT_EQ(request.decoded, "Command: voteMessage\r\nVoteType: Agree\r\nLUID: ab+cd#1\r\nMID: 4711\r\n");
  // Content-Length counts the encoded body as sent, not the decoded text.
  EXPECT_EQ(request.Header("Content-Length"), std::to_string(request.body.size()));
  EXPECT_FALSE(request.HasHeader("Content-Type"));
  EXPECT_EQ(request.Header("Accept"), "text/html, */*");
  EXPECT_EQ(request.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
  EXPECT_EQ(request.Header("Host"), service.Host());
}

// Each answer name picks a reply from the server script. Server errors beep once. Transport
// failures beep twice and show the short message, then the message with the status line added.
TEST(MainFormVoteWin32Test, EachReplyGivesItsBeepsAndMessages) {
  StandInService service("vote-replies");
  Window window(service.Host());
  const std::string failed = "message Nuveloサーバとの接続に失敗しました";
  struct Case {
    const char* answer;
    std::vector<std::string> calls;
  } cases[] = {
      {"tip", {"message また来てね"}},
      {"err-message", {"beep", "message Nuveloサーバが次のエラーを返しました:\r\n既に投票済みです"}},
      {"err", {"beep", "message Nuveloサーバが何らかのエラーを返しました。"}},
      {"err-tip", {"beep", "message Nuveloサーバが何らかのエラーを返しました。", "message また来てね"}},
      {"html", {}},
      {"empty", {}},
      {"404", {"beep", "beep", failed, failed + "\r\nHTTP/1.1 404 Not Found"}},
      {"500", {"beep", "beep", failed, failed + "\r\nHTTP/1.1 500 Internal Server Error"}},
      {"redirect", {"beep", "beep", failed, failed + "\r\nHTTP/1.1 302 Found"}},
  };
  // One Window serves every case in turn. Vote clears the view first, so each case's calls stand
  // alone.
  for (const auto& c : cases) {
    service.SetAnswer(c.answer);
    EXPECT_EQ(window.Vote("4711", "Vote"), c.calls) << c.answer;
  }
  // Exactly one recorded request per case shows that no case was retried and the 302 was not
  // followed.
  EXPECT_EQ(service.Requests().size(), std::size(cases)) << "nothing retried, no redirect followed";
}

TEST(MainFormVoteWin32Test, AReplyCutShortGetsTheFailureBoxesAndNotItsTip) {
  StandInService service("vote-cut");
  Window window(service.Host());
  const std::string failed = "message Nuveloサーバとの接続に失敗しました";
  for (const char* answer : {"cut", "huge-length"}) {
    service.SetAnswer(answer);
    const std::vector<std::string> calls = window.Vote("4711", "Vote");
    ASSERT_EQ(calls.size(), 4u) << answer;
    EXPECT_EQ(calls[0], "beep");
    EXPECT_EQ(calls[1], "beep");
    EXPECT_EQ(calls[2], failed);
    // rfind from position 0 tests only a prefix. The byte count that follows "ended after" is not
    // checked.
    EXPECT_EQ(
        calls[3].rfind(failed + "\r\nRequest to " + service.Host() + " failed: the reply ended after ", 0),
        0u)
        << calls[3];
  }
}

TEST(MainFormVoteWin32Test, AnUnreachableServiceIsReportedWithTheHostAndTheCause) {
  // closed=true leaves the port bound but not listening, so the connection is refused.
  StandInService nobody("vote-refused", {"normal", 0, true});
  Window window(nobody.Host());
  const std::vector<std::string> calls = window.Vote("4711", "Vote");
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], "beep");
  EXPECT_EQ(calls[1], "beep");
  EXPECT_EQ(calls[2], "message Nuveloサーバとの接続に失敗しました");
  EXPECT_EQ(calls[3].rfind("message Nuveloサーバとの接続に失敗しました\r\nRequest to " + nobody.Host(), 0),
            0u)
      << calls[3];
  EXPECT_NE(calls[3].find("refused"), std::string::npos) << calls[3];
}

}  // namespace
}  // namespace sorvandel
