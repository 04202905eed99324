// The settings file of the main window: read once at creation, written back
// at destruction; the plug-in directory alone is written when it is chosen.
#include "viewer/MainFormSettings.h"

#include <algorithm>
#include <optional>

#include "platform/FileIo.h"
#include "viewer/IniFile.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {

namespace {

// Inside the one "FMO" value; a value without it is a single name.
const char kNameSeparator = ',';
const char kQuote = '"';

// A name that holds the separator or a quote goes inside quotes, its quotes
// doubled; so does a list of one empty name, which would otherwise read as
// no name at all. Every other name is written as it is, so that a single
// plain name is the value alone.
// Neither byte is ever the second byte of a Shift_JIS character, so a byte
// search finds only real ones.
std::string JoinNames(const TStringList& names) {
  std::string value;
  for (int i = 0; i < names.Count(); ++i) {
    if (i > 0) value += kNameSeparator;
    const std::string& name = names[i];
    const bool quote = name.find_first_of(",\"") != std::string::npos || (names.Count() == 1 && name.empty());
    if (!quote) {
      value += name;
      continue;
    }
    value += kQuote;
    for (char c : name) {
      if (c == kQuote) value += kQuote;
      value += c;
    }
    value += kQuote;
  }
  return value;
}

// The quoted name that starts at `at`, and where it ends: just past its
// closing quote, which must be followed by the separator or the end. None
// when the quotes do not close so: the name is then taken as it stands,
// quotes and all, as a value typed by hand may mean it.
std::optional<std::string> QuotedName(const std::string& value, std::size_t at, std::size_t* end) {
  std::string name;
  for (std::size_t i = at + 1; i < value.size(); ++i) {
    if (value[i] != kQuote) {
      name += value[i];
    } else if (i + 1 < value.size() && value[i + 1] == kQuote) {
      name += kQuote;
      ++i;
    } else if (i + 1 == value.size() || value[i + 1] == kNameSeparator) {
      *end = i + 1;
      return name;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Names keep their blanks (the whole value is written through ProfileText);
// the empty value is the empty list.
TStringList SplitNames(const std::string& value) {
  TStringList names;
  if (value.empty()) return names;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = 0;
    std::optional<std::string> quoted;
    if (start < value.size() && value[start] == kQuote) quoted = QuotedName(value, start, &end);
    if (quoted) {
      names.Add(*quoted);
    } else {
      end = std::min(value.find(kNameSeparator, start), value.size());
      names.Add(value.substr(start, end - start));
    }
    if (end >= value.size()) return names;
    start = end + 1;
  }
}

// Shown once when the file is there but could not be read.
std::string UnreadableText(const std::string& file_name) {
  return file_name + " を読み込めません。設定は保存されません";
}

}  // namespace

std::string TMainForm::SettingsFileName() const { return ProgramDir + kApplicationTitle + ".ini"; }

void ReadSettingsFrom(TMainForm& form, const TMemIniFile& ini) {
  // Then every key gives its default, and the file is never written over.
  form.SettingsUnreadable = ini.State() == TMemIniFile::TState::Unreadable;
  form.EmulationMenuChecked = ini.ReadBool("General", "RenderingMode", true);
  form.FSppDir = ini.ReadString("General", "SppDir", "");
  form.FSurfaceCacheDir =
      ini.ReadString("General", "SurfaceCacheDir", form.ProgramDir + "cache" + PathSeparator());
  form.FormTop = ini.ReadInteger("Form", "Top", kDefaultFormBounds.Top);
  form.FormLeft = ini.ReadInteger("Form", "Left", kDefaultFormBounds.Left);
  form.FormWidth = ini.ReadInteger("Form", "Width", kDefaultFormBounds.Width);
  form.FormHeight = ini.ReadInteger("Form", "Height", kDefaultFormBounds.Height);
  form.FHtmlFont = ini.ReadString("HTML", "Font", kDefaultHtmlFont);
  form.FLUID = ini.ReadString("General", "LUID", "");
  // The pager divides by the count; a value below 1 is unusable, so the
  // default stands in for it.
  form.FPageCount = ini.ReadInteger("General", "1PageCount", kDefaultPageCount);
  if (form.FPageCount < 1) form.FPageCount = kDefaultPageCount;
  form.FFMONames = SplitNames(ini.ReadString("Play", "FMO", "Sakura"));
  form.FPlayEnabled = ini.ReadBool("Play", "Enabled", false);
  // Set by hand in the file; the program offers no way to change them.
  form.FServiceHost = ini.ReadString("General", "ServiceHost", "localhost");
  form.FAuthorSite = ini.ReadString("General", "AuthorSite", "");
}

void WriteSettingsTo(const TMainForm& form, TMemIniFile& ini) {
  ini.WriteBool("General", "RenderingMode", form.EmulationMenuChecked);
  ini.WriteString("General", "LUID", ProfileText(form.FLUID));
  ini.WriteString("General", "SurfaceCacheDir", ProfileText(form.FSurfaceCacheDir));
  ini.WriteInteger("Form", "Top", form.FormTop);
  ini.WriteInteger("Form", "Left", form.FormLeft);
  ini.WriteInteger("Form", "Width", form.FormWidth);
  ini.WriteInteger("Form", "Height", form.FormHeight);
  ini.WriteString("HTML", "Font", ProfileText(form.FHtmlFont));
  ini.WriteInteger("General", "1PageCount", form.FPageCount);
  ini.WriteString("Play", "FMO", ProfileText(JoinNames(form.FFMONames)));
  ini.WriteBool("Play", "Enabled", form.FPlayEnabled);
}

void TMainForm::ReadSettings() {
  ReadSettingsFrom(*this, TMemIniFile(SettingsFileName(), SettingsReadRetry));
}

std::string TMainForm::SettingsUnreadableText() const { return UnreadableText(SettingsFileName()); }

// One replace of the file, with every key set: the file is never left
// half written, and a large file is read and written once.
void TMainForm::WriteSettings() const {
  if (SettingsUnreadable) return;
  TMemIniFile ini(SettingsFileName());
  WriteSettingsTo(*this, ini);
  ini.UpdateFile();
}

void TMainForm::WriteSppDir() const {
  if (SettingsUnreadable) return;
  TIniFile(SettingsFileName()).WriteString("General", "SppDir", ProfileText(FSppDir));
}

}  // namespace sorvandel
