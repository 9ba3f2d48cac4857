/*
 * Loads two settings files into one Settings object and writes the user's one back. The system
 * file must be opened first, because its version number decides how the user file is upgraded.
 * Loading then overlays stored values on the built-in defaults already in Settings, and the
 * options a project may replace are copied last. Saving writes the record plus whatever the user
 * store holds, not the other fields of Settings.
 */
#include "store/settings.h"

#include <cstring>

#include "platform/file_system.h"
#include "platform/message_box.h"

namespace tesk {

SettingsRecord StartupRecord() {
    SettingsRecord r;
    // Zeroing the raw bytes clears the unused ranges too, so a record written to disk holds no
    // stray memory.
    std::memset(&r, 0, sizeof r);
    r.tabSize = 4;
    r.optionFlags = kOptAutoIndent;
    return r;
}

PrinterSettings DefaultPrinterSettings() { return {1000, 1000, 1000, 1000, 21000, 29700}; }

namespace {
FontDescription BuiltInFont(int32_t height, const char* face) {
    FontDescription f;
    std::memset(&f, 0, sizeof f);
    f.height = height;
    f.weight = 400;
    f.outPrecision = 3;
    f.clipPrecision = 2;
    f.quality = 1;
    f.pitchAndFamily = 0x31;
    // At most 31 characters go into the 32-byte name; the zeroing above supplies the terminator
    // that strncpy leaves out for a longer name.
    std::strncpy(f.faceName, face, sizeof f.faceName - 1);
    return f;
}
} // namespace

FontDescription DefaultCodeFont() { return BuiltInFont(-13, "11111111111"); }
FontDescription DefaultLineNumberFont() { return BuiltInFont(-12, "11111111111111"); }

bool SystemSettings::Open(const std::string& path) { return store_.Open(path); }

// The struct is read as raw bytes, so its packed layout is the file format; moving a field would
// misread existing files.
bool UserSettings::ReadRecord(SettingsRecord& record) const {
    return store_.ReadBinary(kSettingsSection, "pos", &record, sizeof record);
}

void UserSettings::WriteRecord(const SettingsRecord& record) {
    store_.WriteBinary(kSettingsSection, "pos", &record, sizeof record);
}

bool UserSettings::ReadNotesPlacement(NotesPlacement& placement) const {
    return store_.ReadBinary(kSettingsSection, "notes win", &placement, sizeof placement);
}

void UserSettings::WriteNotesPlacement(const NotesPlacement& placement) {
    store_.WriteBinary(kSettingsSection, "notes win", &placement, sizeof placement);
}

bool UserSettings::ReadPrinter(PrinterSettings& printer) const {
    return store_.ReadBinary(kSettingsSection, "printer", &printer, sizeof printer);
}

void UserSettings::WritePrinter(const PrinterSettings& printer) {
    store_.WriteBinary(kSettingsSection, "printer", &printer, sizeof printer);
}

namespace {
Settings gSettings;

// A section the user file lacks is copied whole from the system file.
void CopySectionWhenMissing(Settings& s, const char* section) {
    // A section that exists stays as it is, even if it lacks lines the system file has. The copy
    // goes into the user store, so the next save writes it to the user's file.
    if (s.user.Store().HasSection(section)) return;
    std::string text;
    if (s.system.Store().ReadSectionText(section, text)) s.user.Store().WriteSectionText(section, text);
}

// A binary key from the user file when it has it, else from the system file.
void ReadLayered(Settings& s, const char* section, const char* key, void* dest, size_t size) {
    if (s.user.Store().HasKey(section, key))
        s.user.Store().ReadBinary(section, key, dest, size);
    else
        s.system.Store().ReadBinary(section, key, dest, size);
}
} // namespace

Settings& AppSettings() { return gSettings; }
void ResetSettings() { gSettings = Settings{}; }

bool OpenSystemSettings(Settings& s, const std::string& path) {
    if (!s.system.Open(path)) return false;
    if (s.system.IniVersion() == 0) FatalBox("Could not read 'iniversion' from Data\\tesk_system.ini");
    return true;
}

void OpenUserSettings(Settings& s, const std::string& path) {
    int32_t version = s.system.IniVersion();
    if (FileExists(path)) {
        if (s.user.Store().Open(path)) {
            UseCrLfWhenOnlyCr(s.user.Store());
            int32_t own = s.user.IniVersion();
            // With a system version of 5, a user file at 3 loses homepath and becomes 5, one at 4
            // only gets the new number, and one at 6 is left alone.
            if (own < version) {
                if (own < 4) s.user.Store().DeleteKey(kSettingsSection, "homepath");
                s.user.SetIniVersion(version);
            }
            return;
        }
        // Locked or unreadable: run on defaults, but never write them over the user's file.
        s.userFileUnreadable = true;
        WarningBox("Could not read " + path +
                   "\r\nTESK starts with default settings and will not save settings this time.");
    }
    // Reached when the file is missing or unreadable. A fresh store drops anything a failed open
    // may have left, and the version stamp keeps a newly saved file from being upgraded at the
    // next start.
    s.user = UserSettings{};
    s.user.SetIniVersion(version);
}

void LoadLayeredDefaults(Settings& s) {
    if (s.user.HasRecord())
        s.user.ReadRecord(s.record);
    else
        s.system.Store().ReadBinary(kSettingsSection, "pos", &s.record, sizeof s.record);
    // The window of the side panel is a run-time value; a stored one means nothing.
    s.record.sidePanelWindow = 0;
    s.user.ReadNotesPlacement(s.notes);
    CopySectionWhenMissing(s, "KeyWords");
    s.user.ReadFont("code", s.codeFont);
    s.user.ReadFont("line", s.lineNumberFont);
    ReadLayered(s, "Colors", "col", s.colors, sizeof s.colors);
    ReadLayered(s, "Colors", "usrcol", s.groupColors, sizeof s.groupColors);
    CopySectionWhenMissing(s, "default libs");
    CopySectionWhenMissing(s, "default link");
    s.user.Store().ReadBinary("Colors", "user", s.customColors, sizeof s.customColors);
    s.autoUntitled = s.user.AutoUntitled();
    s.user.ReadPrinter(s.printer);
}

// Needs the record loaded first. The copy runs one way: a project may change working while record
// keeps the user's own values for saving.
void CopyWorkingOptionsFromRecord(Settings& s) {
    s.working.optionFlags = s.record.optionFlags;
    s.working.tabSize = s.record.tabSize;
    s.working.backups = s.record.backups;
    s.working.findScope = s.record.findScope;
    s.working.findFlags = s.record.findFlags;
}

bool SaveUserSettings(Settings& s, const std::string& path) {
    if (s.userFileUnreadable) return false;
    // The record lives apart from the store while the program runs, so it must be put back before
    // the file is written.
    s.user.WriteRecord(s.record);
    return s.user.Store().Save(path);
}

} // namespace tesk
