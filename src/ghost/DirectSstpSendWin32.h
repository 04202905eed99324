// The playback sender: a thread that has a running ghost perform the records
// queued on it. Every 100 ms it takes the head record, finds the ghost in the
// hosts' shared memory and sends it an SSTP SEND request by WM_COPYDATA; the
// record leaves the queue when the ghost answers "SSTP/1.4 200 OK" to the
// sender's reply window, and is sent again on every pass until then.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "ghost/PlaybackSender.h"
#include "ghost/SakuraSeekerWin32.h"
#include "platform/StringList.h"
#include "platform/ThreadWin32.h"
#include "platform/WindowWin32.h"

namespace sorvandel {

class TMessageItem;

class TDirectSSTP : public TThread, public IPlaybackSender {
 public:
  static constexpr DWORD kPassIntervalMs = 100;
  static constexpr UINT kSendTimeoutMs = 50000;

  // Main thread. `fmo_names` is the main window's list of shared-memory
  // names; it is read on the main thread only, now and before every send, so
  // it must outlive the sender. The thread starts at once unless
  // `create_suspended`.
  TDirectSSTP(bool create_suspended, const TStringList& fmo_names);
  // Main thread. Ends the thread after the pass in progress, serving its
  // synchronised call and the ghost's reply meanwhile.
  ~TDirectSSTP() override;

  // The last part of the "Sender:" header. Set it on the main thread right
  // after construction, before any record is queued.
  std::string SenderName;
  void SetSenderName(const std::string& name) override { SenderName = name; }

  void AddMessage(TMessageItem* item) override;

  // Main thread.
  HWND ReplyWindow() const { return reply_window_.Handle(); }
  std::size_t QueueCount() const { return queue_.size(); }
  const std::string& LastReplyText() const { return last_reply_text_; }

 protected:
  void Execute() override;

 private:
  class TReplyWindow : public TWindow {
   public:
    explicit TReplyWindow(TDirectSSTP& owner) : owner_(owner) {}
    void Create();

   protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

   private:
    TDirectSSTP& owner_;
  };

  void SyncAddMessage();
  void SyncFmoTargets();
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam);
  void Pass();
  void RecordPassError(const std::string& message);

  const TStringList& fmo_names_;
  TReplyWindow reply_window_;
  HWND reply_handle_ = nullptr;  // read by the sender's thread
  std::deque<TMessageItem*> queue_;
  // The queue's length, for the sender's test of an empty queue.
  std::atomic<std::size_t> queued_{0};
  std::unique_ptr<TSakuraSeeker> detector_;
  TMessageItem* pending_ = nullptr;
  std::string last_reply_text_;
  std::string last_error_;  // sender's thread
};

}  // namespace sorvandel
