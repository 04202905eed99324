// The settings file of the main window: read once at creation, written back
// at destruction; the plug-in directory alone is written when it is chosen.
#include "platform/FileIo.h"
#include "viewer/IniFile.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {

namespace {

// Inside the one "FMO" value; a value without it is a single name.
const char kNameSeparator = ',';

std::string JoinNames(const TStringList& names) {
  std::string value;
  for (int i = 0; i < names.Count(); ++i) {
    if (i > 0) value += kNameSeparator;
    value += names[i];
  }
  return value;
}

// Names keep their blanks (the whole value is written through ProfileText);
// the empty value is the empty list. The separator is never the second byte
// of a Shift_JIS character, so a byte search finds only real separators.
TStringList SplitNames(const std::string& value) {
  TStringList names;
  if (value.empty()) return names;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = value.find(kNameSeparator, start);
    names.Add(value.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return names;
    start = at + 1;
  }
}

}  // namespace

std::string TMainForm::SettingsFileName() const { return ProgramDir + kApplicationTitle + ".ini"; }

void TMainForm::ReadSettings() {
  TIniFile ini(SettingsFileName());
  EmulationMenuChecked = ini.ReadBool("General", "RenderingMode", true);
  FSppDir = ini.ReadString("General", "SppDir", "");
  FSurfaceCacheDir = ini.ReadString("General", "SurfaceCacheDir", ProgramDir + "cache" + PathSeparator());
  FormTop = ini.ReadInteger("Form", "Top", 145);
  FormLeft = ini.ReadInteger("Form", "Left", 209);
  FormWidth = ini.ReadInteger("Form", "Width", 440);
  FormHeight = ini.ReadInteger("Form", "Height", 351);
  FHtmlFont = ini.ReadString("HTML", "Font", "ＭＳ 明朝");
  FLUID = ini.ReadString("General", "LUID", "");
  // The pager divides by the count; a value below 1 is unusable, so the
  // default stands in for it.
  const std::int32_t kDefaultPageCount = 100;
  FPageCount = ini.ReadInteger("General", "1PageCount", kDefaultPageCount);
  if (FPageCount < 1) FPageCount = kDefaultPageCount;
  FFMONames = SplitNames(ini.ReadString("Play", "FMO", "Sakura"));
  FPlayEnabled = ini.ReadBool("Play", "Enabled", false);
  // Set by hand in the file; the program offers no way to change them.
  FServiceHost = ini.ReadString("General", "ServiceHost", "localhost");
  FAuthorSite = ini.ReadString("General", "AuthorSite", "");
}

void TMainForm::WriteSettings() const {
  TIniFile ini(SettingsFileName());
  ini.WriteBool("General", "RenderingMode", EmulationMenuChecked);
  ini.WriteString("General", "LUID", ProfileText(FLUID));
  ini.WriteString("General", "SurfaceCacheDir", ProfileText(FSurfaceCacheDir));
  ini.WriteInteger("Form", "Top", FormTop);
  ini.WriteInteger("Form", "Left", FormLeft);
  ini.WriteInteger("Form", "Width", FormWidth);
  ini.WriteInteger("Form", "Height", FormHeight);
  ini.WriteString("HTML", "Font", ProfileText(FHtmlFont));
  ini.WriteInteger("General", "1PageCount", FPageCount);
  ini.WriteString("Play", "FMO", ProfileText(JoinNames(FFMONames)));
  ini.WriteBool("Play", "Enabled", FPlayEnabled);
}

void TMainForm::WriteSppDir() const {
  TIniFile(SettingsFileName()).WriteString("General", "SppDir", ProfileText(FSppDir));
}

}  // namespace sorvandel
