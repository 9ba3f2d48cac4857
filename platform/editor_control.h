#pragma once
// The code editor control (Data\RAEdit.dll, window class "RAEDIT"): its message numbers, the
// records that pass through them, and typed wrappers so callers never cast SendMessage
// arguments themselves. Standard edit and rich-edit messages keep their usual meaning; the
// control's own messages are listed with what they take and return.
#include <windows.h>
#include <richedit.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tesk {

inline constexpr const char* kEditorClassName = "RAEDIT";

// ---------------------------------------------------------------------------------------------
// Own messages (wParam, lParam -> result)

inline constexpr UINT kEditorSetKeywords = 0x7E8;    // group colour word, "w1 w2 ..." (0,0 clears)
inline constexpr UINT kEditorSetFonts = 0x7E9;       // 0, const EditorFonts*
inline constexpr UINT kEditorSetColours = 0x7EB;     // 0, const EditorColours*
inline constexpr UINT kEditorSetLineBack = 0x7ED;    // line, kLineBack* value
inline constexpr UINT kEditorSetMarker = 0x7EF;      // line, kMarker* value
inline constexpr UINT kEditorGetMarker = 0x7F0;      // line, 0 -> marker
inline constexpr UINT kEditorRemoveMarkers = 0x7F1;  // 0, marker: clears it on every line
inline constexpr UINT kEditorNextMarker = 0x7F2;     // from line (-1: start), marker -> line or -1
inline constexpr UINT kEditorPrevMarker = 0x7F3;     // from line (-1: end), marker -> line or -1
inline constexpr UINT kEditorBlocksDefined = 0x7F5;  // 0, 0: marks every block start anew
inline constexpr UINT kEditorIsBlockStart = 0x7F6;   // line, start word -> line, or -1
inline constexpr UINT kEditorWordAtCaret = 0x7F7;    // buffer size, char* -> length
inline constexpr UINT kEditorFold = 0x7F8;           // line, 0 -> non-zero when folded
inline constexpr UINT kEditorFoldAll = 0x7F9;        // 0, 0
inline constexpr UINT kEditorUnfold = 0x7FA;         // line, 0 -> non-zero when it was folded
inline constexpr UINT kEditorUnfoldAll = 0x7FB;      // 0, 0
inline constexpr UINT kEditorIsLineHidden = 0x7FF;   // line, 0 -> non-zero when hidden
inline constexpr UINT kEditorSetAutoIndent = 0x800;  // 0, 0/1
inline constexpr UINT kEditorSetTabs = 0x801;        // tab width, expand tabs 0/1
inline constexpr UINT kEditorSetWheelLines = 0x804;  // lines per wheel notch (1-30; 0: 3), 0
inline constexpr UINT kEditorSetHook = 0x805;        // 0, WNDPROC -> the previous WNDPROC
inline constexpr UINT kEditorShowCaretLine = 0x808;  // 0, 0: unfolds and centres the caret line
inline constexpr UINT kEditorRepaint = 0x809;        // 0, 0
inline constexpr UINT kEditorSetCharClass = 0x810;   // character, kCharClass* value
inline constexpr UINT kEditorSetCommentBlock = 0x811; // opening word, closing word ("/*", "*/")
inline constexpr UINT kEditorSetParseMode = 0x812;   // 0, kParse* value
inline constexpr UINT kEditorSetDivider = 0x818;     // line, non-zero sets the divider mark
inline constexpr UINT kEditorSkipBlockMark = 0x819;  // line, const EditorBlockDefinition* -> bool
inline constexpr UINT kEditorWordAtMouse = 0x81D;    // buffer size, char* -> length
inline constexpr UINT kEditorSetSegment = 0x81E;     // line, non-zero sets the segment mark
inline constexpr UINT kEditorAddBlock = 0x825;       // 0, const EditorBlockDefinition* (0,0 clears)

// WM_NOTIFY code sent to the parent after every caret move and every change.
inline constexpr UINT kEditorNotifyCode = 0x702;

