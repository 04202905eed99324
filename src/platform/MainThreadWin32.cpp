/*
 * Hands work from other threads to the main thread through one hidden message-only window.
 * InitMainThread creates that window and records the calling thread's id; both are shared globals
 * that the other functions read. RunOnMainThread sends a message carrying a pointer to a stack
 * record, and any exception is carried back in it and raised again. PostToMainThread posts a
 * heap-allocated function, which the window procedure takes over and frees. WaitServingMessages
 * lets the main thread serve sent messages while it waits.
 */
#include "platform/MainThreadWin32.h"

#include <exception>
#include <memory>

#include "platform/ApplicationWin32.h"

namespace sorvandel {

namespace {

// Two private message numbers above WM_APP; in both, lparam carries a pointer.
const UINT kSyncCall = WM_APP + 1;
const UINT kPostedTask = WM_APP + 2;

DWORD g_main_thread_id = 0;
HWND g_window = nullptr;

// Lives on the sender's stack for the length of SendMessage, and the procedure stores any
// exception in it.
struct SyncCall {
  const std::function<void()>* fn;
  std::exception_ptr error;
};

LRESULT CALLBACK MainThreadProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kSyncCall) {
    auto* call = reinterpret_cast<SyncCall*>(lparam);
    try {
      (*call->fn)();
    } catch (...) {
      call->error = std::current_exception();
    }
    return 0;
  }
  if (message == kPostedTask) {
    // Taking the task into a unique_ptr frees it once it has run, even when it throws.
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lparam));
    try {
      (*task)();
    } catch (...) {
      Application::HandleCurrentException();
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

void InitMainThread() {
  // A later call, such as the one from the thread class, keeps the first window and the first
  // thread.
  if (g_window != nullptr) return;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = MainThreadProc;
  wc.hInstance = instance;
  wc.lpszClassName = L"SorvandelMainThread";
  RegisterClassW(&wc);
  // HWND_MESSAGE makes a message-only window, which is never shown and only receives what is sent
  // or posted to it.
  g_window =
      CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  g_main_thread_id = GetCurrentThreadId();
}

// This is false before InitMainThread, while the id is still 0.
bool IsMainThread() { return g_main_thread_id != 0 && GetCurrentThreadId() == g_main_thread_id; }

void RunOnMainThread(const std::function<void()>& fn) {
  // With no window to send to yet, fn runs on the caller's thread.
  if (g_window == nullptr || IsMainThread()) {
    fn();
    return;
  }
  SyncCall call{&fn, nullptr};
  // SendMessage returns only after MainThreadProc has run, so &fn and &call stay valid for the
  // whole call.
  SendMessageW(g_window, kSyncCall, 0, reinterpret_cast<LPARAM>(&call));
  if (call.error) std::rethrow_exception(call.error);
}

void PostToMainThread(std::function<void()> fn) {
  auto task = std::make_unique<std::function<void()>>(std::move(fn));
  // Ownership passes to the message only when the post succeeds; otherwise the unique_ptr frees
  // the task without running it.
  if (g_window != nullptr && PostMessageW(g_window, kPostedTask, 0, reinterpret_cast<LPARAM>(task.get())))
    task.release();
}

DWORD WaitServingMessages(HANDLE handle, DWORD timeout_ms) {
  if (!IsMainThread()) return WaitForSingleObject(handle, timeout_ms);
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    DWORD remaining = INFINITE;
    if (timeout_ms != INFINITE) {
      ULONGLONG spent = GetTickCount64() - start;
      // For example, a 500 ms timeout with 620 ms already spent gives 0, so this wait only polls.
      remaining = spent >= timeout_ms ? 0 : static_cast<DWORD>(timeout_ms - spent);
    }
    DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, remaining, QS_SENDMESSAGE);
    // WAIT_OBJECT_0 + 1 means a sent message arrived rather than the handle being signalled; any
    // other result is returned.
    if (result != WAIT_OBJECT_0 + 1) return result;
    // Peeking serves the messages sent to this thread; nothing posted is taken.
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace sorvandel
