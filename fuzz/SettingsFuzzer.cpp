// The settings file: any bytes as Sorvandel.ini are read without an error,
// give a page count of at least 1, and what shut-down writes back reads as
// the same settings at the next start, in the file's own encoding (a UTF-16
// or UTF-8 file keeps its byte order mark). The file's text is held in memory:
// the keys are read and written exactly as through the file, whose own
// reading and replacing the tests check.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "editions/Edition.h"
#include "viewer/IniFile.h"
#include "viewer/MainFormSettings.h"
#include "viewer/MainFormUnit.h"

using namespace sorvandel;

namespace {

// Values longer than this may lose their enclosing quotes to the 2047-byte
// limit of the profile format; the round trip holds below it.
const std::size_t kRoundTripLimit = 2000;

bool Short(const TMainForm& f) {
  std::size_t fmo = 0;
  for (const auto& name : f.FFMONames.Lines()) fmo += name.size() + 1;
  return f.FLUID.size() < kRoundTripLimit && f.FSurfaceCacheDir.size() < kRoundTripLimit &&
         f.FHtmlFont.size() < kRoundTripLimit && fmo < kRoundTripLimit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Only the default surface cache directory is made from it.
  const std::string dir = "/sorvandel/";
  const std::string file(reinterpret_cast<const char*>(data), size);
  TMainForm first(dir, InternetExplorerEdition());
  ReadSettingsFrom(first, TMemIniFile(TMemIniFile::TFromBytes{file}));
  fuzz::Check(first.FPageCount >= 1, "a page count below 1");
  // Shut-down reads the file afresh and writes every key into it.
  TMemIniFile written(TMemIniFile::TFromBytes{file});
  WriteSettingsTo(first, written);
  for (const std::string mark : {std::string("\xFF\xFE"), std::string("\xEF\xBB\xBF")}) {
    if (file.compare(0, mark.size(), mark) == 0)
      fuzz::Check(written.Bytes().compare(0, mark.size(), mark) == 0, "the byte order mark was lost");
  }
  TMainForm second(dir, InternetExplorerEdition());
  ReadSettingsFrom(second, TMemIniFile(TMemIniFile::TFromBytes{written.Bytes()}));
  if (!Short(first)) return 0;
  fuzz::Check(second.EmulationMenuChecked == first.EmulationMenuChecked, "RenderingMode changed");
  fuzz::Check(second.FLUID == first.FLUID, "LUID changed", first.FLUID + " / " + second.FLUID);
  fuzz::Check(second.FSurfaceCacheDir == first.FSurfaceCacheDir, "SurfaceCacheDir changed");
  fuzz::Check(second.FHtmlFont == first.FHtmlFont, "Font changed",
              first.FHtmlFont + " / " + second.FHtmlFont);
  fuzz::Check(second.FPageCount == first.FPageCount, "1PageCount changed");
  fuzz::Check(second.FFMONames == first.FFMONames, "FMO changed");
  fuzz::Check(second.FPlayEnabled == first.FPlayEnabled, "Enabled changed");
  fuzz::Check(second.FormTop == first.FormTop && second.FormLeft == first.FormLeft &&
                  second.FormWidth == first.FormWidth && second.FormHeight == first.FormHeight,
              "the window bounds changed");
  fuzz::Check(second.FSppDir == first.FSppDir, "SppDir changed");
  return 0;
}
