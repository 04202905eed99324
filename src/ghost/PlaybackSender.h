// What the main window asks of the playback sender: records to play on a
// running ghost. The Windows shell makes the sender; the core sees only this.
#pragma once

namespace sorvandel {

class TMessageItem;

class IPlaybackSender {
 public:
  // Stops the sender: waits for a pass in progress, serving the main
  // thread's synchronised calls and sent messages meanwhile.
  virtual ~IPlaybackSender() = default;
  // Main thread only. Queues `item` behind the records queued before it; the
  // caller keeps it alive, unchanged, until the sender is destroyed.
  virtual void AddMessage(TMessageItem* item) = 0;
};

}  // namespace sorvandel
