// The embedded browser control: the WebBrowser ActiveX control, or the
// Mozilla ActiveX control, hosted in a child window of its own and driven
// through IWebBrowser2. COM stays inside this class; what the control
// reports reaches the owner through IBrowserHostCallback.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/Exception.h"

namespace sorvandel {

class IBrowserHostCallback {
 public:
  virtual ~IBrowserHostCallback() = default;
  // Before every navigation, from Navigate or from a link; false cancels it.
  // The URL as the control reports it, in Shift_JIS.
  virtual bool BeforeNavigate(const std::string& url) = 0;
  // The control begins and ends loading a document.
  virtual void DownloadBegin() = 0;
  virtual void DownloadComplete() = 0;
};

enum class TBrowserControl {
  WebBrowser,  // {8856F961-340A-11D0-A96B-00C04FD705A2}
  Mozilla,     // {1339B54C-3453-11D2-93B9-000000000000}
};

// A failure the control reported.
class EBrowserError : public Exception {
  using Exception::Exception;
};

class TBrowserHost {
 public:
  // Makes the control in a new child window of `parent` (the thread must
  // have initialised OLE). Where the Mozilla control's class is not
  // registered, the WebBrowser control stands in for it. Raises
  // EBrowserError when no control can be made.
  TBrowserHost(HWND parent, TBrowserControl control, IBrowserHostCallback& callback);
  ~TBrowserHost();
  TBrowserHost(const TBrowserHost&) = delete;
  TBrowserHost& operator=(const TBrowserHost&) = delete;

  // The control that was asked for; true when the WebBrowser control
  // stands in for the Mozilla one.
  TBrowserControl Control() const;
  bool IsFallback() const;
  HWND Handle() const;

  // Position and size within the parent.
  void SetBounds(int left, int top, int width, int height);
  // The hourglass over the control, or the default cursor.
  void SetBusyCursor(bool busy);
  // Navigates to a plain file path or a URL (Shift_JIS), flags, frame,
  // post data and headers left empty. The first navigation of a new
  // control reports its events before this returns; later ones come through
  // the message loop. Raises EBrowserError when the control refuses.
  void Navigate(const std::string& target);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sorvandel