// Child buttons of the control. -2 shows the line numbers while checked (the control reads the
// check state when it gets WM_COMMAND -2); -3 and -4 are requests the control passes on to its
// parent as WM_COMMAND 0xFFFD (unfold all) and 0xFFFC (fold all).
inline constexpr int kEditorButtonLineNumbers = -2;
inline constexpr int kEditorButtonUnfoldAll = -3;
inline constexpr int kEditorButtonFoldAll = -4;
inline constexpr WORD kEditorCommandUnfoldAll = 0xFFFD;
inline constexpr WORD kEditorCommandFoldAll = 0xFFFC;

// Window style bits of the control (the low word is the control's own).
inline constexpr DWORD kEditorStyleNoButtons = 0x0001;       // no button strip
inline constexpr DWORD kEditorStyleNoMarkerMargin = 0x0002;  // no marker margin
inline constexpr DWORD kEditorStyleNoKeywords = 0x0004;      // keyword groups not painted
inline constexpr DWORD kEditorStyleNoSyntax = 0x0020;        // comments, strings ... as text
inline constexpr DWORD kEditorStylePlainText = 0x0024;
inline constexpr DWORD kEditorStyleHideDividers = 0x0200;    // no divider or segment lines
inline constexpr DWORD kEditorStyleCommentBack = 0x4000;     // comments on the highlight #1

// Markers.
inline constexpr int kMarkerNone = 0;
inline constexpr int kMarkerOpenBlock = 1;
inline constexpr int kMarkerFoldedBlock = 2;
inline constexpr int kMarkerBookmark = 3;
inline constexpr int kMarkerFoldedAlias = 8; // accepted as folded; never returned

// Line backgrounds: the highlight colours #1 to #3 of the colour record.
inline constexpr int kLineBackNone = 0;
inline constexpr int kLineBackHighlight1 = 1;
inline constexpr int kLineBackCaretLine = 2;
inline constexpr int kLineBackErrorLine = 3;

// Character classes.
inline constexpr int kCharClassOperator = 0;
inline constexpr int kCharClassWord = 1;
inline constexpr int kCharClassWordJoin = 2;       // inside names: "." of stdout.put
inline constexpr int kCharClassQuote = 3;
inline constexpr int kCharClassLineComment = 4;    // ";" in assembler
inline constexpr int kCharClassBlank = 5;
inline constexpr int kCharClassDoubledComment = 6; // "//"

// Parse modes.
inline constexpr int kParseSource = 0;
inline constexpr int kParseResource = 1; // only "RC file" keyword groups are painted
inline constexpr int kParsePlain = 15;   // no colouring at all

// Find flags of EM_FINDTEXTEX (0x44F).
inline constexpr WPARAM kFindDown = 1;
inline constexpr WPARAM kFindWholeWord = 2;
inline constexpr WPARAM kFindMatchCase = 4;

// ---------------------------------------------------------------------------------------------
// Records

// 0x7E9. The control copies the fonts (and makes bold faces from them), so the caller may
// delete its handles afterwards.
struct EditorFonts {
    HFONT text;
    HFONT italic;
    HFONT lineNumbers;
};

// 0x7EB: 14 basic colours and 15 keyword-group words. Each is an RGB colour in the low 24 bits;
// the top byte holds kColourBold / kColourItalic (also honoured for the comment, string,
// operator and number colours) and, for groups, kColourResourceGroup.
enum EditorColourIndex {
    kColourBackground = 0,
    kColourText,
    kColourSelectedBack,
    kColourSelectedText,
    kColourComments,
    kColourStrings,
    kColourOperators,
    kColourHighlight1, // comment backgrounds (style 0x4000), line background 1
    kColourHighlight2, // caret line
    kColourHighlight3, // error line
    kColourSelectionBar,    // margin background
    kColourSelectionBarPen, // margin border, fold boxes, bookmarks, divider lines
    kColourLineNumbers,
    kColourNumbers,
    kBasicColourCount
};
inline constexpr DWORD kColourBold = 0x01000000;
inline constexpr DWORD kColourItalic = 0x02000000;
inline constexpr DWORD kColourResourceGroup = 0x10000000;

