// The thread class and the main thread's synchronised calls, with real
// threads, windows and message boxes.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

#include "platform/Exception.h"
#include "platform/HandleWin32.h"
#include "platform/MainThreadWin32.h"
#include "platform/MessageBoxWin32.h"
#include "platform/ThreadWin32.h"
#include "win32/platform/WindowFinder.h"

namespace sorvandel {
namespace {

// A thread whose body is a function given by the test.
class TFunctionThread : public TThread {
 public:
  TFunctionThread(bool suspended, std::function<void(TFunctionThread&)> body,
                  std::atomic<bool>* destroyed = nullptr)
      : TThread(suspended), body_(std::move(body)), destroyed_(destroyed) {
    AfterConstruction();
  }
  ~TFunctionThread() override {
    Terminate();
    WaitFor();
    if (destroyed_ != nullptr) *destroyed_ = true;
  }
  using TThread::Synchronize;

 protected:
  void Execute() override { body_(*this); }

 private:
  std::function<void(TFunctionThread&)> body_;
  std::atomic<bool>* destroyed_;
};

TEST(ThreadTest, SynchronizeRunsOnTheMainThreadWhileTheThreadWaits) {
  InitMainThread();
  const DWORD main_id = GetCurrentThreadId();
  DWORD ran_on = 0;
  bool returned_after_call = false;
  TFunctionThread thread(false, [&](TFunctionThread& self) {
    bool call_done = false;
    self.Synchronize([&] {
      ran_on = GetCurrentThreadId();
      Sleep(50);  // the thread must still be waiting here
      call_done = true;
    });
    returned_after_call = call_done;
  });
  thread.WaitFor();  // serves the call
  EXPECT_EQ(ran_on, main_id);
  EXPECT_TRUE(returned_after_call);
  EXPECT_TRUE(thread.Finished());
  EXPECT_FALSE(thread.FatalException());
}

TEST(ThreadTest, AnExceptionOfTheSynchronisedCallIsRaisedAgainOnTheThread) {
  std::string caught;
  TFunctionThread thread(false, [&](TFunctionThread& self) {
    try {
      self.Synchronize([] { throw EConvertError("bad value"); });
    } catch (const EConvertError& e) {
      caught = e.Message() + (IsMainThread() ? " on main" : " on thread");
    }
  });
  thread.WaitFor();
  EXPECT_EQ(caught, "bad value on thread");
}

TEST(ThreadTest, AnExceptionLeavingExecuteIsKeptAndEndsTheThread) {
  bool after_throw = false;
  TFunctionThread thread(false, [&](TFunctionThread&) {
    throw std::runtime_error("out of memory");
    after_throw = true;
  });
  thread.WaitFor();
  EXPECT_TRUE(thread.Finished());
  ASSERT_TRUE(thread.FatalException());
  EXPECT_FALSE(after_throw);
  try {
    std::rethrow_exception(thread.FatalException());
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "out of memory");
  }
}

TEST(ThreadTest, ASuspendedThreadRunsOnlyOnceStarted) {
  std::atomic<int> runs{0};
  TFunctionThread thread(true, [&](TFunctionThread&) { ++runs; });
  Sleep(100);
  EXPECT_EQ(runs, 0);
  thread.Resume();
  thread.Start();  // a second start does nothing
  thread.WaitFor();
  EXPECT_EQ(runs, 1);
}

TEST(ThreadTest, TerminateIsSeenByTheBodyAndDestructionWaits) {
  std::atomic<int> passes{0};
  std::atomic<bool> destroyed{false};
  {
    TFunctionThread thread(
        false,
        [&](TFunctionThread& self) {
          while (!self.Terminated()) {
            ++passes;
            Sleep(10);
          }
          Sleep(100);  // the destructor must wait for this too
          ++passes;
        },
        &destroyed);
    while (passes < 2) Sleep(5);
  }
  EXPECT_TRUE(destroyed);
  int seen = passes;
  Sleep(50);
  EXPECT_EQ(passes, seen) << "the body ran on after destruction";
}

TEST(ThreadTest, AThreadThatFreesItselfIsDestroyedAfterItsLastSynchronisedCall) {
  std::atomic<bool> destroyed{false};
  bool destroyed_during_call = true;
  auto* thread = new TFunctionThread(
      true, [&](TFunctionThread& self) { self.Synchronize([&] { destroyed_during_call = destroyed; }); },
      &destroyed);
  thread->FreeOnTerminate = true;
  thread->Start();
  // Serve the call as the message loop would, until the object is gone.
  for (int i = 0; i < 500 && !destroyed; ++i) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(destroyed_during_call);
}

TEST(ThreadTest, ASynchronisedCallIsServedWhileAMessageBoxIsOpen) {
  InitMainThread();
  const DWORD main_id = GetCurrentThreadId();
  DWORD ran_on = 0;
  std::string box_text;
  TFunctionThread worker(false, [&](TFunctionThread& self) {
    HWND box = test::WaitForWindow(L"#32770", L"Sorvandel", GetCurrentProcessId());
    self.Synchronize([&] { ran_on = GetCurrentThreadId(); });
    box_text = test::MessageBoxText(box);
    test::CloseMessageBox(box);
  });
  ShowMessageBox("待っています");  // returns once the worker closed it
  worker.WaitFor();
  EXPECT_EQ(ran_on, main_id);
  EXPECT_EQ(box_text, "待っています");
}

TEST(ThreadTest, WaitServingMessagesTimesOutAndServesCallsMeanwhile) {
  InitMainThread();
  ScopedHandle never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::atomic<bool> served{false};
  std::thread other([&] { RunOnMainThread([&] { served = true; }); });
  DWORD result = WaitServingMessages(never.Get(), 300);
  other.join();
  EXPECT_EQ(result, static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(served);
}

}  // namespace
}  // namespace sorvandel
