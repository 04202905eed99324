// What the main window asks of the parts of the program that are not its
// own: the playback sender and the log fetch dialog. The core sees them
// through these interfaces; the Windows program supplies them, the native
// tests fake them.
#pragma once

#include <string>

#include "platform/DateTime.h"

namespace sorvandel {

class TMessageItem;

// The playback sender thread. Its destruction stops the thread and waits
// for it, serving the main thread's synchronised calls meanwhile.
class IPlaybackSender {
 public:
  virtual ~IPlaybackSender() = default;
  virtual void SetSenderName(const std::string& name) = 0;
  // Queues a record, owned by the main window, for playback.
  virtual void AddMessage(TMessageItem* record) = 0;
};

// The log fetch dialog. The log menu shows it; the command line sets its
// span and runs its fetch without showing it.
class ILogDownForm {
 public:
  virtual ~ILogDownForm() = default;
  // Modal; true when it ended with OK.
  virtual bool ShowModal() = 0;
  // The last `minutes` minutes (the spin edit brings them into 1 to 5000).
  virtual void SetRecentMinutes(int minutes) = 0;
  // From the date of `first` to the date of `last`.
  virtual void SetDateRange(TDateTime first, TDateTime last) = 0;
  // Since `date` (at 00:00) plus `time_of_day` (on day zero).
  virtual void SetSince(TDateTime date, TDateTime time_of_day) = 0;
  // The GET of the span set; raises when it fails.
  virtual void OKButtonClick() = 0;
  // The body of the last successful GET; empty before.
  virtual const std::string& LogText() const = 0;
};

}  // namespace sorvandel