struct EditorColours {
    DWORD basic[kBasicColourCount];
    DWORD groups[15];
};
static_assert(sizeof(EditorColours) == 29 * 4);

// 0x825 / 0x819. Words are copied; null, "" or "-" mean none. Flags: 1 ask 0x819 before
// marking (a "begin" that is a routine's body is no block of its own), 2 divider mark, 16
// segment mark; flags >> 16 is the block group.
struct EditorBlockDefinition {
    const char* start;
    const char* end;
    const char* middle1;
    const char* middle2;
    DWORD flags;
};

// WM_NOTIFY 0x702. Sent after the change is complete, to the control's parent.
#pragma pack(push, 1)
struct EditorNotify {
    NMHDR hdr;               // 0: hwndFrom = the control, code = 0x702
    int32_t selStart;        // 12
    int32_t selEnd;          // 16
    uint16_t selKind;        // 20: 0 caret only, 1 text selected, 2 a line's marker clicked
    int32_t caretLine;       // 22: the caret line (the clicked line for kind 2)
    int32_t caretLineStart;  // 26: first character of that line
    int32_t caretColumn;     // 30: caret position minus caretLineStart
    int32_t lastLine;        // 34: index of the last line
    int32_t firstShownLine;  // 38: the line at the top of the view
    int32_t textChanged;     // 42: non-zero when the text changed since the last notification
    int32_t changedLine;     // 46: first line the change touched (-1 when none)
    int32_t blockGroup;      // 50: group of the block the caret line opens (0: none)
};
#pragma pack(pop)
static_assert(offsetof(EditorNotify, selKind) == 20);
static_assert(offsetof(EditorNotify, caretLine) == 22);
static_assert(offsetof(EditorNotify, lastLine) == 34);
static_assert(offsetof(EditorNotify, textChanged) == 42);
static_assert(offsetof(EditorNotify, blockGroup) == 50);
inline constexpr uint16_t kSelKindCaret = 0;
inline constexpr uint16_t kSelKindText = 1;
inline constexpr uint16_t kSelKindMarker = 2;

// Window data word 0 of the control points at this record.
struct EditorStateRecord {
    HWND editor;
    HWND textArea;
    BYTE reserved[260];
    LONG overwrite; // 268: non-zero in overwrite mode (Insert toggles it)
};
static_assert(offsetof(EditorStateRecord, overwrite) == 268);

// ---------------------------------------------------------------------------------------------
// Wrappers

inline LRESULT EditorSend(HWND h, UINT msg, WPARAM w = 0, LPARAM l = 0) {
    return SendMessageA(h, msg, w, l);
}

// Streams the whole text in or out through the callback (one ReadFile/WriteFile per call,
// returning 0 on success). The result is the byte count; es.dwError is non-zero on failure (the
// callback's code, or ERROR_WRITE_FAULT when a write takes nothing). Streaming in keeps the bytes
// as they are, is not undoable, empties the undo history, puts the caret at 0 and clears the
// modified flag; with SFF_SELECTION it replaces the selection instead, as one undoable step.
inline LONG EditorStreamIn(HWND h, EDITSTREAM& es) {
    return LONG(EditorSend(h, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es)));
}
inline LONG EditorStreamOut(HWND h, EDITSTREAM& es) {
    return LONG(EditorSend(h, EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&es)));
}

inline bool EditorIsModified(HWND h) { return EditorSend(h, EM_GETMODIFY) != 0; }
inline void EditorSetModified(HWND h, bool on) { EditorSend(h, EM_SETMODIFY, on ? TRUE : FALSE); }

