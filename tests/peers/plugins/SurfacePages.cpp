// surface-pages: renders a log into page files as the viewer does, with the
// surface pictures of real plug-ins: it loads the plug-in directory into the
// program-wide plug-in list and hands that list to the renderer, which
// writes the pictures into the surface cache. For the end-to-end test.
#include <cstdio>
#include <string>

#include "editions/Edition.h"
#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "script/PatternFile.h"
#include "surface/SppListWin32.h"
#include "viewer/MainFormUnit.h"

using namespace sorvandel;

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr,
                 "usage: surface-pages PLUGIN-DIR CACHE-DIR OUT-DIR TAGPAT METAPAT LOGFILE\n"
                 "  the directories end with a backslash, except PLUGIN-DIR\n");
    return 2;
  }
  try {
    SppPluginList.LoadFrom(argv[1]);
    TMainForm form(argv[3], InternetExplorerEdition());
    form.FSurfaceCacheDir = argv[2];
    form.SurfacePictures = &SppPluginList;
    form.FPageCount = 100;
    form.SsParser.TagPattern = LoadPatternFile(argv[4]);
    form.SsParser.MetaPattern = LoadPatternFile(argv[5]);
    TLogLoadSummary summary = form.LoadLog(ReadFileBytes(argv[6]));
    std::printf("plugins: %d\nrecords: %d\npages: %d\n", SppPluginList.Count(), summary.Records,
                summary.Pages);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.Message().c_str());
    return 1;
  }
  return 0;
}
