// The small status window shown while the plug-ins load: no border, always
// on top, one line of text. Loading keeps the main thread from processing
// messages, so the window paints itself whenever its text is set.
#pragma once

#include <string>

#include "platform/DialogWin32.h"

namespace sorvandel {

class TfrmProgressWindow : public TForm {
 public:
  // Made hidden, with no owner, centred on the application's main window
  // (on the screen while there is none).
  TfrmProgressWindow();

  // Shows the text and repaints the whole window at once.
  void SetStatus(const std::string& text);

  TLabel lblContent;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
};

}  // namespace sorvandel
