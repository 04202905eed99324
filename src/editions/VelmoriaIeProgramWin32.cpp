// Velmoria_IE: the viewer with the Internet Explorer WebBrowser control.
#include <windows.h>

#include "editions/Edition.h"
#include "viewer/ViewerEntryWin32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace sorvandel;
  return RunViewer(TViewerEdition{InternetExplorerEdition(), TBrowserControl::WebBrowser, 0});
}
