#pragma once
// The system's common dialogs (open and save file, font, colour, page setup, print) and the
// one-line text input, behind a seam that tests script: every such dialog the program shows
// goes through a Show function here, so a test can record the request and pick the answer.
// A default-constructed result is a cancel.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tesk {

// File dialog flags, with the values of the Windows OFN_ constants. The dialogs always add the
// explorer style.
constexpr unsigned kFileReadOnly = 0x1; // in: tick the read-only box; out: it was ticked
constexpr unsigned kFileOverwritePrompt = 0x2;
constexpr unsigned kFileHideReadOnly = 0x4;
constexpr unsigned kFileNoChangeDir = 0x8;
constexpr unsigned kFileAllowMultiSelect = 0x200;
constexpr unsigned kFilePathMustExist = 0x800;
constexpr unsigned kFileMustExist = 0x1000;
constexpr unsigned kFileCreatePrompt = 0x2000;
constexpr unsigned kFileNoReadOnlyReturn = 0x8000;
constexpr unsigned kFileNoDereferenceLinks = 0x100000;
constexpr unsigned kFileEnableSizing = 0x800000;
constexpr unsigned kFileDontAddToRecent = 0x2000000;

struct FileFilter {
    std::string label;   // "HLA Source (*.hla)"
    std::string pattern; // "*.hla;*.hhf"
};

// Label/pattern pairs from one text with a separator between all parts ('\0' as the system
// writes them, or '|'). A label without its pattern at the end is dropped.
std::vector<FileFilter> ParseFileFilters(std::string_view text, char separator = '\0');

struct FileDialogRequest {
    void* owner = nullptr; // HWND, or none
    std::string title;     // empty: the system's "Open" / "Save As"
    std::vector<FileFilter> filters;
    unsigned filterIndex = 1;      // 1-based, as the system counts
    std::string initialFolder;     // empty: the system's choice
    std::string fileName;          // shown in the name field at first
    std::string defaultExtension;  // without the dot; empty: none
    unsigned flags = 0;            // kFile...
    unsigned bufferChars = 300;    // longest answer in characters (all names when multi-select)
};

struct FileDialogResult {
    bool accepted = false;
    std::vector<std::string> paths; // full paths; several only with kFileAllowMultiSelect
    std::string folder;             // the folder they are in
    unsigned filterIndex = 0;       // the filter in use when the dialog closed
    unsigned flags = 0;             // kFileReadOnly when the box was ticked
    unsigned long error = 0;        // the system's error code when the dialog failed, 0 on cancel
};

// The answer buffer of a file dialog: one full path, or with several files the folder and then
// each name; parts end with '\0' and the list with an empty part.
void SplitChosenFiles(std::string_view buffer, FileDialogResult& result);

// The 60 bytes of a LOGFONTA, field for field, so a font passes through without <windows.h>.
struct LogFontRecord {
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    char faceName[32] = {};
};
static_assert(sizeof(LogFontRecord) == 60);

// Font dialog flags (CF_ values). The dialog always starts from the request's font.
constexpr unsigned kFontScreenFonts = 0x1;
constexpr unsigned kFontEffects = 0x100; // underline, strike-out and the colour
constexpr unsigned kFontFixedPitchOnly = 0x4000;
constexpr unsigned kFontForceFontExist = 0x10000;
constexpr unsigned kFontScalableOnly = 0x20000;
constexpr unsigned kFontNoVerticalFonts = 0x1000000;

struct FontDialogRequest {
    void* owner = nullptr;
    LogFontRecord font;
    uint32_t colour = 0; // 0x00BBGGRR, shown with kFontEffects
    unsigned flags = kFontScreenFonts;
};

struct FontDialogResult {
    bool accepted = false;
    LogFontRecord font;
    uint32_t colour = 0;
    int pointSizeTenths = 0; // 100 for a 10-point font
    unsigned long error = 0;
};

// Colour dialog flags (CC_ values). The dialog always starts from the request's colour.
constexpr unsigned kColourFullOpen = 0x2;
constexpr unsigned kColourPreventFullOpen = 0x4;
constexpr unsigned kColourSolid = 0x80;
constexpr unsigned kColourAny = 0x100;

struct ColourDialogRequest {
    void* owner = nullptr;
    uint32_t colour = 0; // 0x00BBGGRR
    std::array<uint32_t, 16> custom{};
    unsigned flags = 0;
};

struct ColourDialogResult {
    bool accepted = false;
    uint32_t colour = 0;
    // The custom colours as the user left them; they change also when the dialog is cancelled.
    std::array<uint32_t, 16> custom{};
    unsigned long error = 0;
};

