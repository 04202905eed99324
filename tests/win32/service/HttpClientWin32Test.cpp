// The HTTP client against the stand-in service: the bytes on the wire, and
// every way a request fails.
#include <gtest/gtest.h>

#include <vector>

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

// Wine's WinHTTP ends a chunked body quietly when the connection closes
// before the last chunk; Windows reports it as a failed read.
bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

TEST(HttpClientWin32Test, AReplyCutShortIsAFailureAndAWholeChunkedOneIsNot) {
  StandInService service("client-cut");
  const std::string path = "/fetchlog.cgi?recent=600";
  const std::string whole = THttpClient().Get(service.Host(), path);
  ASSERT_GT(whole.size(), 200u);
  struct Case {
    const char* answer;
    std::string message;
  } cases[] = {
      {"cut", "the reply ended after " + std::to_string(whole.size() / 2) + " of its " +
                  std::to_string(whole.size()) + " bytes"},
      {"huge-length", "the reply ended after " + std::to_string(whole.size()) + " of its 99999999999 bytes"},
      {"chunked-cut", ""},
  };
  for (const auto& c : cases) {
    service.SetAnswer(c.answer);
    if (c.message.empty() && UnderWine()) continue;
    try {
      THttpClient().Get(service.Host(), path);
      ADD_FAILURE() << c.answer << " was taken whole";
    } catch (const EHttpProtocolError&) {
      ADD_FAILURE() << c.answer << ": a cut reply has no status of its own";
    } catch (const EHttpError& e) {
      EXPECT_EQ(e.Message().rfind("Request to " + service.Host() + " failed: " + c.message, 0), 0u)
          << e.Message();
    }
  }
  service.SetAnswer("chunked");
  EXPECT_EQ(THttpClient().Get(service.Host(), path), whole);
}

TEST(HttpClientWin32Test, NoMoreThanTheDeclaredLengthIsTakenAndALengthThatIsNoByteCountIsRefused) {
  StandInService service("client-length");
  const std::string path = "/fetchlog.cgi?recent=600";
  const std::string whole = THttpClient().Get(service.Host(), path);
  ASSERT_GT(whole.size(), 200u);
  const std::string size = std::to_string(whole.size()), half = std::to_string(whole.size() / 2);
  const std::string zeros(20, '0');
  const std::string unreadable = "the reply could not be read: its Content-Length is not a valid byte count";
  // "length TEXT" sends the whole body under "Content-Length: TEXT", then
  // closes; "length-cut TEXT" only its first half.
  struct Case {
    std::string answer;
    std::string body;   // what the request gives, when it succeeds
    std::string error;  // else the cause its error names
  } cases[] = {
      {"length 12", whole.substr(0, 12), ""},
      {"length 0", "", ""},
      {"length 000" + size, whole, ""},
      {"length " + zeros + "12", whole.substr(0, 12), ""},
      {"length-cut " + zeros + size, "", "the reply ended after " + half + " of its " + size + " bytes"},
      {"length \t 12 \t", whole.substr(0, 12), ""},
      {"length 18446744073709551615", "",
       "the reply ended after " + size + " of its 18446744073709551615 bytes"},
      {"length-cut +" + size, "", unreadable},
      {"length -1", "", unreadable},
      {"length " + size + "x", "", unreadable},
      {"length 5 000", "", unreadable},
      {"length 0x10", "", unreadable},
      {"length 100000000000000000000", "", unreadable},
      {"length 18446744073709551616", "", unreadable},
      {"length ", "", unreadable},
      {"length 12\r\nContent-Length: " + size, "", unreadable},
  };
  for (const auto& c : cases) {
    service.SetAnswer(c.answer);
    try {
      const std::string body = THttpClient().Get(service.Host(), path);
      EXPECT_TRUE(c.error.empty()) << c.answer << ": taken, " << body.size() << " bytes";
      EXPECT_EQ(body, c.body) << c.answer;
    } catch (const EHttpProtocolError&) {
      ADD_FAILURE() << c.answer << ": a reply that cannot be read has no status of its own";
    } catch (const EHttpError& e) {
      EXPECT_EQ(e.Message(), c.error.empty() ? "" : "Request to " + service.Host() + " failed: " + c.error)
          << c.answer;
    }
  }
}

TEST(HttpClientWin32Test, TheDeadlineEndsATrickleThatNoStepLimitCatches) {
  StandInService service("client-trickle", {"trickle"});
  THttpClient client;
  client.Timeouts = {60000, 60000, 60000};
  client.Deadline = 1500;
  const ULONGLONG start = GetTickCount64();
  try {
    client.Get(service.Host(), "/fetchlog.cgi?recent=60");
    FAIL() << "no error";
  } catch (const EHttpError& e) {
    EXPECT_EQ(e.Message(), "Request to " + service.Host() + " failed: the request timed out (error 12002)");
  }
  const ULONGLONG took = GetTickCount64() - start;
  EXPECT_GE(took, 1400u);
  EXPECT_LT(took, 10000u);
}

TEST(HttpClientWin32Test, WithADeadlineTheReplyAndItsWorkEventsComeAsWithout) {
  StandInService service("client-deadline", {"big"});
  THttpClient client;
  client.Deadline = 30000;
  const DWORD caller = GetCurrentThreadId();
  std::vector<std::int64_t> read;
  bool on_caller = true;
  client.OnWork = [&](TWorkMode mode, std::int64_t count) {
    on_caller = on_caller && GetCurrentThreadId() == caller;
    if (mode == wmRead) read.push_back(count);
  };
  EXPECT_EQ(client.Get(service.Host(), "/fetchlog.cgi?recent=60").size(), 5000u);
  EXPECT_TRUE(on_caller);
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read.back(), 5000);
  // Failures pass through as they are.
  service.SetAnswer("404");
  EXPECT_THROW(client.Get(service.Host(), "/fetchlog.cgi?recent=60"), EHttpProtocolError);
}

TEST(HttpClientWin32Test, AReplyWithHugeHeadersIsRefused) {
  StandInService service("client-headers", {"huge-header"});
  try {
    THttpClient().Get(service.Host(), "/fetchlog.cgi?recent=60");
    FAIL() << "no error";
  } catch (const EHttpError& e) {
    EXPECT_EQ(e.Message(), "Request to " + service.Host() +
                               " failed: the server's reply headers are too large (error 12182)");
  }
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
