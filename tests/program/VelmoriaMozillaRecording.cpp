// Velmoria_Mozilla_rec: Velmoria_Mozilla with the test recording.
#include <windows.h>

#include "RecordingViewWin32.h"
#include "viewer/ViewerEntryWin32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace sorvandel;
  return RunViewer(VelmoriaMozillaViewer(), RecordingWrappers());
}
