/*
 * Turns the request records into the Win32 common dialog structures, runs the dialog modally and
 * copies the answer back. The file, font, colour, page and print functions fill a record, pass it
 * to CallDialog, which finds the function in comdlg32.dll by name, and then read the results or
 * DialogError. The text input builds its own dialog template in memory instead; its window
 * procedure and SystemTextInput share a TextInputState on the latter's stack. Handles the system
 * gives back go into wrappers before a failure can return early.
 */
#include <windows.h>

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/common_dialogs.h"
#include "platform/system_library.h"
#include "platform/handles.h"
#include "platform/text_input_layout.h"

namespace tesk {

// The request flags are ORed straight into the system's records, so every constant must equal its
// Windows counterpart. A mismatch here or in the groups below stops the build instead of changing
// what a dialog does.
static_assert(kFileReadOnly == OFN_READONLY && kFileOverwritePrompt == OFN_OVERWRITEPROMPT &&
              kFileHideReadOnly == OFN_HIDEREADONLY && kFileNoChangeDir == OFN_NOCHANGEDIR &&
              kFileAllowMultiSelect == OFN_ALLOWMULTISELECT &&
              kFilePathMustExist == OFN_PATHMUSTEXIST && kFileMustExist == OFN_FILEMUSTEXIST &&
              kFileCreatePrompt == OFN_CREATEPROMPT &&
              kFileNoReadOnlyReturn == OFN_NOREADONLYRETURN &&
              kFileNoDereferenceLinks == OFN_NODEREFERENCELINKS &&
              kFileEnableSizing == OFN_ENABLESIZING && kFileDontAddToRecent == OFN_DONTADDTORECENT);
static_assert(kFontScreenFonts == CF_SCREENFONTS && kFontEffects == CF_EFFECTS &&
              kFontFixedPitchOnly == CF_FIXEDPITCHONLY &&
              kFontForceFontExist == CF_FORCEFONTEXIST && kFontScalableOnly == CF_SCALABLEONLY &&
              kFontNoVerticalFonts == CF_NOVERTFONTS);
static_assert(kColourFullOpen == CC_FULLOPEN && kColourPreventFullOpen == CC_PREVENTFULLOPEN &&
              kColourSolid == CC_SOLIDCOLOR && kColourAny == CC_ANYCOLOR);
static_assert(kPageMinMargins == PSD_MINMARGINS &&
              kPageInThousandthsOfInches == PSD_INTHOUSANDTHSOFINCHES &&
              kPageInHundredthsOfMillimeters == PSD_INHUNDREDTHSOFMILLIMETERS &&
              kPageDisableMargins == PSD_DISABLEMARGINS &&
              kPageDisablePrinter == PSD_DISABLEPRINTER &&
              kPageDisableOrientation == PSD_DISABLEORIENTATION &&
              kPageDisablePaper == PSD_DISABLEPAPER);
static_assert(kPrintSelection == PD_SELECTION && kPrintPageNumbers == PD_PAGENUMS &&
              kPrintNoSelection == PD_NOSELECTION && kPrintNoPageNumbers == PD_NOPAGENUMS &&
              kPrintCollate == PD_COLLATE && kPrintToFile == PD_PRINTTOFILE &&
              kPrintUseDevModeCopies == PD_USEDEVMODECOPIESANDCOLLATE &&
              kPrintDisablePrintToFile == PD_DISABLEPRINTTOFILE &&
              kPrintHidePrintToFile == PD_HIDEPRINTTOFILE);
// SystemFontDialog copies the font with memcpy in both directions, which needs equal layouts. The
// offsets are checked where the field type changes: weight at 16 is the last 32-bit field, italic
// at 20 the first byte, pitchAndFamily at 27 the last, and faceName fills 28 to 59.
static_assert(std::is_trivially_copyable_v<LogFontRecord> && sizeof(LOGFONTA) == sizeof(LogFontRecord) &&
              offsetof(LOGFONTA, lfWeight) == offsetof(LogFontRecord, weight) &&
              offsetof(LOGFONTA, lfItalic) == offsetof(LogFontRecord, italic) &&
              offsetof(LOGFONTA, lfPitchAndFamily) == offsetof(LogFontRecord, pitchAndFamily) &&
              offsetof(LOGFONTA, lfFaceName) == offsetof(LogFontRecord, faceName));

namespace {

// The dialog library is loaded when a dialog is first shown, not at start-up.
template <typename F> F Dialog(const char* name) { return SystemFunction<F>("comdlg32.dll", name); }
// The system keeps the code of the latest common dialog call only, so ask before showing another
// dialog. 0 stands for a cancel, and also comes back when the function cannot be found.
DWORD DialogError() {
    auto f = Dialog<decltype(&CommDlgExtendedError)>("CommDlgExtendedError");
    return f ? f() : 0;
}
// Every dialog function takes its record and returns BOOL.
template <typename Record> BOOL CallDialog(const char* name, Record* record) {
    // A function that cannot be found counts as FALSE, so callers have a single failure path. The
    // cast checks nothing: the name and the record type must belong together.
    auto f = Dialog<BOOL(WINAPI*)(Record*)>(name);
    return f ? f(record) : FALSE;
}

HWND Owner(void* owner) { return static_cast<HWND>(owner); }
// Null lets the system use its own default. The pointer leads into s, so the string must stay
// alive and unchanged until the dialog has closed; the request's strings do.
const char* OrNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

// "label\0pattern\0 ... \0", or nothing for no filters.
std::string FilterText(const std::vector<FileFilter>& filters) {
    // The '\0' characters are appended one at a time because they are part of the text. A filter
    // "Text" with "*.txt" gives "Text\0*.txt\0" and then the closing '\0', 12 characters in all.
    std::string text;
    for (const FileFilter& f : filters) {
        text += f.label;
        text += '\0';
        text += f.pattern;
        text += '\0';
    }
    // An empty string ends the list. Without filters the text stays empty, which RunFileDialog
    // passes on as a null pointer.
    if (!text.empty()) text += '\0';
    return text;
}

FileDialogResult RunFileDialog(const FileDialogRequest& request, bool save) {
    FileDialogResult result;
    const std::string filter = FilterText(request.filters);
    // The floor of 2 keeps chars - 1 below from wrapping round when bufferChars is 0, which would
    // let the copy run past the buffer. A longer initial name is cut so that a '\0' still follows
    // it: with the default 300, at most 299 bytes are copied.
    const size_t chars = std::max(request.bufferChars, 2u);
    std::vector<char> buffer(chars + 1, '\0'); // one more: the list's closing '\0' always fits
    std::memcpy(buffer.data(), request.fileName.data(), std::min(request.fileName.size(), chars - 1));

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Owner(request.owner);
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = request.filterIndex;
    ofn.lpstrFile = buffer.data();
    // One less than the buffer holds, so its last byte stays '\0' however much the system writes.
    ofn.nMaxFile = static_cast<DWORD>(chars);
    ofn.lpstrInitialDir = OrNull(request.initialFolder);
    ofn.lpstrTitle = OrNull(request.title);
    ofn.lpstrDefExt = OrNull(request.defaultExtension);
    ofn.Flags = request.flags | OFN_EXPLORER;
    // A selection too long for nMaxFile also ends here, with FNERR_BUFFERTOOSMALL as the error
    // rather than the 0 of a cancel.
    if (!(CallDialog(save ? "GetSaveFileNameA" : "GetOpenFileNameA", &ofn))) {
        result.error = DialogError();
        return result;
    }
    result.accepted = true;
    result.filterIndex = ofn.nFilterIndex;
    result.flags = ofn.Flags & OFN_READONLY;
    // Several files come as the folder and the names, each ended by '\0'; one file as its
    // path alone, which may be followed by what is left of the initial name.
    const bool several = (request.flags & OFN_ALLOWMULTISELECT) && ofn.nFileOffset > 0 &&
                         buffer[ofn.nFileOffset - 1] == '\0';
    // nFileOffset is where the first file name starts. It is 5 both for the path "C:\a\b.txt" and
    // for the list "C:\a", "b.txt", "c.txt"; only the byte before it tells them apart, a backslash
    // or a '\0'. The list needs the whole buffer because of the '\0's inside it, while the single
    // path is cut at its first one.
    SplitChosenFiles(several ? std::string_view(buffer.data(), buffer.size())
                             : std::string_view(buffer.data()),
                     result);
    return result;
}

// ---- the text input -------------------------------------------------------------------------

constexpr int kPromptId = 2102;

// A dialog template in memory: DLGTEMPLATE, then one DLGITEMTEMPLATE per control, each on a
// DWORD boundary, strings as UTF-16 (only ASCII goes in; the real texts are set as ANSI later).
class DialogTemplate {
public:
    // The dialog manager reads these words by position, so their order is fixed: style, extended
    // style, item count, x, y, width, height, menu, class, caption. The font size and face are
    // expected only when the style has DS_SETFONT. The item count must match the number of Item
    // calls that follow.
    DialogTemplate(DWORD style, short cx, short cy, int items) {
        Dword(style);
        Dword(0);
        Word(static_cast<WORD>(items));
        Word(0);
        Word(0);
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(0);     // no menu
        Word(0);     // the dialog class
        Text("");    // the caption comes at WM_INITDIALOG
        Word(8);     // DS_SETFONT: point size and face
        Text("MS Shell Dlg");
    }
    void Item(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, int id,
              WORD classAtom, const char* text) {
        // An odd count of 16-bit words is off the DWORD boundary, so one word of padding goes in.
        // The header takes 26 words, so the first item needs none; an item with an empty text
        // takes 13, which makes 39, and the second item starts at word 40.
        if (words_.size() % 2) Word(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(exStyle);
        for (short v : {x, y, cx, cy}) Word(static_cast<WORD>(v));
        Word(static_cast<WORD>(id));
        // 0xFFFF announces a predefined class atom in place of a class name spelled out as text.
        Word(0xFFFF);
        Word(classAtom);
        Text(text);
        Word(0); // no creation data
    }
    // The pointer leads into the vector, so it holds only until the next Item call or the end of
    // the template's life.
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Word(WORD w) { words_.push_back(w); }
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void Text(const char* s) {
        while (*s) Word(static_cast<unsigned char>(*s++));
        Word(0);
    }
    std::vector<WORD> words_;
};

constexpr WORD kButtonAtom = 0x0080, kEditAtom = 0x0081, kStaticAtom = 0x0082;

// Lives on SystemTextInput's stack while the modal dialog runs, and the window reaches it through
// DWLP_USER. The text is filled in only when the dialog is accepted.
struct TextInputState {
    const TextInputRequest* request;
    std::string text;
};

// The reported length may be larger than the real one, so it only sizes the buffer, with one byte
// for the '\0'; the string is then cut to the count actually copied. For "abc" that is 4 bytes cut
// to 3, and a failure gives an empty string.
std::string WindowText(HWND h) {
    std::string s(static_cast<size_t>(std::max(GetWindowTextLengthA(h), 0)) + 1, '\0');
    s.resize(static_cast<size_t>(std::max(GetWindowTextA(h, s.data(), static_cast<int>(s.size())), 0)));
    return s;
}

// Dialog units depend on the dialog's font, so the conversion needs the live window. MapDialogRect
// scales left and right by the font's width and top and bottom by its height, hence the separate
// functions. With a base width of 6 pixels, 50 units across give 50 * 6 / 4 = 75.
int DialogUnitsX(HWND dlg, int units) {
    RECT r{0, 0, units, 0};
    MapDialogRect(dlg, &r);
    return r.right;
}
int DialogUnitsY(HWND dlg, int units) {
    RECT r{0, 0, 0, units};
    MapDialogRect(dlg, &r);
    return r.bottom;
}

// The width the caption needs: its text in the caption font and the close box.
int CaptionWidth(HWND dlg, const std::string& title) {
    NONCLIENTMETRICSA ncm{};
    ncm.cbSize = sizeof ncm;
    // Stays 0 when the DC or the metrics cannot be had, which leaves just the allowance for
    // buttons and frame.
    int width = 0;
    WindowDc dc(dlg);
    if (dc && SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
        Font font(CreateFontIndirectA(&ncm.lfCaptionFont));
        // The locals are destroyed in reverse order, so the selection ends before the font goes
        // and the font before the DC. Keep that order: a font must not be deleted while it is
        // selected into a DC.
        SelectedObject selected(dc.get(), font ? static_cast<HGDIOBJ>(font.get())
                                               : GetStockObject(SYSTEM_FONT));
        SIZE size{};
        if (GetTextExtentPoint32A(dc.get(), title.data(), static_cast<int>(title.size()), &size))
            width = size.cx;
    }
    // This is a width between the window's outer edges, which is why LayOut takes the frame off
    // before using it as a client width.
    return width + 3 * GetSystemMetrics(SM_CXSIZE) + 2 * GetSystemMetrics(SM_CXFIXEDFRAME);
}

int PromptHeight(HWND dlg, const std::string& prompt, int width) {
    if (prompt.empty()) return 0;
    WindowDc dc(dlg);
    if (!dc) return 0;
    // A fresh DC has the system font selected. Measuring with the dialog's own font makes the
    // height agree with what the prompt control draws.
    SelectedObject selected(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageA(dlg, WM_GETFONT, 0, 0)));
    RECT r{0, 0, width, 0};
    // DT_CALCRECT draws nothing: it wraps the text at the given width and moves r.bottom down to
    // the height needed. DT_NOPREFIX matches SS_NOPREFIX on the control, so an '&' is measured as
    // the character it is shown as.
    DrawTextA(dc.get(), prompt.c_str(), static_cast<int>(prompt.size()), &r,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    return r.bottom;
}

void Place(HWND dlg, int id, const LayoutBox& b) {
    if (HWND h = GetDlgItem(dlg, id)) MoveWindow(h, b.x, b.y, b.w, b.h, FALSE);
}

// Sizes the dialog to its texts and centres it over its owner (or the screen).
void LayOut(HWND dlg, const TextInputRequest& request) {
    HWND owner = GetWindow(dlg, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // The monitor is the owner's, or the dialog's own without one, and its work area leaves out
    // the taskbar.
    GetMonitorInfoA(MonitorFromWindow(owner ? owner : dlg, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;

    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(dlg, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(dlg, GWL_EXSTYLE));
    RECT frame{0, 0, 0, 0};
    // Growing an empty client rectangle leaves the frame alone. A result of -3, -26, 3, 3 would
    // give a frame width of 6 and a height of 29.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int frameW = frame.right - frame.left, frameH = frame.bottom - frame.top;

    TextInputMetrics m;
    m.margin = DialogUnitsX(dlg, 7);
    m.gap = DialogUnitsY(dlg, 4);
    m.fieldHeight = DialogUnitsY(dlg, 14);
    m.buttonWidth = DialogUnitsX(dlg, 50);
    m.buttonHeight = DialogUnitsY(dlg, 14);
    m.minWidth = DialogUnitsX(dlg, 220);
    // Holds the whole window to nine tenths of the work area: 1920 pixels across give 1728, less a
    // frame of 6, so 1722 for the client area.
    m.maxWidth = (work.right - work.left) * 9 / 10 - frameW;
    // The width has to be settled first, because the prompt's height depends on where its lines
    // wrap between the two margins.
    const int width = TextInputClientWidth(m, CaptionWidth(dlg, request.title) - frameW);
    const TextInputLayout l =
        LayoutTextInput(m, width, PromptHeight(dlg, request.prompt, width - 2 * m.margin));
    Place(dlg, kPromptId, l.prompt);
    ShowWindow(GetDlgItem(dlg, kPromptId), request.prompt.empty() ? SW_HIDE : SW_SHOWNA);
    Place(dlg, kTextInputFieldId, l.field);
    Place(dlg, IDOK, l.ok);
    Place(dlg, IDCANCEL, l.cancel);

    RECT around = work;
    // A minimised window's rectangle lies off the screen and a hidden one is no visible reference,
    // so in both cases the dialog is centred in the work area.
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
    const int w = l.clientWidth + frameW, h = l.clientHeight + frameH;
    // An owner from 100 to 900 and a dialog 300 wide give 100 + (800 - 300) / 2 = 350.
    int x = around.left + (around.right - around.left - w) / 2;
    int y = around.top + (around.bottom - around.top - h) / 2;
    // The right edge is applied first and the left edge last, so a dialog wider than the work area
    // keeps its left side in view. In a work area from 0 to 1000, a dialog 300 wide at 850 moves
    // to 700. The same order below keeps the caption reachable.
    x = std::max<int>(work.left, std::min<int>(x, work.right - w));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - h));
    SetWindowPos(dlg, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void InitTextInput(HWND dlg, TextInputState& state) {
    const TextInputRequest& r = *state.request;
    SetWindowTextA(dlg, r.title.c_str());
    SetDlgItemTextA(dlg, kPromptId, r.prompt.c_str());
    HWND field = GetDlgItem(dlg, kTextInputFieldId);
    // With 0 the edit control falls back to its own maximum, so no special case is needed here,
    // unlike when the text is read back.
    SendMessageA(field, EM_LIMITTEXT, r.maxChars, 0);
    SetWindowTextA(field, r.text.c_str());
    LayOut(dlg, r);
    SetFocus(field);
    // 0 to -1 selects the whole text, so the first character typed replaces it.
    SendMessageA(field, EM_SETSEL, 0, -1);
}

INT_PTR CALLBACK TextInputProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    // An exception must not pass through the system code that calls this procedure. The string
    // work here can throw, and that ends the dialog as a cancel.
    try {
        if (msg == WM_INITDIALOG) {
            // Stored before the set-up, because filling the field already sends notifications back
            // to this procedure.
            SetWindowLongPtrA(dlg, DWLP_USER, lParam);
            InitTextInput(dlg, *reinterpret_cast<TextInputState*>(lParam));
            return FALSE; // the focus is set
        }
        // Some messages arrive before WM_INITDIALOG, when the slot is still 0; the null check
        // below leaves them to the default handling. At WM_NCDESTROY the slot is cleared, so the
        // window keeps no pointer to the caller's stack.
        auto* state = reinterpret_cast<TextInputState*>(GetWindowLongPtrA(dlg, DWLP_USER));
        if (msg == WM_NCDESTROY) SetWindowLongPtrA(dlg, DWLP_USER, 0);
        if (!state || msg != WM_COMMAND) return FALSE;
        // The dialog manager turns Enter into IDOK, and Escape and the close box into IDCANCEL, so
        // no keys are handled here. Notifications from the field carry its own id and match
        // neither case.
        switch (LOWORD(wParam)) {
        case IDOK:
            // The limit holds for typing only; a text put in by a program may be longer.
            state->text = WindowText(GetDlgItem(dlg, kTextInputFieldId));
            // With the limit at 298, a first text of 310 bytes accepted unchanged comes back as
            // its first 298. A limit of 0 cuts nothing.
            if (state->request->maxChars && state->text.size() > state->request->maxChars)
                state->text.resize(state->request->maxChars);
            EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
    } catch (...) {
        EndDialog(dlg, IDCANCEL);
    }
    return FALSE;
}

} // namespace

FileDialogResult SystemOpenFileDialog(const FileDialogRequest& request) {
    return RunFileDialog(request, false);
}

FileDialogResult SystemSaveFileDialog(const FileDialogRequest& request) {
    return RunFileDialog(request, true);
}

FontDialogResult SystemFontDialog(const FontDialogRequest& request) {
    FontDialogResult result;
    // The dialog reads its first choice from lf and writes the answer over it, so it works on a
    // copy and the request stays as it was.
    LOGFONTA lf;
    std::memcpy(&lf, &request.font, sizeof lf);
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = Owner(request.owner);
    cf.lpLogFont = &lf;
    cf.Flags = request.flags | CF_INITTOLOGFONTSTRUCT;
    cf.rgbColors = request.colour;
    if (!CallDialog("ChooseFontA", &cf)) {
        result.error = DialogError();
        return result;
    }
    result.accepted = true;
    // LogFontRecord has default member values and so is not a trivial type; the cast to void*
    // marks the byte copy as intended.
    std::memcpy(static_cast<void*>(&result.font), &lf, sizeof lf);
    result.colour = cf.rgbColors;
    result.pointSizeTenths = cf.iPointSize;
    return result;
}

ColourDialogResult SystemColourDialog(const ColourDialogRequest& request) {
    ColourDialogResult result;
    // The dialog edits these 16 values in place, so they are a writable copy of the request's, and
    // they go back into the result on either outcome.
    COLORREF custom[16];
    std::copy(request.custom.begin(), request.custom.end(), custom);
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = Owner(request.owner);
    cc.rgbResult = request.colour;
    cc.lpCustColors = custom;
    cc.Flags = request.flags | CC_RGBINIT;
    result.accepted = CallDialog("ChooseColorA", &cc) != FALSE;
    if (!result.accepted) result.error = DialogError();
    result.colour = result.accepted ? cc.rgbResult : 0;
    std::copy(std::begin(custom), std::end(custom), result.custom.begin());
    return result;
}

PageSetupResult SystemPageSetupDialog(const PageSetupRequest& request) {
    PageSetupResult result;
    PAGESETUPDLGA psd{};
    psd.lStructSize = sizeof psd;
    psd.hwndOwner = Owner(request.owner);
    // Without PSD_MARGINS the system would ignore rtMargin and start from its own margins.
    // rtMinMargin is filled in regardless but counts only with PSD_MINMARGINS.
    psd.Flags = request.flags | PSD_MARGINS;
    psd.rtMargin = {request.margins.left, request.margins.top, request.margins.right,
                    request.margins.bottom};
    psd.rtMinMargin = {request.minMargins.left, request.minMargins.top, request.minMargins.right,
                       request.minMargins.bottom};
    // The outcome is kept and tested later, so that the memory handles in the record have their
    // wrappers before the early return.
    const BOOL ok = CallDialog("PageSetupDlgA", &psd);
    // The printer the dialog chose is not kept: the print dialog asks again.
    GlobalMemory devMode(psd.hDevMode), devNames(psd.hDevNames);
    if (!ok) {
        result.error = DialogError();
        return result;
    }
    result.accepted = true;
    result.margins = {psd.rtMargin.left, psd.rtMargin.top, psd.rtMargin.right, psd.rtMargin.bottom};
    result.paper = {psd.ptPaperSize.x, psd.ptPaperSize.y};
    result.flags = psd.Flags & (PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS);
    return result;
}

PrintDialogResult SystemPrintDialog(const PrintDialogRequest& request) {
    PrintDialogResult result;
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = Owner(request.owner);
    pd.Flags = request.flags | PD_RETURNDC;
    // The record's page and copy fields are 16 bits wide, so the request's numbers must not exceed
    // 65535.
    pd.nFromPage = static_cast<WORD>(request.fromPage);
    pd.nToPage = static_cast<WORD>(request.toPage);
    pd.nMinPage = static_cast<WORD>(request.minPage);
    pd.nMaxPage = static_cast<WORD>(request.maxPage);
    pd.nCopies = static_cast<WORD>(request.copies);
    const BOOL ok = CallDialog("PrintDlgA", &pd);
    GlobalMemory devMode(pd.hDevMode), devNames(pd.hDevNames);
    // Wrapped before the test, so the failure return does not leave the DC without an owner.
    MemoryDc dc(pd.hDC);
    if (!ok || !dc) {
        // A dialog that was accepted but gave no DC has no failure code of its own; leaving 0 here
        // would make it look like a cancel.
        result.error = ok ? PDERR_CREATEICFAILURE : DialogError();
        return result;
    }
    result.accepted = true;
    result.flags = pd.Flags & (PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
    result.fromPage = pd.nFromPage;
    result.toPage = pd.nToPage;
    result.copies = pd.nCopies;
    if (request.flags & PD_USEDEVMODECOPIESANDCOLLATE) {
        // The printer driver does the copies: their number is in the device mode.
        GlobalLocked mode(devMode.get());
        // When there is no device mode to read, the count already taken from nCopies stands.
        if (mode) result.copies = reinterpret_cast<const DEVMODEA*>(mode.get())->dmCopies;
    }
    // Ownership passes to the caller only here, as the last step, once nothing can fail any more.
    result.dc = dc.release();
    return result;
}

std::optional<std::string> SystemTextInput(const TextInputRequest& request) {
    // Rough sizes only: the dialog lays itself out to its texts when it opens.
    DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS,
                     234, 58, 4);
    // The order of the items is also the tab order: the field, then OK, then Cancel. The prompt is
    // no tab stop.
    t.Item(SS_LEFT | SS_NOPREFIX, 0, 7, 7, 220, 8, kPromptId, kStaticAtom, "");
    t.Item(ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 7, 18, 220, 14, kTextInputFieldId,
           kEditAtom, "");
    // In dialog units, the field ends at 7 + 220 = 227 and so does Cancel, at 177 + 50. OK ends at
    // 173, which leaves a gap of 4.
    t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 123, 38, 50, 14, IDOK, kButtonAtom, "OK");
    t.Item(BS_PUSHBUTTON | WS_TABSTOP, 0, 177, 38, 50, 14, IDCANCEL, kButtonAtom, "Cancel");
    TextInputState state{&request, {}};
    // The call returns only after the dialog has closed, so the template and the state may live on
    // this stack.
    INT_PTR answer = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.get(),
                                             Owner(request.owner), TextInputProc,
                                             reinterpret_cast<LPARAM>(&state));
    // This covers a cancel as well as a dialog that could not be created, for which the call
    // returns 0 or -1.
    if (answer != IDOK) return std::nullopt;
    return state.text;
}

} // namespace tesk
