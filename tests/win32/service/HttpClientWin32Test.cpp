// The HTTP client against the stand-in service: the bytes on the wire, and
// every way a request fails.
#include <gtest/gtest.h>

#include "service/HttpClientWin32.h"
#include "service/HttpError.h"
#include "win32/service/StandInService.h"

namespace sorvandel {
namespace {

using test::StandInService;

TEST(HttpClientWin32Test, AGetSendsTheServicesHeadersAndGivesTheBodyUnchanged) {
  StandInService service("client-get");
  THttpClient client;
  const std::string body = client.Get(service.Host(), "/fetchlog.cgi?recent=60");
  EXPECT_EQ(body.substr(0, 24), "Result: OK\r\nCount: 2\r\n\r\n");
  EXPECT_NE(body.find("十一時半、100%です。"), std::string::npos);

  ASSERT_EQ(service.Requests().size(), 1u);
  const test::RecordedRequest r = service.Requests()[0];
  EXPECT_EQ(r.request_line, "GET /fetchlog.cgi?recent=60 HTTP/1.1");
  EXPECT_EQ(r.Header("Accept"), "text/html, */*");
  EXPECT_EQ(r.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
  EXPECT_EQ(r.Header("Host"), service.Host());
  for (const char* absent : {"Content-Type", "Cookie", "Authorization", "Proxy-Connection", "Referer"})
    EXPECT_FALSE(r.HasHeader(absent)) << absent;
  EXPECT_EQ(r.body, "");
}

TEST(HttpClientWin32Test, APostSendsExactlyItsBodyWithItsLengthAndNoContentType) {
  StandInService service("client-post", {"tip"});
  std::string data;
  for (int b = 0; b < 256; ++b) data += static_cast<char>(b);
  THttpClient client;
  EXPECT_EQ(client.Post(service.Host(), "/nuvelo2.cgi", data), "Result: OK\r\nExtraTip: また来てね\r\n");
  const test::RecordedRequest r = service.Requests().at(0);
  EXPECT_EQ(r.request_line, "POST /nuvelo2.cgi HTTP/1.1");
  EXPECT_EQ(r.Header("Content-Length"), "256");
  EXPECT_FALSE(r.HasHeader("Content-Type"));
  EXPECT_EQ(r.Header("Accept"), "text/html, */*");
  EXPECT_EQ(r.body, data);
}

TEST(HttpClientWin32Test, EveryStatusButSuccessRaisesWithTheStatusLine) {
  struct Case {
    const char* answer;
    int status;
    const char* message;
  } cases[] = {
      {"404", 404, "HTTP/1.1 404 Not Found"},
      {"500", 500, "HTTP/1.1 500 Internal Server Error"},
      {"redirect", 302, "HTTP/1.1 302 Found"},
  };
  StandInService service("client-status");
  std::size_t requests = 0;
  for (const auto& c : cases) {
    service.SetAnswer(c.answer);
    try {
      THttpClient().Get(service.Host(), "/fetchlog.cgi?recent=60");
      ADD_FAILURE() << c.answer << " did not raise";
    } catch (const EHttpProtocolError& e) {
      EXPECT_EQ(e.StatusCode, c.status);
      EXPECT_EQ(e.Message(), c.message);
    }
    // A redirect is not followed: one request each.
    EXPECT_EQ(service.Requests().size(), ++requests) << c.answer;
  }
}

TEST(HttpClientWin32Test, AnEmptyBodyIsAnEmptyReply) {
  StandInService service("client-empty", {"empty"});
  EXPECT_EQ(THttpClient().Post(service.Host(), "/nuvelo2.cgi", "x"), "");
}

TEST(HttpClientWin32Test, ARefusedConnectionNamesTheHostAndTheCause) {
  StandInService nobody("client-refused", {"normal", 0, true});
  try {
    THttpClient().Get(nobody.Host(), "/fetchlog.cgi?recent=60");
    FAIL() << "no error";
  } catch (const EHttpProtocolError&) {
    FAIL() << "a refused connection has no status";
  } catch (const EHttpError& e) {
    EXPECT_NE(e.Message().find(nobody.Host()), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("refused"), std::string::npos) << e.Message();
  }
}

TEST(HttpClientWin32Test, AServerThatNeverAnswersTimesOutWithinTheReceiveLimit) {
  StandInService service("client-silent", {"silent"});
  THttpClient client;
  client.Timeouts = {2000, 2000, 2000};
  const ULONGLONG start = GetTickCount64();
  try {
    client.Get(service.Host(), "/fetchlog.cgi?recent=60");
    FAIL() << "no error";
  } catch (const EHttpError& e) {
    EXPECT_NE(e.Message().find("timed out"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find(service.Host()), std::string::npos) << e.Message();
  }
  EXPECT_LT(GetTickCount64() - start, 15000u);
  EXPECT_EQ(service.Requests().size(), 1u);
}

TEST(HttpClientWin32Test, WithoutAPortTheRequestGoesToPort80) {
  StandInService service("client-port80", {"normal", 80});
  ASSERT_EQ(service.Port(), 80);
  EXPECT_EQ(service.Host(), service.Address());
  THttpClient().Get(service.Host(), "/fetchlog.cgi?recent=1");
  ASSERT_EQ(service.Requests().size(), 1u);
  EXPECT_EQ(service.Requests()[0].Header("Host"), service.Address());
}

TEST(HttpClientWin32Test, AnUnusableServiceHostRaisesBeforeAnythingIsSent) {
  EXPECT_THROW(THttpClient().Get("127.0.0.1:http", "/fetchlog.cgi?recent=60"), EHttpError);
}

}  // namespace
}  // namespace sorvandel
