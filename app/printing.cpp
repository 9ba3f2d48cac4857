/*
 * Asks for page margins and prints the current document. PageSetup stores margins and paper size
 * in the settings. PrintDocument reads the margins back, has PrintTextArea turn them into pixels,
 * measures the code font to get rows and columns, then draws the pieces that WrapPrintLine cuts
 * from each line. The margins are stored as bare numbers without their unit, so both functions
 * take it from LocaleMeasuresInInches. The font must be selected before it is measured, and the
 * job starts only once at least one row and one column are known to fit.
 */
#include "app/printing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/printing_layout.h"
#include "app/tool_commands.h"
#include "editor/documents.h"
#include "platform/common_dialogs.h"
#include "platform/editor_control.h"
#include "platform/handles.h"
#include "platform/hex_control.h"
#include "platform/message_box.h"
#include "project/document.h"
#include "store/settings.h"

namespace tesk {

namespace {

// "1" in the locale's measurement setting: U.S. units.
bool LocaleMeasuresInInches() {
    char value[4] = {};
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, value, sizeof value) > 0 && value[0] == '1';
}

// A zero error shows nothing, so a dialog that ends unaccepted without an error code closes
// silently.
void DialogFailed(const char* which, unsigned long error) {
    if (error) WarningBox(std::string("The ") + which + " dialog could not be shown: " + CommonDialogErrorText(error));
}

// The document's lines as the control shows them: code by text range (a line may pass the
// 65,535 characters a line request can carry), hex rows as displayed.
std::vector<std::string> DocumentLines(HWND editor) {
    std::vector<std::string> lines;
    if (IsHexEditorWindow(editor)) {
        const int rows = int(SendMessageA(editor, kHexMsgLineCount, 0, 0));
        for (int r = 0; r < rows; ++r) {
            // The request carries its capacity in the buffer's first WORD: 511 of the 512 bytes.
            char buffer[512] = {};
            *reinterpret_cast<WORD*>(buffer) = WORD(sizeof buffer - 1);
            LRESULT n = SendMessageA(editor, kHexMsgGetLine, WPARAM(r), LPARAM(buffer));
            // The clamp to 0..511 keeps an odd reply from building a string with a negative length
            // or one past the buffer.
            lines.emplace_back(buffer, size_t(std::clamp<LRESULT>(n, 0, sizeof buffer - 1)));
        }
        return lines;
    }
    const int count = EditorLineCount(editor);
    for (int i = 0; i < count; ++i) {
        const int start = EditorLineIndex(editor, i);
        const int length = EditorLineLength(editor, start);
        // An empty line asks for no text but is still stored below, so blank lines keep their
        // place on paper.
        std::string line = length > 0 ? EditorGetTextRange(editor, start, start + length) : std::string();
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// Shows the wait cursor for the life of the object and restores the previous one on every way out
// of the scope. It can't be copied, as each copy would restore the cursor again.
class CursorWait {
public:
    CursorWait() : old_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~CursorWait() { SetCursor(old_ ? old_ : LoadCursorA(nullptr, IDC_ARROW)); }
    CursorWait(const CursorWait&) = delete;
    CursorWait& operator=(const CursorWait&) = delete;

private:
    HCURSOR old_;
};

} // namespace

void PageSetup(HWND main) {
    Settings& s = AppSettings();
    PageSetupRequest request;
    request.owner = main;
    request.margins = {s.printer.left, s.printer.top, s.printer.right, s.printer.bottom};
    // The dialog must use the unit the stored numbers are in: one inch is 1000 under the first
    // flag and 2540 under the second.
    request.flags = LocaleMeasuresInInches() ? kPageInThousandthsOfInches : kPageInHundredthsOfMillimeters;
    PageSetupResult result = ShowPageSetupDialog(request);
    if (!result.accepted) return DialogFailed("page setup", result.error);
    s.printer = {result.margins.left, result.margins.top, result.margins.right, result.margins.bottom,
                 result.paper.width, result.paper.height};
    s.user.WritePrinter(s.printer);
}

void PrintDocument(HWND main) {
    Document* doc = Documents().current;
    HWND editor = doc ? EditorOf(*doc) : nullptr;
    if (!editor) return;
    PrintDialogRequest request;
    request.owner = main;
    request.flags = kPrintNoPageNumbers | kPrintNoSelection;
    PrintDialogResult chosen = ShowPrintDialog(request);
    if (!chosen.accepted) return DialogFailed("print", chosen.error);
    MemoryDc dcOwner(static_cast<HDC>(chosen.dc));
    HDC dc = dcOwner.get();
    if (!dc) return;
    CursorWait wait;

    const Settings& s = AppSettings();
    PrinterPage page;
    page.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    page.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    page.physicalWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
    page.physicalHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
    page.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    page.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    page.printableWidth = GetDeviceCaps(dc, HORZRES);
    page.printableHeight = GetDeviceCaps(dc, VERTRES);
    const PrintArea area = PrintTextArea(s.printer.left, s.printer.top, s.printer.right, s.printer.bottom,
                                         LocaleMeasuresInInches(), page);

    LOGFONTA lf{};
    // The negative height asks for the height of the characters, not of the cell. The setting is
    // taken as points of either sign: 10 at 600 dpi gives -83 pixels.
    lf.lfHeight = -MulDiv(std::abs(s.codeFont.height), page.dpiY, 72);
    lf.lfWeight = s.codeFont.weight;
    lf.lfCharSet = s.codeFont.charSet;
    lstrcpynA(lf.lfFaceName, s.codeFont.faceName, LF_FACESIZE);
    GdiObject font(CreateFontIndirectA(&lf));
    // Destruction runs in reverse order: the selection goes first, then the font, then the DC's
    // owner.
    SelectedObject selected(dc, font.get());
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    // Only whole rows count: an area 6450 pixels high with 100-pixel lines holds 64, and the last
    // 50 pixels stay blank.
    const int rowsPerPage = lineHeight > 0 ? area.height / lineHeight : 0;
    const int columns = tm.tmAveCharWidth > 0 ? area.width / tm.tmAveCharWidth : 0;
    if (rowsPerPage < 1 || columns < 1) {
        WarningBox(kNoRoomForText);
        return;
    }
    // The tab stop is the width of one W times the tab size: 200 pixels for four W's and a tab
    // size of 4 give 50 * 4 = 200. In a fixed-pitch font this matches the columns WrapPrintLine
    // counts.
    SIZE w4{};
    GetTextExtentPoint32A(dc, "WWWW", 4, &w4);
    const int tabSize = std::max<int>(s.record.tabSize, 1); // the user's, whatever a project says
    int tabStop = std::max(1, int(w4.cx / 4) * tabSize);

    const std::vector<std::string> lines = DocumentLines(editor);
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "TESK";
    if (StartDocA(dc, &info) <= 0) {
        WarningBox("The print job could not be started.\r\n" + SystemErrorText(GetLastError()));
        return;
    }
    int row = 0;
    bool pageOpen = false;
    for (const std::string& line : lines) {
        // The pieces are views into line, which stays alive in lines until the job is finished.
        for (std::string_view piece : WrapPrintLine(line, columns, tabSize)) {
            // A page opens only when there is a piece to draw, so 120 pieces at 60 rows a page
            // make two pages and no blank third.
            if (!pageOpen) {
                StartPage(dc);
                SelectObject(dc, font.get()); // a new page may reset the DC
                SetTextColor(dc, RGB(0, 0, 0));
                SetBkMode(dc, TRANSPARENT);
                pageOpen = true;
                row = 0;
            }
            // Tab stops are measured from the text's left edge, and the single stop given repeats
            // at multiples of its distance.
            TabbedTextOutA(dc, area.originX, area.originY + row * lineHeight, piece.data(), int(piece.size()), 1,
                           &tabStop, area.originX);
            if (++row >= rowsPerPage) {
                EndPage(dc);
                pageOpen = false;
            }
        }
    }
    // Closes a last page that was only partly filled; a full one was closed in the loop.
    if (pageOpen) EndPage(dc);
    EndDoc(dc);
}

} // namespace tesk
