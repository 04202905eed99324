// The body of both programs' entries: makes the main window, runs the
// command line and the message loop, and shuts down.
#pragma once

#include "viewer/MainWindowWin32.h"

namespace sorvandel {

// The two programs: the WebBrowser control with the Internet Explorer
// links, and the Mozilla control with the Mozilla links.
TViewerEdition VelmoriaIeViewer();
TViewerEdition VelmoriaMozillaViewer();

// Returns the process's exit code. The wrappers go to the main window.
int RunViewer(const TViewerEdition& edition, const TMainWindowWrappers& wrappers = {});

}  // namespace sorvandel
