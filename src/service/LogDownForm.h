// The log fetch dialog "条件指定" as its callers see it: the main window's
// log menu shows it modally and, on OK, loads FLogText; the command-line mode
// sets its controls, runs OKButtonClick without showing it and loads
// FLogText. The Windows shell provides the dialog and its factory.
#pragma once

#include <memory>
#include <string>

#include "service/LogFetchQuery.h"

namespace sorvandel {

class ILogDownForm {
 public:
  virtual ~ILogDownForm() = default;
  // The controls' values.
  virtual TLogDownControls Controls() const = 0;
  // Moves the values into the controls; the spin edit brings its value into
  // 1 to 5000, the pickers keep their date or their time of day, and the
  // given radio button ends up checked.
  virtual void SetControls(const TLogDownControls& controls) = 0;
  // Builds the query from the controls, GETs it and keeps the body in
  // FLogText. Raises EHttpError when the GET fails and EIntOverflow when
  // the span overflows; FLogText then keeps its value.
  virtual void OKButtonClick() = 0;
  // Shows the dialog modally; true when it ended with OK, which it also does
  // after a failed fetch (the failure is shown in the error box).
  virtual bool ShowModalOk() = 0;
  // The body of the last successful fetch; empty in a new dialog.
  virtual const std::string& LogText() const = 0;
};

class ILogDownFormFactory {
 public:
  virtual ~ILogDownFormFactory() = default;
  // A new dialog, owned by the main window, whose fetch goes to
  // `service_host` (the setting: host, optionally ":" port). Its creation
  // handler has run: both range dates and the moment's date are today, the
  // moment's time is now, the past span of 1 hour is chosen.
  virtual std::unique_ptr<ILogDownForm> Create(const std::string& service_host) = 0;
};

}  // namespace sorvandel
