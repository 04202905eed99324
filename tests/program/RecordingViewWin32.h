// The recording that makes a viewer the test program of the end-to-end
// tests (Velmoria_IE_rec.exe, Velmoria_Mozilla_rec.exe: the shipped
// programs' sources and this). Around the main window it puts
//   - a view that writes each beep, status text, navigation and shell open
//     into the record file and carries out neither the beeps nor the shell
//     opens;
//   - a receiver of the browser's events that writes each navigation and
//     its outcome, and cancels any that would leave the machine;
//   - the intake of the driver's navigations and its ping.
// The protocol is tests/support/TestRecordProtocol.h.
#pragma once

#include "viewer/MainWindowWin32.h"

namespace sorvandel {

TMainWindowWrappers RecordingWrappers();

}  // namespace sorvandel
