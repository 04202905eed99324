// The settings keys of the main window read from and written to an ini
// text in memory: what ReadSettings and WriteSettings do between opening
// the file and replacing it, so that a check of the keys needs no disk.
#pragma once

namespace sorvandel {

class TMainForm;
class TMemIniFile;

// Every key with its default; sets SettingsUnreadable from the ini's state.
void ReadSettingsFrom(TMainForm& form, const TMemIniFile& ini);
// Every key in the shut-down order, whatever SettingsUnreadable says.
void WriteSettingsTo(const TMainForm& form, TMemIniFile& ini);

}  // namespace sorvandel
