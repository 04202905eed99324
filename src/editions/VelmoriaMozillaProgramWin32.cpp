// Velmoria_Mozilla: the viewer with the Mozilla ActiveX control, and its
// links in the Mozilla forms.
#include <windows.h>

#include "viewer/ViewerEntryWin32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return sorvandel::RunViewer(sorvandel::VelmoriaMozillaViewer());
}