inline CHARRANGE EditorGetSelection(HWND h) {
    CHARRANGE r{0, 0};
    EditorSend(h, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    return r;
}
// The caret goes to end; end -1 with start 0 selects all.
inline void EditorSetSelection(HWND h, LONG start, LONG end) {
    CHARRANGE r{start, end};
    EditorSend(h, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
}
inline void EditorSelectAll(HWND h) { EditorSend(h, EM_SETSEL, 0, -1); }

inline int EditorLineFromChar(HWND h, int pos) {
    return int(EditorSend(h, EM_EXLINEFROMCHAR, 0, pos));
}
inline int EditorLineIndex(HWND h, int line) { return int(EditorSend(h, EM_LINEINDEX, WPARAM(line))); }
inline int EditorLineCount(HWND h) { return int(EditorSend(h, EM_GETLINECOUNT)); }
// EM_GETLINE: the first 16-bit word of the buffer holds its size; the result is the count
// copied, with no terminator and without the line break. Here: at most maxChars characters.
inline std::string EditorGetLine(HWND h, int line, int maxChars) {
    if (maxChars <= 0) return {};
    std::string buf(size_t(std::max(maxChars, 2)), '\0');
    *reinterpret_cast<WORD*>(buf.data()) = WORD(std::min(maxChars, 0xFFFF));
    LRESULT n = EditorSend(h, EM_GETLINE, WPARAM(line), reinterpret_cast<LPARAM>(buf.data()));
    buf.resize(size_t(n < 0 ? 0 : n));
    return buf;
}
inline int EditorTextLength(HWND h) { return int(EditorSend(h, WM_GETTEXTLENGTH)); }
inline std::string EditorGetText(HWND h) {
    std::string s(size_t(EditorTextLength(h)) + 1, '\0');
    LRESULT n = EditorSend(h, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()));
    s.resize(size_t(n < 0 ? 0 : n));
    return s;
}
inline void EditorSetText(HWND h, const char* text) {
    EditorSend(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}
// Undoable: one undo step. Not undoable: the undo history is emptied (it would no longer fit
// the text). Either way the caret ends after the text and is scrolled into view.
inline void EditorReplaceSelection(HWND h, const char* text, bool undoable) {
    EditorSend(h, EM_REPLACESEL, undoable ? TRUE : FALSE, reinterpret_cast<LPARAM>(text));
}
inline std::string EditorSelectedText(HWND h) {
    CHARRANGE r = EditorGetSelection(h);
    std::string s(size_t(r.cpMax - r.cpMin) + 1, '\0');
    LRESULT n = EditorSend(h, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(s.data()));
    s.resize(size_t(n < 0 ? 0 : n));
    return s;
}
// The characters [from, to); a short read at the end of the text.
inline std::string EditorGetTextRange(HWND h, LONG from, LONG to) {
    if (to <= from) return {};
    std::string s(size_t(to - from) + 1, '\0');
    TEXTRANGEA tr{{from, to}, s.data()};
    LRESULT n = EditorSend(h, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr));
    s.resize(size_t(n < 0 ? 0 : n));
    return s;
}
// Length of the line holding pos, without its break.
inline int EditorLineLength(HWND h, int pos) { return int(EditorSend(h, EM_LINELENGTH, WPARAM(pos))); }
inline void EditorScrollCaret(HWND h) { EditorSend(h, EM_SCROLLCARET); }
inline void EditorHideSelection(HWND h, bool hide) { EditorSend(h, EM_HIDESELECTION, hide ? TRUE : FALSE); }
inline void EditorSetRedraw(HWND h, bool on) { EditorSend(h, WM_SETREDRAW, on ? TRUE : FALSE); }
// Start of the word left of pos (a word it is inside of, or the one before the blanks).
inline int EditorWordStartLeft(HWND h, int pos) {
    return int(EditorSend(h, EM_FINDWORDBREAK, WB_MOVEWORDLEFT, pos));
}
// Down: a match in [from, to) (to -1: end). Up (no kFindDown): the last match in [to, from)
// (from -1: end). Returns its start or -1; found gets its range.
inline int EditorFind(HWND h, const char* text, int from, int to, WPARAM flags,
                      CHARRANGE* found = nullptr) {
    FINDTEXTEXA ft{};
    ft.chrg.cpMin = from;
    ft.chrg.cpMax = to;
    ft.lpstrText = text;
    LRESULT r = EditorSend(h, EM_FINDTEXTEX, flags, reinterpret_cast<LPARAM>(&ft));
    if (found) *found = ft.chrgText;
    return int(r);
}
inline POINT EditorPosFromChar(HWND h, int pos) {
    POINTL p{0, 0};
    EditorSend(h, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), pos);
    return POINT{p.x, p.y};
}