// Page setup flags (PSD_ values). The dialog always starts from the request's margins.
constexpr unsigned kPageMinMargins = 0x1;
constexpr unsigned kPageInThousandthsOfInches = 0x4;
constexpr unsigned kPageInHundredthsOfMillimeters = 0x8;
constexpr unsigned kPageDisableMargins = 0x10;
constexpr unsigned kPageDisablePrinter = 0x20;
constexpr unsigned kPageDisableOrientation = 0x100;
constexpr unsigned kPageDisablePaper = 0x200;

// Margins and paper in the unit of the flags: thousandths of an inch or hundredths of a
// millimetre (without either flag, the one of the user's locale, given back in the flags).
struct PageRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct PageSize {
    int32_t width = 0, height = 0;
};

struct PageSetupRequest {
    void* owner = nullptr;
    PageRect margins;
    PageRect minMargins; // with kPageMinMargins
    unsigned flags = 0;
};

struct PageSetupResult {
    bool accepted = false;
    PageRect margins;
    PageSize paper;
    unsigned flags = 0; // the unit flag says which unit the numbers are in
    unsigned long error = 0;
};

// Print dialog flags (PD_ values). The dialog always returns a DC.
constexpr unsigned kPrintSelection = 0x1;
constexpr unsigned kPrintPageNumbers = 0x2;
constexpr unsigned kPrintNoSelection = 0x4;
constexpr unsigned kPrintNoPageNumbers = 0x8;
constexpr unsigned kPrintCollate = 0x10;
constexpr unsigned kPrintToFile = 0x20;
constexpr unsigned kPrintUseDevModeCopies = 0x40000;
constexpr unsigned kPrintDisablePrintToFile = 0x80000;
constexpr unsigned kPrintHidePrintToFile = 0x100000;

struct PrintDialogRequest {
    void* owner = nullptr;
    unsigned flags = 0;
    unsigned fromPage = 1, toPage = 1, minPage = 1, maxPage = 1;
    unsigned copies = 1;
};

struct PrintDialogResult {
    bool accepted = false;
    // The chosen printer's DC (an HDC). The caller owns it and deletes it with DeleteDC (a
    // MemoryDc from platform/handles.h takes it over), also when printing fails.
    void* dc = nullptr;
    unsigned flags = 0; // kPrintSelection / kPrintPageNumbers / kPrintCollate / kPrintToFile
    unsigned fromPage = 0, toPage = 0;
    unsigned copies = 0;
    unsigned long error = 0;
};

// The one-line text input: a caption, an optional prompt above the field and its first text
// (all of it selected). Enter takes the text, Escape or the close box cancels.
constexpr int kTextInputFieldId = 2101;

struct TextInputRequest {
    void* owner = nullptr;
    std::string title;
    std::string prompt;
    std::string text;
    unsigned maxChars = 298; // 0: as many as the field takes
};

using FileDialogHandler = std::function<FileDialogResult(const FileDialogRequest&)>;
using FontDialogHandler = std::function<FontDialogResult(const FontDialogRequest&)>;
using ColourDialogHandler = std::function<ColourDialogResult(const ColourDialogRequest&)>;
using PageSetupHandler = std::function<PageSetupResult(const PageSetupRequest&)>;
using PrintDialogHandler = std::function<PrintDialogResult(const PrintDialogRequest&)>;
using TextInputHandler = std::function<std::optional<std::string>(const TextInputRequest&)>;

// Each replaces one kind of dialog (tests); an empty handler brings the real one back.
void SetOpenFileHandler(FileDialogHandler handler);
void SetSaveFileHandler(FileDialogHandler handler);
void SetFontDialogHandler(FontDialogHandler handler);
void SetColourDialogHandler(ColourDialogHandler handler);
void SetPageSetupHandler(PageSetupHandler handler);
void SetPrintDialogHandler(PrintDialogHandler handler);
void SetTextInputHandler(TextInputHandler handler);

// Show a dialog modally (or ask the installed handler) and return the answer.
FileDialogResult ShowOpenFileDialog(const FileDialogRequest& request);
FileDialogResult ShowSaveFileDialog(const FileDialogRequest& request);
FontDialogResult ShowFontDialog(const FontDialogRequest& request);
ColourDialogResult ShowColourDialog(const ColourDialogRequest& request);
PageSetupResult ShowPageSetupDialog(const PageSetupRequest& request);
PrintDialogResult ShowPrintDialog(const PrintDialogRequest& request);
// The text, or nothing when cancelled.
std::optional<std::string> ShowTextInput(const TextInputRequest& request);

} // namespace tesk
