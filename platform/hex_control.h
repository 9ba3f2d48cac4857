#pragma once
// The hex editor control (Data\RAHexed.dll, window class "RAHEXEDIT"): its messages and typed
// wrappers, so callers never cast SendMessage arguments themselves. Positions are byte offsets.
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace tesk {

inline constexpr char kHexEditorClass[] = "RAHEXEDIT";
inline constexpr char kHexEditorLibrary[] = "Data\\RAHexed.dll";
inline constexpr DWORD kHexEditorExStyle = 0x200;    // WS_EX_CLIENTEDGE
inline constexpr DWORD kHexEditorStyle = 0x40000000; // WS_CHILD

// Standard edit / rich-edit messages, with their usual meaning.
inline constexpr UINT kHexMsgGetSel = 0xB0; // wParam, lParam: DWORD* start, end (may be 0)
inline constexpr UINT kHexMsgSetSel = 0xB1; // start, end; 0,-1 selects all; -1,x deselects
inline constexpr UINT kHexMsgScrollCaret = 0xB7;
inline constexpr UINT kHexMsgGetModify = 0xB8;
inline constexpr UINT kHexMsgSetModify = 0xB9;  // wParam: the new flag
inline constexpr UINT kHexMsgLineCount = 0xBA;  // rows, counting the row of the end position
inline constexpr UINT kHexMsgLineIndex = 0xBB;  // first byte of a row (-1: the caret's row)
inline constexpr UINT kHexMsgGetLine = 0xC4;    // row, buffer (first WORD = room): the row as
                                                // shown ("00000010  4D 5A ...  MZ.."), unterminated
inline constexpr UINT kHexMsgReplaceSel = 0xC2; // lParam: NUL-terminated bytes
inline constexpr UINT kHexMsgFirstVisibleRow = 0xCE; // the row at the top of the view
inline constexpr UINT kHexMsgCanUndo = 0xC6;
inline constexpr UINT kHexMsgUndo = 0xC7;
inline constexpr UINT kHexMsgCanPaste = 0x432;
inline constexpr UINT kHexMsgGetSelRange = 0x434; // lParam: HexRange*
inline constexpr UINT kHexMsgLineFromChar = 0x436;
inline constexpr UINT kHexMsgSetSelRange = 0x437; // lParam: const HexRange*
inline constexpr UINT kHexMsgGetSelText = 0x43E;  // lParam: buffer of at least selection size + 1
inline constexpr UINT kHexMsgHideSelection = 0x43F;
inline constexpr UINT kHexMsgStreamIn = 0x449;  // wParam 1, lParam: HexStream*
inline constexpr UINT kHexMsgStreamOut = 0x44A; // wParam 1, lParam: HexStream*
inline constexpr UINT kHexMsgFind = 0x44F;      // wParam: find flags, lParam: HexFind*
inline constexpr UINT kHexMsgRedo = 0x454;
inline constexpr UINT kHexMsgCanRedo = 0x455;
inline constexpr UINT kHexMsgCut = WM_CUT;
inline constexpr UINT kHexMsgCopy = WM_COPY;
inline constexpr UINT kHexMsgPaste = WM_PASTE;
inline constexpr UINT kHexMsgClear = WM_CLEAR;

// The hex editor's own messages.
inline constexpr UINT kHexMsgSetFonts = 0x7E9;  // lParam: const HexFonts*
inline constexpr UINT kHexMsgSetColors = 0x7EB; // lParam: const HexColors*
inline constexpr UINT kHexMsgRepaint = 0x7EE;
// Bookmarks are on rows. 0x7EF (0, 0) asks whether any row has one; the other bookmark
// messages read as the code editor's marker messages do (marker 3 = bookmark), so the program's
// bookmark commands work on both controls.
inline constexpr UINT kHexMsgHasBookmarks = 0x7EF; // 0, 0: 1 when any row has a bookmark;
                                                   // row, 3: set one; row > 0, 0: remove it
inline constexpr UINT kHexMsgRowMarker = 0x7F0;    // row, 0: 3 when the row has a bookmark, else 0
inline constexpr UINT kHexMsgClearBookmarks = 0x7F1;
inline constexpr UINT kHexMsgNextBookmark = 0x7F2;   // from row (-1: the top): next row or -1
inline constexpr UINT kHexMsgPrevBookmark = 0x7F3;   // from row (-1: the end): previous row or -1
inline constexpr UINT kHexMsgToggleBookmark = 0x7F4; // row (-1: the caret's row), 0
inline constexpr LPARAM kHexBookmarkMarker = 3;
inline constexpr UINT kHexMsgGetOverwrite = 0x7FC;  // 1 in overwrite mode
inline constexpr UINT kHexMsgSetOverwrite = 0x7FD;  // wParam: 1 overwrite, 0 insert
inline constexpr UINT kHexNotifyCaretMoved = 0x702; // WM_NOTIFY code sent to the parent

// Keys handled by the control itself (the program's accelerators take F2 and F8 first):
// Ctrl+B toggles a bookmark on the caret's row, F4 / Shift+F4 go to the next / previous one
// (wrapping round); a click in the gutter toggles the row's bookmark. Tab switches between the
// hex and the character pane, Insert between overwrite (the start) and insert mode.

// The window data word 0 points at this record, as it does in the code editor, so the program
// reads the INS/OVR state the same way from both controls.
struct HexSharedState {
    char reserved[268];
    int32_t overwrite; // non-zero in overwrite mode
};
static_assert(offsetof(HexSharedState, overwrite) == 268);

struct HexRange {
    LONG start;
    LONG end;
};

using HexStreamCallback = DWORD(CALLBACK*)(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done);

// The rich-edit stream record: cookie, error (set when the callback fails), callback.
struct HexStream {
    DWORD_PTR cookie;
    DWORD error;
    HexStreamCallback callback;
};

struct HexFind {
    HexRange range; // start, end; -1 means the end of the data
    LPCSTR text;
    HexRange found; // set on success
};
inline constexpr WPARAM kHexFindDown = 1;
inline constexpr WPARAM kHexFindWholeWord = 2;
inline constexpr WPARAM kHexFindMatchCase = 4;

struct HexFonts {
    HFONT text;
    HFONT lineNumbers;
};

// The eleven colours, in the order the control takes them.
struct HexColors {
    COLORREF background;
    COLORREF hexText;       // hex pairs of bytes 0-3 and 8-11 of a row
    COLORREF hexTextAlt;    // hex pairs of bytes 4-7 and 12-15
    COLORREF charText;      // the character pane
    COLORREF selectionBack; // selection in the pane with the caret
    COLORREF comments;      // the "." of bytes that have no character
    COLORREF selectedText;
    COLORREF mirrorBack;   // the same selection shown in the other pane
    COLORREF selectionBar; // the gutter
    COLORREF selectionBarPen;
    COLORREF lineNumbers; // the offsets
};
static_assert(sizeof(HexColors) == 11 * sizeof(COLORREF));

// One ReadFile / WriteFile of the file handle in the cookie; 0 on success.
inline DWORD CALLBACK HexReadFileCallback(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
    DWORD n = 0;
    BOOL ok =
        ReadFile(reinterpret_cast<HANDLE>(cookie), buffer, static_cast<DWORD>(size), &n, nullptr);
    *done = static_cast<LONG>(n);
    if (ok) return 0;
    DWORD error = GetLastError();
    return error ? error : 1;
}
inline DWORD CALLBACK HexWriteFileCallback(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
    DWORD n = 0;
    BOOL ok =
        WriteFile(reinterpret_cast<HANDLE>(cookie), buffer, static_cast<DWORD>(size), &n, nullptr);
    *done = static_cast<LONG>(n);
    if (ok) return 0;
    DWORD error = GetLastError();
    return error ? error : 1;
}

inline HWND CreateHexEditor(HWND parent, HINSTANCE instance = nullptr) {
    return CreateWindowExA(kHexEditorExStyle, kHexEditorClass, "", kHexEditorStyle, 0, 0, 0, 0,
                           parent, nullptr, instance, nullptr);
}

// Whole-file transfers through an open file handle. True when every byte went through.
inline bool HexStreamInFromFile(HWND hex, HANDLE file) {
    HexStream s{reinterpret_cast<DWORD_PTR>(file), 0, HexReadFileCallback};
    SendMessageA(hex, kHexMsgStreamIn, 1, reinterpret_cast<LPARAM>(&s));
    return s.error == 0;
}
inline bool HexStreamOutToFile(HWND hex, HANDLE file) {
    HexStream s{reinterpret_cast<DWORD_PTR>(file), 0, HexWriteFileCallback};
    SendMessageA(hex, kHexMsgStreamOut, 1, reinterpret_cast<LPARAM>(&s));
    return s.error == 0;
}

inline bool HexIsModified(HWND hex) {
    return SendMessageA(hex, kHexMsgGetModify, 0, 0) != 0;
}
inline void HexSetModified(HWND hex, bool on) {
    SendMessageA(hex, kHexMsgSetModify, on ? 1 : 0, 0);
}

inline HexRange HexGetSelection(HWND hex) {
    HexRange r{0, 0};
    SendMessageA(hex, kHexMsgGetSelRange, 0, reinterpret_cast<LPARAM>(&r));
    return r;
}
inline void HexSetSelection(HWND hex, LONG start, LONG end) {
    HexRange r{start, end};
    SendMessageA(hex, kHexMsgSetSelRange, 0, reinterpret_cast<LPARAM>(&r));
}
inline void HexSelectAll(HWND hex) {
    SendMessageA(hex, kHexMsgSetSel, 0, -1);
}

inline void HexCut(HWND hex) {
    SendMessageA(hex, kHexMsgCut, 0, 0);
}
inline void HexCopy(HWND hex) {
    SendMessageA(hex, kHexMsgCopy, 0, 0);
}
inline void HexPaste(HWND hex) {
    SendMessageA(hex, kHexMsgPaste, 0, 0);
}
inline void HexClear(HWND hex) {
    SendMessageA(hex, kHexMsgClear, 0, 0);
}
inline void HexUndo(HWND hex) {
    SendMessageA(hex, kHexMsgUndo, 0, 0);
}
inline void HexRedo(HWND hex) {
    SendMessageA(hex, kHexMsgRedo, 0, 0);
}
inline bool HexCanUndo(HWND hex) {
    return SendMessageA(hex, kHexMsgCanUndo, 0, 0) != 0;
}
inline bool HexCanRedo(HWND hex) {
    return SendMessageA(hex, kHexMsgCanRedo, 0, 0) != 0;
}
inline bool HexCanPaste(HWND hex) {
    return SendMessageA(hex, kHexMsgCanPaste, 1, 0) != 0;
}

inline void HexSetFonts(HWND hex, HFONT text, HFONT lineNumbers) {
    HexFonts f{text, lineNumbers};
    SendMessageA(hex, kHexMsgSetFonts, 0, reinterpret_cast<LPARAM>(&f));
}
inline void HexSetColors(HWND hex, const HexColors& colors) {
    SendMessageA(hex, kHexMsgSetColors, 0, reinterpret_cast<LPARAM>(&colors));
}
inline bool HexHasBookmarks(HWND hex) {
    return SendMessageA(hex, kHexMsgHasBookmarks, 0, 0) != 0;
}
inline void HexRepaint(HWND hex) {
    SendMessageA(hex, kHexMsgRepaint, 0, 0);
}
inline bool HexIsOverwrite(HWND hex) {
    return SendMessageA(hex, kHexMsgGetOverwrite, 0, 0) != 0;
}
// True for a hex editor window (a document's editor is either one or a code editor).
inline bool IsHexEditorWindow(HWND h) {
    char cls[32] = {};
    GetClassNameA(h, cls, sizeof cls);
    return lstrcmpiA(cls, kHexEditorClass) == 0;
}

} // namespace tesk
