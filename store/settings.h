#pragma once
// The two settings files: Data\TESK.ini (the user's, written back when the main window closes)
// and Data\tesk_system.ini (shipped, never written), and the 172-byte settings record "pos".
#include <cstddef>
#include <cstdint>
#include <string>

#include "store/ini_store.h"

namespace tesk {

inline constexpr char kSettingsSection[] = "TESK Settings";

// Option flags: record offset 0; a project has its own copy while it is open.
enum OptionFlag : uint32_t {
    kOptConsoleToOutput = 0x1,
    kOptAutoHlaStructures = 0x2,
    kOptHiliteLines = 0x4,
    kOptHiliteComments = 0x8,
    kOptHideDividerLines = 0x10,
    kOptExpandTabs = 0x20,
    kOptAutoIndent = 0x40,
    kOptUseStandardTemplates = 0x80,
    kOptShowLineNumbers = 0x100,
    kOptAutoParenthesis = 0x200,
    kOptKeepTempFiles = 0x400,
    kOptUseDebugLib = 0x800,
    kOptVerboseOutput = 0x1000,
    kOptLinkAsPeGui = 0x2000,
    kOptAutoDependency = 0x4000,
    kOptUseExternalFasm = 0x8000,
};

// View flags: record offset 4.
enum ViewFlag : uint32_t {
    kViewToolbar = 0x1,
    kViewStatusBar = 0x2,
    kViewOutput = 0x4,
    kViewNotesButton = 0x8,
    kViewPropertiesButton = 0x10,
    kViewOutputSplitter = 0x20,
    kViewNotesDocked = 0x40,
    kViewOutputDocked = 0x100,
    kViewProjectDocked = 0x200,
    kViewPropertiesDocked = 0x400,
    kViewProjectButton = 0x800,
};

#pragma pack(push, 1)
// Maximized flag, then left, top, width, height in screen pixels.
struct WindowPlacementBlock {
    int32_t maximized;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

// The settings record, stored little-endian as "pos".
struct SettingsRecord {
    uint32_t optionFlags;                // 0
    uint32_t viewFlags;                  // 4
    WindowPlacementBlock mainWindow;     // 8
    WindowPlacementBlock outputWindow;   // 28, when floating
    WindowPlacementBlock projectPanel;   // 48, when floating
    WindowPlacementBlock propertiesPanel;// 68, when floating
    int32_t sidePanelWidth;              // 88
    int32_t sidePanelLeft;               // 92, recomputed at every resize
    int32_t workAreaTop;                 // 96, recomputed
    uint8_t unused100[4];                // 100
    int32_t workAreaHeight;              // 104, recomputed
    uint8_t unused108[8];                // 108
    int32_t outputSplitterY;             // 116, recomputed
    int32_t editorAreaWidth;             // 120, recomputed
    uint8_t unused124[4];                // 124
    int32_t sidePanelShown;              // 128: 0 none, otherwise its number
    uint32_t sidePanelWindow;            // 132: only meaningful while running
    uint8_t unused136[12];               // 136
    uint8_t tabSize;                     // 148: 1 to 14
    uint8_t unused149[11];               // 149
    uint32_t findScope;                  // 160
    uint32_t findFlags;                  // 164
    uint8_t backups;                     // 168: 0 to 10
    uint8_t unused169[3];                // 169
};

// The Notes panel placement ("notes win").
using NotesPlacement = WindowPlacementBlock;

// "printer": margins and paper size in the page-setup dialog's unit.
struct PrinterSettings {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t paperWidth;
    int32_t paperHeight;
};
// A font description in the Windows layout (60 bytes), as "Fonts" "code" and "line" store it.
struct FontDescription {
    int32_t height;
    int32_t width;
    int32_t escapement;
    int32_t orientation;
    int32_t weight;
    uint8_t italic;
    uint8_t underline;
    uint8_t strikeOut;
    uint8_t charSet;
    uint8_t outPrecision;
    uint8_t clipPrecision;
    uint8_t quality;
    uint8_t pitchAndFamily;
    char faceName[32];
};
#pragma pack(pop)

static_assert(sizeof(FontDescription) == 60);
static_assert(offsetof(FontDescription, faceName) == 28);
static_assert(sizeof(WindowPlacementBlock) == 20);
static_assert(sizeof(SettingsRecord) == 172);
static_assert(offsetof(SettingsRecord, viewFlags) == 4);
static_assert(offsetof(SettingsRecord, mainWindow) == 8);
static_assert(offsetof(SettingsRecord, outputWindow) == 28);
static_assert(offsetof(SettingsRecord, projectPanel) == 48);
static_assert(offsetof(SettingsRecord, propertiesPanel) == 68);
static_assert(offsetof(SettingsRecord, sidePanelWidth) == 88);
static_assert(offsetof(SettingsRecord, sidePanelLeft) == 92);
static_assert(offsetof(SettingsRecord, workAreaTop) == 96);
static_assert(offsetof(SettingsRecord, workAreaHeight) == 104);
static_assert(offsetof(SettingsRecord, outputSplitterY) == 116);
static_assert(offsetof(SettingsRecord, editorAreaWidth) == 120);
static_assert(offsetof(SettingsRecord, sidePanelShown) == 128);
static_assert(offsetof(SettingsRecord, sidePanelWindow) == 132);
static_assert(offsetof(SettingsRecord, tabSize) == 148);
static_assert(offsetof(SettingsRecord, findScope) == 160);
static_assert(offsetof(SettingsRecord, findFlags) == 164);
static_assert(offsetof(SettingsRecord, backups) == 168);
static_assert(sizeof(PrinterSettings) == 24);

// The record before any settings file is read: all zero but tab size 4 and "Auto indent".
SettingsRecord StartupRecord();
// Built in: 10 mm margins on A4 in hundredths of a millimetre.
PrinterSettings DefaultPrinterSettings();
// Built-in code and line-number fonts: a fixed-pitch modern face chosen by the system.
FontDescription DefaultCodeFont();
FontDescription DefaultLineNumberFont();

// Data\tesk_system.ini: read only.
class SystemSettings {
public:
    bool Open(const std::string& path);
    const IniStore& Store() const { return store_; }
    IniStore& MutableStore() { return store_; } // tests compose a system file in memory

