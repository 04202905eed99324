// The body of both programs' entries: makes the main window, runs the
// command line and the message loop, and shuts down.
#pragma once

#include "viewer/MainWindowWin32.h"

namespace sorvandel {

// Returns the process's exit code.
int RunViewer(const TViewerEdition& edition);

}  // namespace sorvandel
