// The main thread's hidden window: the one place where other threads hand
// work to the main thread. A synchronised call is a SendMessage to it, so the
// main thread runs the call whenever it serves sent messages: in its message
// loop, inside a modal message box or dialog, and while it waits for a thread.
#pragma once

#include <windows.h>

#include <functional>

namespace sorvandel {

// Makes the hidden window on the calling thread, which becomes the main
// thread. Called by the program entry; the thread class calls it too, so a
// thread made on the main thread can always synchronise. Idempotent.
void InitMainThread();

bool IsMainThread();

// Runs `fn` on the main thread and waits for it; on the main thread itself it
// runs at once. An exception that `fn` raises is raised again here.
void RunOnMainThread(const std::function<void()>& fn);

// Queues `fn` to run on the main thread from its message loop and returns at
// once. An exception that `fn` raises is shown in the application's error box.
void PostToMainThread(std::function<void()> fn);

// Waits for `handle` for at most `timeout_ms` (INFINITE for no limit). On the
// main thread it serves sent messages meanwhile (synchronised calls, and
// messages other processes send to its windows) but dispatches nothing
// posted. Returns the result of the wait (WAIT_OBJECT_0, WAIT_TIMEOUT...).
DWORD WaitServingMessages(HANDLE handle, DWORD timeout_ms);

}  // namespace sorvandel
