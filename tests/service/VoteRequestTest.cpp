#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "editions/Edition.h"
#include "platform/Exception.h"
#include "service/HttpError.h"
#include "service/ServiceHost.h"
#include "service/VoteRequest.h"
#include "support/FakePeers.h"
#include "support/PlainEdition.h"
#include "support/RecordingView.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {
namespace {

TEST(PercentEncodeTest, EncodesByteByByte) {
  struct Case {
    std::string text, encoded;
  } cases[] = {
      {"Command: voteMessage\r\n", "Command:%20voteMessage%0D%0A"},
      {"VoteType: Agree\r\n", "VoteType:%20Agree%0D%0A"},
      {"MID: 1234\r\n", "MID:%201234%0D%0A"},
      {"a+b#c%d[e]*<>", "a%2Bb%23c%25d%5Be%5D%2A%3C%3E"},
      {"&=?/:\\~!\"'(),;@^_`{|}", "&=?/:\\~!\"'(),;@^_`{|}"},
      {"過", "%89%DF"},
      {"ソ", "%83\\"},
      {std::string("\x00\x1F\x7F\x80\x81\xFF", 6), "%00%1F\x7F\x80%81%FF"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentEncode(c.text), c.encoded) << c.text;
}

TEST(VoteRequestTest, TheBodyIsTheFourLinesEncoded) {
  EXPECT_EQ(VoteRequestBody(VoteRequestLines("4711", "Vote", "ab+cd")),
            "Command:%20voteMessage%0D%0AVoteType:%20Vote%0D%0ALUID:%20ab%2Bcd%0D%0AMID:%204711%0D%0A");
}

TEST(VoteReplyTest, TheReplyDecidesTheBeepsAndBoxes) {
  const TNotice beep{TNotice::Beep, ""};
  auto show = [](const std::string& text) { return TNotice{TNotice::Message, text}; };
  struct Case {
    std::string reply;
    TNotices notices;
  } cases[] = {
      {"Result: Err\r\nExtraMessage: text\r\n",
       {beep, show("Nuveloサーバが次のエラーを返しました:\r\ntext")}},
      {"Result: Err\r\nExtraTip: tip\r\n",
       {beep, show("Nuveloサーバが何らかのエラーを返しました。"), show("tip")}},
      {"Result:Err\nExtraMessage:   投票済み\nExtraTip: 次は\n",
       {beep, show("Nuveloサーバが次のエラーを返しました:\r\n投票済み"), show("次は")}},
      {"Result: OK\r\nExtraTip: thanks\r\n", {show("thanks")}},
      {"Result: OK\r\n", {}},
      {"Result: err\r\nExtraMessage: text\r\n", {}},
      {"", {}},
      {"<html><body>Internal Server Error</body></html>", {}},
      // The first line with an equal key wins.
      {"Result: OK\r\nResult: Err\r\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(VoteReplyNotices(c.reply), c.notices) << c.reply;
}

TEST(VoteReplyTest, AFailedRequestBeepsTwiceAndShowsTwoBoxes) {
  EXPECT_EQ(VoteFailureNotices("HTTP/1.1 404 Not Found"),
            (TNotices{{TNotice::Beep, ""},
                      {TNotice::Beep, ""},
                      {TNotice::Message, "Nuveloサーバとの接続に失敗しました"},
                      {TNotice::Message, "Nuveloサーバとの接続に失敗しました\r\nHTTP/1.1 404 Not Found"}}));
}

TEST(ServiceHostTest, APortAfterTheHostIsUsedAndPort80IsTheDefault) {
  struct Case {
    const char* setting;
    const char* host;
    int port;
  } cases[] = {{"localhost", "localhost", 80},
               {"127.0.0.1:8080", "127.0.0.1", 8080},
               {"nuvelo.example:80", "nuvelo.example", 80},
               {"h:65535", "h", 65535},
               {"nuvelo-2.example_x", "nuvelo-2.example_x", 80},
               // A second byte 0x5C is part of its character, not a backslash.
               {"\x83\x5C.example:81", "\x83\x5C.example", 81}};
  for (const auto& c : cases) {
    TServiceAddress address = ParseServiceHost(c.setting);
    EXPECT_EQ(address.Host, c.host);
    EXPECT_EQ(address.Port, c.port);
  }
  for (const char* bad : {"", ":80", "host:", "host:0", "host:65536", "host:http", "host:8080:1", "host:+80"})
    EXPECT_THROW(ParseServiceHost(bad), EHttpError) << bad;
}

TEST(ServiceHostTest, AHostTextThatIsNoHostIsRefusedWithTheInvalidHostError) {
  const std::string bad[] = {"127.0.0.1 /x?y",
                             " localhost",
                             "localhost ",
                             "a b:80",
                             "host/x",
                             "host?x",
                             "host#x",
                             "user@host",
                             "host\\x",
                             "host%20",
                             "[::1]:80",
                             "a,b",
                             "a\tb",
                             "a\r\nHost: b",
                             "a\x01",
                             "a\x7F",
                             std::string("a\0b", 3),
                             "tail\x83",
                             "\x83\x22x",
                             "127.0.0.1/:80"};
  for (const std::string& setting : bad) {
    try {
      ParseServiceHost(setting);
      ADD_FAILURE() << setting << " passed";
    } catch (const EHttpError& e) {
      EXPECT_EQ(e.Message(), "Invalid service host \"" + setting + "\"");
    }
  }
}

// --- The main window's members, with the workers faked.

using test::PlainEdition;

using test::FakeWorkers;

struct MainFormVoteTest : ::testing::Test {
  MainFormVoteTest() : form("", edition) {
    form.View = &view;
    form.HttpWorkers = &workers;
    form.FLUID = "luid-1";
    form.FServiceHost = "127.0.0.1:8080";
  }
  PlainEdition edition;
  TMainForm form;
  test::RecordingView view;
  FakeWorkers workers;
};

TEST_F(MainFormVoteTest, SendVoteStartsOneWorkerWithTheEncodedRequest) {
  EXPECT_EQ(form.SendVote("4711", "Agree"), "");
  ASSERT_EQ(workers.started.size(), 1u);
  EXPECT_EQ(workers.started[0].host, "127.0.0.1:8080");
  EXPECT_EQ(workers.started[0].path, "/nuvelo2.cgi");
  EXPECT_EQ(workers.started[0].post_data,
            "Command:%20voteMessage%0D%0AVoteType:%20Agree%0D%0ALUID:%20luid-1%0D%0AMID:%204711%0D%0A");
  EXPECT_TRUE(view.calls.empty()) << "the success report is the caller's";
}

TEST_F(MainFormVoteTest, WithoutALuidNothingIsSent) {
  form.FLUID = "";
  EXPECT_EQ(form.SendVote("4711", "Vote"), "LUID設定しない人嫌いです");
  EXPECT_TRUE(workers.started.empty());
}

TEST_F(MainFormVoteTest, TheWorkersHandlersReportThroughTheView) {
  form.SendVote("1", "Vote");
  form.SendVote("2", "Vote");
  THttpDownload reply;
  reply.FResponse = "Result: Err\r\nExtraTip: tip\r\n";
  workers.started[0].on_complete(reply);
  THttpDownload failure;
  failure.FErrorMessage = "HTTP/1.1 500 Internal Server Error";
  workers.started[1].on_error(failure);
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{
                "beep",
                "message Nuveloサーバが何らかのエラーを返しました。",
                "message tip",
                "beep",
                "beep",
                "message Nuveloサーバとの接続に失敗しました",
                "message Nuveloサーバとの接続に失敗しました\r\nHTTP/1.1 500 Internal Server Error",
            }));
}

TEST(MainFormVoteLifetimeTest, AnOutcomeHandedOverAfterTheWindowHasGoneIsDropped) {
  test::PlainEdition edition;
  test::RecordingView view;
  FakeWorkers workers;
  auto form = std::make_unique<TMainForm>("", edition);
  form->View = &view;
  form->HttpWorkers = &workers;
  form->FLUID = "luid-1";
  form->SendVote("1", "Vote");
  form.reset();
  THttpDownload reply;
  reply.FResponse = "Result: Err\r\n";
  workers.started[0].on_complete(reply);
  workers.started[0].on_error(reply);
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(MainFormVoteTest, AWorkerThatCannotBeMadeForWantOfMemoryIsDroppedSilently) {
  workers.fail_with = [] { throw std::bad_alloc(); };
  EXPECT_EQ(form.SendVote("4711", "Vote"), "");
  EXPECT_TRUE(view.calls.empty());
  workers.fail_with = [] { throw Exception("Thread creation error: 8"); };
  EXPECT_THROW(form.SendVote("4711", "Vote"), Exception);
}

}  // namespace
}  // namespace sorvandel
