// What the main window asks of the playback sender: records to play on a
// running ghost. The Windows shell makes the sender; the core sees only this.
#pragma once

#include <string>

namespace sorvandel {

class TMessageItem;

class IPlaybackSender {
 public:
  // Stops the sender: waits for a pass in progress, serving the main
  // thread's synchronised calls and sent messages meanwhile.
  virtual ~IPlaybackSender() = default;
  // The last part of each request's "Sender:" header; set on the main
  // thread right after the sender is made.
  virtual void SetSenderName(const std::string& name) = 0;
  // Main thread only. Queues `item` behind the records queued before it; the
  // caller keeps it alive, unchanged, until the sender is destroyed.
  virtual void AddMessage(TMessageItem* item) = 0;
};

}  // namespace sorvandel