inline void EditorCut(HWND h) { EditorSend(h, WM_CUT); }
inline void EditorCopy(HWND h) { EditorSend(h, WM_COPY); }
inline void EditorPaste(HWND h) { EditorSend(h, WM_PASTE); }
inline void EditorClear(HWND h) { EditorSend(h, WM_CLEAR); }
inline void EditorUndo(HWND h) { EditorSend(h, EM_UNDO); }
inline void EditorRedo(HWND h) { EditorSend(h, EM_REDO); }
inline bool EditorCanUndo(HWND h) { return EditorSend(h, EM_CANUNDO) != 0; }
inline bool EditorCanRedo(HWND h) { return EditorSend(h, EM_CANREDO) != 0; }
inline bool EditorCanPaste(HWND h) { return EditorSend(h, EM_CANPASTE, CF_TEXT) != 0; }

inline void EditorSetFonts(HWND h, const EditorFonts& f) {
    EditorSend(h, kEditorSetFonts, 0, reinterpret_cast<LPARAM>(&f));
}
inline void EditorSetColours(HWND h, const EditorColours& c) {
    EditorSend(h, kEditorSetColours, 0, reinterpret_cast<LPARAM>(&c));
}
inline void EditorClearKeywords(HWND h) { EditorSend(h, kEditorSetKeywords, 0, 0); }
inline void EditorAddKeywords(HWND h, DWORD groupWord, const char* words) {
    EditorSend(h, kEditorSetKeywords, groupWord, reinterpret_cast<LPARAM>(words));
}
inline void EditorSetTabs(HWND h, int width, bool expand) {
    EditorSend(h, kEditorSetTabs, WPARAM(width), expand ? 1 : 0);
}
inline void EditorSetAutoIndent(HWND h, bool on) { EditorSend(h, kEditorSetAutoIndent, 0, on ? 1 : 0); }
inline void EditorSetWheelLines(HWND h, int lines) { EditorSend(h, kEditorSetWheelLines, WPARAM(lines)); }
inline void EditorSetCharClass(HWND h, char c, int cls) {
    EditorSend(h, kEditorSetCharClass, WPARAM(static_cast<unsigned char>(c)), cls);
}
inline void EditorSetParseMode(HWND h, int mode) { EditorSend(h, kEditorSetParseMode, 0, mode); }
inline void EditorSetCommentBlock(HWND h, const char* open, const char* close) {
    EditorSend(h, kEditorSetCommentBlock, reinterpret_cast<WPARAM>(open),
               reinterpret_cast<LPARAM>(close));
}
inline void EditorClearBlocks(HWND h) { EditorSend(h, kEditorAddBlock, 0, 0); }
inline void EditorAddBlock(HWND h, const EditorBlockDefinition& d) {
    EditorSend(h, kEditorAddBlock, 0, reinterpret_cast<LPARAM>(&d));
}
inline void EditorBlocksDefined(HWND h) { EditorSend(h, kEditorBlocksDefined); }

