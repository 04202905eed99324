// The thread class: a body (Execute) that runs once on a thread of its own,
// a terminate flag it polls, a wait for its end, and a synchronised call that
// runs a function on the main thread while the thread waits.
#pragma once

#include <windows.h>

#include <atomic>
#include <exception>
#include <functional>

#include "platform/HandleWin32.h"

namespace sorvandel {

class TThread {
 public:
  // The thread does not run until Start. A class whose threads start at
  // once calls AfterConstruction() as the last step of its constructor, when
  // the whole object is made (construct with create_suspended false).
  explicit TThread(bool create_suspended);
  // Ends the thread first when it still runs: Terminate, then WaitFor. A
  // class whose Execute uses its own members stops the thread in its own
  // destructor, before those members go.
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  void AfterConstruction();
  // Begins Execute on a new thread; a second call does nothing.
  void Start();
  void Resume() { Start(); }

  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // Waits until Execute has returned. On the main thread, sent messages and
  // synchronised calls are served while it waits, so a thread that is
  // inside Synchronize can finish. Not for a thread that frees itself.
  void WaitFor();
  bool Finished() const { return finished_; }

  // The object deletes itself on its own thread once Execute has returned.
  // Set it before Start; the creator must not touch the object afterwards.
  bool FreeOnTerminate = false;

  // The exception that left Execute, kept without a report; none when
  // Execute returned normally.
  std::exception_ptr FatalException() const { return fatal_exception_; }

 protected:
  virtual void Execute() = 0;
  // Runs `fn` on the main thread and waits for it. An exception raised in
  // `fn` is raised again here, on this thread.
  void Synchronize(const std::function<void()>& fn);

 private:
  static DWORD WINAPI ThreadProc(void* self);

  bool create_suspended_;
  ScopedHandle handle_;
  DWORD thread_id_ = 0;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  std::exception_ptr fatal_exception_;
};

}  // namespace sorvandel
