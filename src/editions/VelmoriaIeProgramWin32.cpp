// Velmoria_IE: the viewer with the Internet Explorer WebBrowser control.
#include <windows.h>

#include "viewer/ViewerEntryWin32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return sorvandel::RunViewer(sorvandel::VelmoriaIeViewer());
}