inline void EditorSetLineBack(HWND h, int line, int back) {
    EditorSend(h, kEditorSetLineBack, WPARAM(line), back);
}
inline void EditorSetMarker(HWND h, int line, int marker) {
    EditorSend(h, kEditorSetMarker, WPARAM(line), marker);
}
inline int EditorGetMarker(HWND h, int line) { return int(EditorSend(h, kEditorGetMarker, WPARAM(line))); }
inline void EditorRemoveBookmarks(HWND h) { EditorSend(h, kEditorRemoveMarkers, 0, kMarkerBookmark); }
inline int EditorNextBookmark(HWND h, int fromLine) {
    return int(EditorSend(h, kEditorNextMarker, WPARAM(fromLine), kMarkerBookmark));
}
inline int EditorPreviousBookmark(HWND h, int fromLine) {
    return int(EditorSend(h, kEditorPrevMarker, WPARAM(fromLine), kMarkerBookmark));
}
inline int EditorIsBlockStart(HWND h, int line, const char* startWord) {
    return int(EditorSend(h, kEditorIsBlockStart, WPARAM(line), reinterpret_cast<LPARAM>(startWord)));
}
inline bool EditorSkipBlockMark(HWND h, int line, const EditorBlockDefinition& d) {
    return EditorSend(h, kEditorSkipBlockMark, WPARAM(line), reinterpret_cast<LPARAM>(&d)) != 0;
}
inline bool EditorFold(HWND h, int line) { return EditorSend(h, kEditorFold, WPARAM(line)) != 0; }
inline bool EditorUnfold(HWND h, int line) { return EditorSend(h, kEditorUnfold, WPARAM(line)) != 0; }
inline void EditorFoldAll(HWND h) { EditorSend(h, kEditorFoldAll); }
inline void EditorUnfoldAll(HWND h) { EditorSend(h, kEditorUnfoldAll); }
inline bool EditorIsLineHidden(HWND h, int line) {
    return EditorSend(h, kEditorIsLineHidden, WPARAM(line)) != 0;
}
inline void EditorSetDivider(HWND h, int line, bool on) {
    EditorSend(h, kEditorSetDivider, WPARAM(line), on ? 2 : 0);
}
inline void EditorSetSegment(HWND h, int line, bool on) {
    EditorSend(h, kEditorSetSegment, WPARAM(line), on ? 16 : 0);
}
inline void EditorShowCaretLine(HWND h) { EditorSend(h, kEditorShowCaretLine); }
inline void EditorRepaint(HWND h) { EditorSend(h, kEditorRepaint); }
inline std::string EditorWordAtCaret(HWND h) {
    char buf[300] = {};
    LRESULT n = EditorSend(h, kEditorWordAtCaret, sizeof buf, reinterpret_cast<LPARAM>(buf));
    return std::string(buf, size_t(n < 0 ? 0 : n));
}
inline std::string EditorWordAtMouse(HWND h) {
    char buf[300] = {};
    LRESULT n = EditorSend(h, kEditorWordAtMouse, sizeof buf, reinterpret_cast<LPARAM>(buf));
    return std::string(buf, size_t(n < 0 ? 0 : n));
}
// Puts proc in front of the control's text area; proc passes messages on with
// CallWindowProcA to the procedure returned here.
inline WNDPROC EditorInstallHook(HWND h, WNDPROC proc) {
    return reinterpret_cast<WNDPROC>(EditorSend(h, kEditorSetHook, 0, reinterpret_cast<LPARAM>(proc)));
}
// The child that gets the keyboard and mouse (where a 0x805 hook sits).
inline HWND EditorTextArea(HWND h) {
    auto* r = reinterpret_cast<const EditorStateRecord*>(GetWindowLongA(h, 0));
    return r ? r->textArea : nullptr;
}
inline bool EditorIsOverwrite(HWND h) {
    auto* r = reinterpret_cast<const EditorStateRecord*>(GetWindowLongA(h, 0));
    return r && r->overwrite != 0;
}
inline void EditorShowLineNumbers(HWND h, bool on) {
    SendDlgItemMessageA(h, kEditorButtonLineNumbers, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    EditorSend(h, WM_COMMAND, WPARAM(kEditorButtonLineNumbers), 0);
}

} // namespace tesk