    int32_t IniVersion() const { return store_.ReadInt("Internal", "iniversion"); }

private:
    IniStore store_;
};

// Data\TESK.ini with every key of the catalogue as a named accessor.
class UserSettings {
public:
    IniStore& Store() { return store_; }
    const IniStore& Store() const { return store_; }

    int32_t IniVersion() const { return store_.ReadInt(kSettingsSection, "iniversion"); }
    void SetIniVersion(int32_t v) { store_.WriteInt(kSettingsSection, "iniversion", v); }

    // "pos": true when the key was present (the record is preloaded by the caller).
    bool ReadRecord(SettingsRecord& record) const;
    void WriteRecord(const SettingsRecord& record);
    bool HasRecord() const { return store_.HasKey(kSettingsSection, "pos"); }

    bool ReadNotesPlacement(NotesPlacement& placement) const;
    void WriteNotesPlacement(const NotesPlacement& placement);
    bool ReadPrinter(PrinterSettings& printer) const;
    void WritePrinter(const PrinterSettings& printer);

    int32_t ToolBarSize() const { return Int("ToolBarSize"); }
    void SetToolBarSize(int32_t v) { SetInt("ToolBarSize", v); }
    int32_t TopWindow() const { return Int("TopWindow"); }
    void SetTopWindow(int32_t v) { SetInt("TopWindow", v); }
    int32_t AutoUntitled() const { return Int("AutoUntitled"); }
    void SetAutoUntitled(int32_t v) { SetInt("AutoUntitled", v); }
    int32_t RestoreProject() const { return Int("Restore Project"); }
    void SetRestoreProject(int32_t v) { SetInt("Restore Project", v); }
    int32_t HlaLevel() const { return Int("HLA Level"); }
    void SetHlaLevel(int32_t v) { SetInt("HLA Level", v); }
    int32_t PropertyView() const { return Int("Property_View"); }
    void SetPropertyView(int32_t v) { SetInt("Property_View", v); }
    int32_t PropertyMode() const { return Int("Property_Mode"); }
    void SetPropertyMode(int32_t v) { SetInt("Property_Mode", v); }

