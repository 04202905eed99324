// The HTTP worker against the stand-in service: one request on its own
// thread, its handlers on the main thread, then it frees itself.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

#include "platform/MainThreadWin32.h"
#include "platform/MessageBoxWin32.h"
#include "service/HttpError.h"
#include "service/HttpThreadWin32.h"
#include "win32/platform/PumpWin32.h"
#include "win32/service/StandInService.h"

namespace sorvandel {
namespace {

using test::PumpFor;
using test::PumpUntil;
using test::StandInService;

// A worker that tells when it has been freed.
class ObservedWorker : public THTTPDownloadThread {
 public:
  ObservedWorker(const std::string& host, const std::string& path, const std::string& post_data,
                 std::atomic<bool>& freed)
      : THTTPDownloadThread(host, path, post_data), freed_(freed) {}
  ~ObservedWorker() override { freed_ = true; }

 private:
  std::atomic<bool>& freed_;
};

struct Outcome {
  int completed = 0, failed = 0;
  bool on_main_thread = true;
  std::string response, error;
};

void Observe(THTTPDownloadThread& worker, Outcome& outcome) {
  worker.SetOnComplete([&outcome](THTTPDownloadThread& sender) {
    ++outcome.completed;
    outcome.on_main_thread = outcome.on_main_thread && IsMainThread();
    outcome.response = sender.FResponse;
  });
  worker.SetOnError([&outcome](THTTPDownloadThread& sender) {
    ++outcome.failed;
    outcome.on_main_thread = outcome.on_main_thread && IsMainThread();
    outcome.error = sender.FErrorMessage;
  });
}

// Runs a worker that does not free itself to its end; its handlers run
// while the main thread waits.
void RunToEnd(THTTPDownloadThread& worker) {
  worker.Resume();
  worker.WaitFor();
}

TEST(HttpThreadWin32Test, AGetRunsOnCompleteOnTheMainThreadAndThenTheWorkerFreesItself) {
  StandInService service("thread-get");
  std::atomic<bool> freed{false};
  Outcome outcome;
  bool freed_during_handler = true;
  auto* worker = new ObservedWorker(service.Host(), "/fetchlog.cgi?recent=60", "", freed);
  worker->SetOnError([&outcome](THTTPDownloadThread&) { ++outcome.failed; });
  auto record = [&outcome, &freed, &freed_during_handler](THTTPDownloadThread& sender) {
    freed_during_handler = freed;
    outcome.response = sender.FResponse;
    ++outcome.completed;
    outcome.on_main_thread = IsMainThread();
  };
  worker->SetOnComplete(record);
  worker->FreeOnTerminate = true;
  worker->Resume();
  ASSERT_TRUE(PumpUntil([&] { return freed.load(); }));
  EXPECT_EQ(outcome.completed, 1);
  EXPECT_EQ(outcome.failed, 0);
  EXPECT_TRUE(outcome.on_main_thread);
  EXPECT_FALSE(freed_during_handler);
  EXPECT_EQ(outcome.response.rfind("Result: OK\r\nCount: 2\r\n", 0), 0u);
  const test::RecordedRequest request = service.Requests().at(0);
  EXPECT_EQ(request.request_line, "GET /fetchlog.cgi?recent=60 HTTP/1.1");
  EXPECT_EQ(request.Header("Accept"), "text/html, */*");
  EXPECT_EQ(request.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
}

TEST(HttpThreadWin32Test, TheStarterPostsExactlyThePostDataAndReportsOnTheMainThread) {
  StandInService service("thread-post", {"tip"});
  THttpWorkersWin32 workers;
  Outcome outcome;
  workers.Start(
      service.Host(), "/nuvelo2.cgi", "a=b&c%20d+[e]",
      [&outcome](const THttpDownload& sender) {
        ++outcome.completed;
        outcome.on_main_thread = IsMainThread();
        outcome.response = sender.FResponse;
      },
      [&outcome](const THttpDownload&) { ++outcome.failed; });
  ASSERT_TRUE(PumpUntil([&] { return outcome.completed + outcome.failed > 0; }));
  EXPECT_EQ(outcome.completed, 1);
  EXPECT_TRUE(outcome.on_main_thread);
  EXPECT_EQ(outcome.response, "Result: OK\r\nExtraTip: また来てね\r\n");
  const test::RecordedRequest request = service.Requests().at(0);
  EXPECT_EQ(request.request_line, "POST /nuvelo2.cgi HTTP/1.1");
  EXPECT_EQ(request.body, "a=b&c%20d+[e]");
  EXPECT_EQ(request.Header("Content-Length"), "13");
  EXPECT_FALSE(request.HasHeader("Content-Type"));
}

TEST(HttpThreadWin32Test, EveryHttpFailureRunsOnErrorWithTheMessageAndNotOnComplete) {
  StandInService service("thread-fail");
  StandInService nobody("thread-refused", {"normal", 0, true});
  struct Case {
    const char* answer;
    std::string host;
    std::string message_part;
  } cases[] = {
      {"404", service.Host(), "HTTP/1.1 404 Not Found"},
      {"500", service.Host(), "HTTP/1.1 500 Internal Server Error"},
      {"redirect", service.Host(), "HTTP/1.1 302 Found"},
      {"cut", service.Host(), "the reply ended after"},
      {"huge-length", service.Host(), "the reply ended after"},
      {"normal", nobody.Host(), nobody.Host()},
  };
  for (const auto& c : cases) {
    service.SetAnswer(c.answer);
    THTTPDownloadThread worker(c.host, "/nuvelo2.cgi", "x");
    Outcome outcome;
    Observe(worker, outcome);
    RunToEnd(worker);
    EXPECT_EQ(outcome.completed, 0) << c.answer;
    EXPECT_EQ(outcome.failed, 1) << c.answer;
    EXPECT_TRUE(outcome.on_main_thread);
    EXPECT_NE(outcome.error.find(c.message_part), std::string::npos) << outcome.error;
    EXPECT_EQ(worker.FErrorMessage, outcome.error);
  }
  EXPECT_EQ(service.Requests().size(), 5u) << "the redirect was not followed";
}

TEST(HttpThreadWin32Test, ASuccessWithoutOnCompleteIsKeptAndAnEmptyBodyStillCompletes) {
  StandInService service("thread-quiet", {"tip"});
  THTTPDownloadThread quiet(service.Host(), "/nuvelo2.cgi", "x");
  RunToEnd(quiet);
  EXPECT_EQ(quiet.FResponse, "Result: OK\r\nExtraTip: また来てね\r\n");
  EXPECT_EQ(quiet.FErrorMessage, "");
  EXPECT_FALSE(quiet.FatalException());

  service.SetAnswer("empty");
  THTTPDownloadThread empty(service.Host(), "/nuvelo2.cgi", "x");
  Outcome outcome;
  Observe(empty, outcome);
  outcome.response = "not yet";
  RunToEnd(empty);
  EXPECT_EQ(outcome.completed, 1);
  EXPECT_EQ(outcome.response, "");
}

TEST(HttpThreadWin32Test, ProgressIsReportedWhenTheReceivedCountEntersAnotherBlock) {
  THTTPDownloadThread worker("127.0.0.1", "/", "");
  std::vector<std::int32_t> reported;
  worker.SetOnProgress(
      [&reported](THTTPDownloadThread&, std::int32_t position) { reported.push_back(position); });
  for (std::int32_t count : {500, 1000, 1500, 2100, 5000}) worker.HttpWork(wmRead, count);
  EXPECT_EQ(reported, (std::vector<std::int32_t>{1500, 2100, 5000}));
  // Sending does not move the position.
  worker.HttpWork(wmWrite, 9000);
  EXPECT_EQ(worker.FPosition, 5000);
  EXPECT_EQ(reported.size(), 3u);
  // Without a handler the position still moves on.
  THTTPDownloadThread unwatched("127.0.0.1", "/", "");
  unwatched.HttpWork(wmRead, 3000);
  EXPECT_EQ(unwatched.FLastPosition, 3000);
}

TEST(HttpThreadWin32Test, ALargeReplyReportsItsProgressOnTheMainThread) {
  StandInService service("thread-progress", {"big"});
  THTTPDownloadThread worker(service.Host(), "/fetchlog.cgi?recent=60", "");
  std::vector<std::int32_t> reported;
  bool on_main_thread = true;
  worker.SetOnProgress([&](THTTPDownloadThread&, std::int32_t position) {
    reported.push_back(position);
    on_main_thread = on_main_thread && IsMainThread();
  });
  RunToEnd(worker);
  ASSERT_FALSE(reported.empty());
  EXPECT_TRUE(on_main_thread);
  EXPECT_EQ(reported.back(), 5000);
  for (std::size_t i = 1; i < reported.size(); ++i) EXPECT_LT(reported[i - 1] / 1024, reported[i] / 1024);
  EXPECT_EQ(worker.FResponse.size(), 5000u);
}

TEST(HttpThreadWin32Test, AnHttpErrorFromOnCompleteGoesToOnErrorAndAnyOtherEndsTheWorkerSilently) {
  StandInService service("thread-raise", {"tip"});
  THTTPDownloadThread http_error(service.Host(), "/nuvelo2.cgi", "x");
  Outcome outcome;
  Observe(http_error, outcome);
  http_error.SetOnComplete([](THTTPDownloadThread&) { throw EHttpError("raised by the handler"); });
  RunToEnd(http_error);
  EXPECT_EQ(outcome.failed, 1);
  EXPECT_EQ(outcome.error, "raised by the handler");
  EXPECT_FALSE(http_error.FatalException());

  THTTPDownloadThread other(service.Host(), "/nuvelo2.cgi", "x");
  Outcome silent;
  Observe(other, silent);
  other.SetOnComplete([](THTTPDownloadThread&) { throw std::runtime_error("not an HTTP error"); });
  RunToEnd(other);
  EXPECT_EQ(silent.failed, 0);
  EXPECT_TRUE(other.FatalException());
}

TEST(HttpThreadWin32Test, OneWorkersHandlerRunsWhileAMessageBoxOfAnothersIsOpen) {
  StandInService service("thread-box", {"tip"});
  THttpWorkersWin32 workers;
  std::vector<std::string> log;
  auto second = [&log](const THttpDownload&) {
    HWND box = test::VisibleBoxOfThread(GetCurrentThreadId());
    log.push_back(std::string("second handler, ") + (IsMainThread() ? "main thread" : "other thread") +
                  (box != nullptr ? ", box open" : ", no box"));
    if (box != nullptr) PostMessageW(box, WM_COMMAND, IDOK, 0);
  };
  auto first = [&](const THttpDownload&) {
    log.push_back("first handler begins");
    workers.Start(service.Host(), "/nuvelo2.cgi", "second", second, nullptr);
    ShowMessageBox("the first handler's box");
    log.push_back("first handler ends");
  };
  workers.Start(service.Host(), "/nuvelo2.cgi", "first", first, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return log.size() >= 3; }));
  EXPECT_EQ(log, (std::vector<std::string>{"first handler begins", "second handler, main thread, box open",
                                           "first handler ends"}));
}

TEST(HttpThreadWin32Test, AServerThatNeverAnswersKeepsOnlyTheWorkerWaiting) {
  StandInService service("thread-silent", {"silent"});
  auto outcome = std::make_shared<Outcome>();
  THttpWorkersWin32 workers;
  workers.Start(
      service.Host(), "/nuvelo2.cgi", "x", [outcome](const THttpDownload&) { ++outcome->completed; },
      [outcome](const THttpDownload& sender) {
        ++outcome->failed;
        outcome->error = sender.FErrorMessage;
      });
  ASSERT_TRUE(service.WaitForRequests(1));
  // The main thread goes on serving its messages meanwhile.
  bool task_ran = false;
  PostToMainThread([&task_ran] { task_ran = true; });
  PumpFor(3000);
  EXPECT_TRUE(task_ran);
  EXPECT_EQ(outcome->completed + outcome->failed, 0) << outcome->error;
  // Once the server goes, its connection closes and the worker fails.
  service.Stop();
  ASSERT_TRUE(PumpUntil([&] { return outcome->failed > 0; }));
  EXPECT_NE(outcome->error.find(service.Host()), std::string::npos) << outcome->error;
}

TEST(HttpThreadWin32Test, AWorkerThatEndsDuringABlockingFetchWaitsUntilTheMainThreadIsFree) {
  StandInService quick("thread-quick", {"tip"});
  StandInService slow("thread-slow", {"delay"});
  THttpWorkersWin32 workers;
  // Also while the fetch waits for its deadline: the caller's wait serves
  // no synchronised call either.
  for (int deadline : {0, 30000}) {
    bool handled = false;
    workers.Start(
        quick.Host(), "/nuvelo2.cgi", "x", [&handled](const THttpDownload&) { handled = true; }, nullptr);
    THttpClient fetch;
    fetch.Deadline = deadline;
    fetch.Get(slow.Host(), "/fetchlog.cgi?recent=60");
    EXPECT_EQ(quick.Requests().size(), deadline == 0 ? 1u : 2u)
        << "the worker's request went out during the fetch";
    EXPECT_FALSE(handled) << deadline;
    EXPECT_TRUE(PumpUntil([&] { return handled; }));
  }
}

}  // namespace
}  // namespace sorvandel
