#include "platform/ThreadWin32.h"

#include <string>

#include "platform/Exception.h"
#include "platform/MainThreadWin32.h"

namespace sorvandel {

TThread::TThread(bool create_suspended) : create_suspended_(create_suspended) { InitMainThread(); }

TThread::~TThread() {
  if (!handle_.Valid()) return;
  // A thread that frees itself is destroyed on its own thread, after Execute.
  if (GetCurrentThreadId() != thread_id_ && !finished_) {
    Terminate();
    WaitFor();
  }
}

void TThread::AfterConstruction() {
  if (!create_suspended_) Start();
}

void TThread::Start() {
  if (handle_.Valid()) return;
  // Made suspended, so that the handle and id are stored before the body
  // can run (and, freeing itself, take the object with it).
  handle_.Reset(CreateThread(nullptr, 0, &TThread::ThreadProc, this, CREATE_SUSPENDED, &thread_id_));
  if (!handle_.Valid())
    throw Exception("Thread creation error: " + std::to_string(static_cast<unsigned long>(GetLastError())));
  ResumeThread(handle_.Get());
}

void TThread::WaitFor() {
  if (!handle_.Valid() || GetCurrentThreadId() == thread_id_) return;
  WaitServingMessages(handle_.Get(), INFINITE);
}

void TThread::Synchronize(const std::function<void()>& fn) { RunOnMainThread(fn); }

DWORD WINAPI TThread::ThreadProc(void* param) {
  auto* self = static_cast<TThread*>(param);
  try {
    self->Execute();
  } catch (...) {
    self->fatal_exception_ = std::current_exception();
  }
  const bool free_self = self->FreeOnTerminate;
  self->finished_ = true;
  if (free_self) delete self;
  return 0;
}

}  // namespace sorvandel