    // Strings: false (and dest untouched) when the key is missing.
    bool LastProject(std::string& dest) const { return Str("LastProject", dest); }
    void SetLastProject(const std::string& v) { SetStr("LastProject", v); }
    bool LastPath(std::string& dest) const { return Str("LastPath", dest); }
    void SetLastPath(const std::string& v) { SetStr("LastPath", v); }
    bool UserPath(std::string& dest) const { return Str("UserPath", dest); }
    void SetUserPath(const std::string& v) { SetStr("UserPath", v); }
    bool ProjFold(std::string& dest) const { return Str("ProjFold", dest); }
    void SetProjFold(const std::string& v) { SetStr("ProjFold", v); }
    bool Debugger(std::string& dest) const { return Str("debugger", dest); }
    void SetDebugger(const std::string& v) { SetStr("debugger", v); }
    bool Command(std::string& dest) const { return Str("command", dest); }
    void SetCommand(const std::string& v) { SetStr("command", v); }
    bool HelpFile(std::string& dest) const { return store_.ReadString("Help", "1", dest); }
    void SetHelpFile(const std::string& v) { store_.WriteString("Help", "1", v); }

    // "Fonts": "code" and "line". ReadFont leaves font as it was when the key is missing.
    bool ReadFont(const char* key, FontDescription& font) const {
        return store_.ReadBinary("Fonts", key, &font, sizeof font);
    }
    void WriteFont(const char* key, const FontDescription& font) {
        store_.WriteBinary("Fonts", key, &font, sizeof font);
    }

private:
    int32_t Int(const char* key) const { return store_.ReadInt(kSettingsSection, key); }
    void SetInt(const char* key, int32_t v) { store_.WriteInt(kSettingsSection, key, v); }
    bool Str(const char* key, std::string& dest) const {
        return store_.ReadString(kSettingsSection, key, dest);
    }
    void SetStr(const char* key, const std::string& v) {
        store_.WriteString(kSettingsSection, key, v);
    }

    IniStore store_;
};

// The values an open project may replace; copied from the user's record at start-up and
// restored from it when a project closes.
struct WorkingOptions {
    uint32_t optionFlags = kOptAutoIndent;
    uint32_t tabSize = 4;
    uint32_t backups = 0;
    uint32_t findScope = 0;
    uint32_t findFlags = 0;
};

// The settings state of the running program, one instance.
struct Settings {
    SystemSettings system;
    UserSettings user;
    SettingsRecord record = StartupRecord();
    NotesPlacement notes{};
    PrinterSettings printer = DefaultPrinterSettings();
    FontDescription codeFont = DefaultCodeFont();
    FontDescription lineNumberFont = DefaultLineNumberFont();
    WorkingOptions working;        // what the program uses now (a project may override)
    int32_t autoUntitled = 0;
    int32_t colors[14] = {};       // "Colors" "col"
    int32_t groupColors[15] = {};  // "Colors" "usrcol"
    int32_t customColors[16] = {}; // "Colors" "user"
    // The user file exists but could not be read: nothing may be written over it this run.
    bool userFileUnreadable = false;
};

Settings& AppSettings();
void ResetSettings(); // tests

// Start-up steps of the settings files, in order. Each reports through the fatal box as
// start-up requires; OpenSystemSettings returns false when the file cannot be opened at all.
bool OpenSystemSettings(Settings& s, const std::string& path);
void OpenUserSettings(Settings& s, const std::string& path); // version upgrade included
void LoadLayeredDefaults(Settings& s);
void CopyWorkingOptionsFromRecord(Settings& s);

// The main window closes: the record goes back as "pos" and the file is saved. False when the
// file could not be written (the old one is then left as it was), and when it could not be read
// at start-up (saving would replace the user's settings with defaults).
bool SaveUserSettings(Settings& s, const std::string& path);

} // namespace tesk
