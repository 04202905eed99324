// Velmoria_IE_rec: Velmoria_IE with the test recording.
#include <windows.h>

#include "RecordingViewWin32.h"
#include "viewer/ViewerEntryWin32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace sorvandel;
  return RunViewer(VelmoriaIeViewer(), RecordingWrappers());
}
