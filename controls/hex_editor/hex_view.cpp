/*
 * Runs the hex editor window. Handle takes the window's messages, turns them into calls on the
 * document or on the scrolling and caret code, and leaves the rest to DefWindowProcA. The document
 * holds the bytes, selection and undo log, while the view keeps the scroll position, client size
 * and caret state. Edits and selection messages end in Changed, which refits the scroll range,
 * clamps the view, places the caret and then notifies the parent. Loading and saving move the
 * bytes through the caller's callback in pieces.
 */
#include "controls/hex_editor/hex_view.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "controls/hex_editor/hex_text.h"

namespace tesk::hex {

namespace {

constexpr WPARAM kStreamSelection = 0x8000; // SFF_SELECTION: only the selection goes in or out
constexpr size_t kEditSlack = 64 * 1024;    // gap left after a load for the first edits
constexpr size_t kStreamChunk = 8u << 20;   // largest single write handed to the callback
constexpr size_t kMaxLoad = 0x7FF00000;     // a LONG counts the bytes streamed
constexpr char kRawFormatName[] = "TESK Hex Bytes";
// Above this a copy puts only the raw bytes on the clipboard (the hex text would be 3x larger).
constexpr size_t kMaxHexTextCopy = 16u << 20;

// How many bytes are left in a disk file from its current position, or 0 when the cookie is
// not one (then the buffer grows as the bytes come).
size_t RemainingFileBytes(DWORD_PTR cookie) {
    HANDLE h = reinterpret_cast<HANDLE>(cookie);
    // Pipes and consoles have no useful size, so for them the answer is 0 as well.
    if (!IsRealHandle(h) || GetFileType(h) != FILE_TYPE_DISK) return 0;
    LARGE_INTEGER size{}, here{}, zero{};
    // Moving by zero from the current position reads that position without changing where the
    // callback will read next.
    if (!GetFileSizeEx(h, &size) || !SetFilePointerEx(h, zero, &here, FILE_CURRENT)) return 0;
    if (here.QuadPart >= size.QuadPart) return 0;
    long long rest = size.QuadPart - here.QuadPart;
    return rest > static_cast<long long>(kMaxLoad) ? kMaxLoad : static_cast<size_t>(rest);
}

// Reads a clipboard block: raw bytes behind a 32-bit count, or text up to its terminator.
bool ReadClipboardBlock(UINT format, bool counted, std::string& out) {
    HANDLE h = GetClipboardData(format);
    if (!h) return false;
    // GlobalSize may report more than was asked for when the block was allocated. That is why raw
    // bytes carry their own count and text is cut at its terminator.
    size_t size = GlobalSize(h);
    tesk::GlobalLocked locked(h); // unlocked however the copy ends (it may not fit in memory)
    const char* p = locked.get();
    if (!p) return false;
    bool ok = true;
    if (counted) {
        uint32_t n = 0;
        if (size >= 4) std::memcpy(&n, p, 4);
        // The size test comes first so that size - 4 cannot wrap. A 12-byte block may claim 8
        // bytes; a claim of 9 is refused.
        ok = size >= 4 && n <= size - 4;
        if (ok) out.assign(p + 4, n);
    } else {
        // The search stops at the block's end, so text without a terminator is taken whole instead
        // of being read past the block.
        const void* end = std::memchr(p, 0, size);
        out.assign(p, end ? static_cast<const char*>(end) - p : size);
    }
    return ok;
}

} // namespace

HexView::HexView(HWND hwnd)
    : hwnd_(hwnd), textFont_(static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT))),
      lineFont_(textFont_) {
    // shared_ carries a copy of the overwrite mode; it has to be set again wherever the document's
    // mode changes, as kHexMsgSetOverwrite does.
    shared_.overwrite = doc_.Overwrite() ? 1 : 0;
    // Windows gives the same number for the same name in each process, so bytes can be pasted
    // between two running programs. The result is 0 on failure, which Paste and CanPaste check
    // for.
    rawFormat_ = RegisterClipboardFormatA(kRawFormatName);
    HexColors defaults{GetSysColor(COLOR_WINDOW),
                       GetSysColor(COLOR_WINDOWTEXT),
                       RGB(0, 0, 160),
                       GetSysColor(COLOR_WINDOWTEXT),
                       GetSysColor(COLOR_HIGHLIGHT),
                       GetSysColor(COLOR_GRAYTEXT),
                       GetSysColor(COLOR_HIGHLIGHTTEXT),
                       GetSysColor(COLOR_BTNSHADOW),
                       GetSysColor(COLOR_BTNFACE),
                       GetSysColor(COLOR_BTNSHADOW),
                       GetSysColor(COLOR_GRAYTEXT)};
    SetColors(&defaults);
}

LRESULT HexView::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        Measure();
        return 0;
    case kHexMsgStreamIn:
        return StreamIn(wParam, reinterpret_cast<HexStream*>(lParam));
    case kHexMsgStreamOut:
        return StreamOut(wParam, reinterpret_cast<HexStream*>(lParam));
    case kHexMsgGetModify:
        return doc_.Modified() ? 1 : 0;
    case kHexMsgSetModify:
        doc_.SetModified(wParam != 0);
        return 0;
    case kHexMsgGetSelRange:
        if (auto* r = reinterpret_cast<HexRange*>(lParam)) {
            r->start = static_cast<LONG>(doc_.SelStart());
            r->end = static_cast<LONG>(doc_.SelEnd());
        }
        return 0;
    case kHexMsgSetSelRange:
        if (auto* r = reinterpret_cast<const HexRange*>(lParam))
            return SetSelection(r->start, r->end);
        return 0;
    case kHexMsgGetSel:
        return GetSelection(wParam, lParam);
    case kHexMsgSetSel:
        return SetSelection(static_cast<LONG>(wParam), static_cast<LONG>(lParam));
    case kHexMsgScrollCaret:
        EnsureCaretVisible();
        return 0;
    case kHexMsgFirstVisibleRow:
        return static_cast<LRESULT>(topRow_);
    case kHexMsgLineCount:
        return static_cast<LRESULT>(doc_.RowCount());
    case kHexMsgLineIndex: {
        // The cast to LONG makes -1 negative even when it arrives in a wider WPARAM; a negative
        // row stands for the caret's row. With 40 bytes there are 3 rows, so row 2 gives 32 and
        // row 3 gives -1.
        auto row = static_cast<LONG>(wParam);
        size_t r = row < 0 ? doc_.Caret() / kBytesPerRow : static_cast<size_t>(row);
        return r < doc_.RowCount() ? static_cast<LRESULT>(r * kBytesPerRow) : -1;
    }
    case kHexMsgLineFromChar: {
        auto pos = static_cast<LONG>(lParam);
        // Positions past the end are pulled back to Size(), which still belongs to the last row.
        size_t p = pos < 0 ? doc_.Caret() : std::min(static_cast<size_t>(pos), doc_.Size());
        return static_cast<LRESULT>(p / kBytesPerRow);
    }
    case kHexMsgGetLine:
        return CopyRow(wParam, reinterpret_cast<char*>(lParam));
    case kHexMsgReplaceSel:
        ReplaceSelectionWith(reinterpret_cast<const char*>(lParam));
        return 0;
    case kHexMsgGetSelText:
        return CopySelectedBytes(reinterpret_cast<char*>(lParam));
    case kHexMsgHideSelection:
        hideSelection_ = wParam != 0;
        Invalidate();
        return 0;
    case kHexMsgFind:
        return FindText(wParam, reinterpret_cast<HexFind*>(lParam));
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        // The message carries no length, so the content ends at the first zero byte. Binary data
        // has to come through StreamIn.
        doc_.Load(text ? std::string_view(text) : std::string_view());
        topRow_ = 0;
        Changed(true);
        return TRUE;
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(doc_.Size());
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0) return 0;
        // wParam counts the terminator too: a buffer of 10 receives at most 9 bytes, and the zero
        // goes right behind those copied.
        size_t n = doc_.Buffer().CopyOut(0, wParam - 1, reinterpret_cast<uint8_t*>(out));
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_SETREDRAW:
        redraw_ = wParam != 0;
        if (redraw_) Invalidate();
        return 0;

    case kHexMsgCut:
        Cut();
        return 0;
    case kHexMsgCopy:
        Copy();
        return 0;
    case kHexMsgPaste:
        Paste();
        return 0;
    case kHexMsgClear:
        if (doc_.HasSelection()) {
            doc_.DeleteSelection();
            Changed(true);
        }
        return 0;
    case kHexMsgUndo:
    case WM_UNDO:
        // With nothing to undo the parent gets no change notification.
        if (doc_.Undo()) Changed(true);
        return 0;
    case kHexMsgRedo:
        if (doc_.Redo()) Changed(true);
        return 0;
    case kHexMsgCanUndo:
        return doc_.CanUndo() ? 1 : 0;
    case kHexMsgCanRedo:
        return doc_.CanRedo() ? 1 : 0;
    case kHexMsgCanPaste:
        return CanPaste() ? 1 : 0;

    case kHexMsgSetFonts:
        SetFonts(reinterpret_cast<const HexFonts*>(lParam));
        return 0;
    case kHexMsgSetColors:
        SetColors(reinterpret_cast<const HexColors*>(lParam));
        Invalidate();
        return 0;
    case kHexMsgRepaint:
        Invalidate();
        return 0;
    case kHexMsgHasBookmarks:
        return SetRowMarker(wParam, lParam);
    case kHexMsgRowMarker:
        return doc_.IsBookmarked(static_cast<size_t>(wParam)) ? kHexBookmarkMarker : 0;
    case kHexMsgClearBookmarks:
        doc_.ClearBookmarks();
        Invalidate();
        Notify(false);
        return 0;
    case kHexMsgNextBookmark:
        return static_cast<LRESULT>(doc_.NextBookmark(static_cast<LONG>(wParam), false));
    case kHexMsgPrevBookmark:
        return static_cast<LRESULT>(doc_.PreviousBookmark(static_cast<LONG>(wParam), false));
    case kHexMsgToggleBookmark: {
        auto row = static_cast<LONG>(wParam);
        doc_.ToggleBookmark(row < 0 ? doc_.Caret() / kBytesPerRow : static_cast<size_t>(row));
        Invalidate();
        Notify(false);
        return 0;
    }
    case kHexMsgGetOverwrite:
        return doc_.Overwrite() ? 1 : 0;
    case kHexMsgSetOverwrite:
        doc_.SetOverwrite(wParam != 0);
        shared_.overwrite = doc_.Overwrite() ? 1 : 0;
        RecreateCaret();
        return 0;
    case 0x805: // a procedure in front of the text area: here the text area is the window itself
        return SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, lParam);

    case WM_PAINT: {
        PaintScope ps(hwnd_);
        if (ps && redraw_) Paint(ps.get(), ps.rect());
        return 0;
    }
    case WM_PRINTCLIENT: {
        // Draws the whole client area into the caller's device context, whatever the redraw switch
        // says.
        RECT all{0, 0, clientW_, clientH_};
        Paint(reinterpret_cast<HDC>(wParam), all);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background is already erased, which avoids a flash before painting; Paint
        // therefore has to cover the background itself.
        return 1;
    case WM_SIZE:
        // The size is stored first because the scroll limits below depend on it. Growing the
        // window can lower them: with 100 rows and a page going from 20 to 30, a top row of 80
        // must drop to 70.
        clientW_ = LOWORD(lParam);
        clientH_ = HIWORD(lParam);
        UpdateScrollBars();
        ScrollToRow(static_cast<int64_t>(topRow_));
        ScrollToX(left_);
        Invalidate();
        // Needed although the scroll calls update the caret too: they return early when the
        // position stays the same.
        UpdateCaret();
        return 0;
    case WM_VSCROLL:
        OnScroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        OnScroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_SETFOCUS:
        // Set before RecreateCaret, which does nothing without focus.
        focused_ = true;
        RecreateCaret();
        Invalidate();
        return 0;
    case WM_KILLFOCUS:
        focused_ = false;
        caretShown_ = false;
        // The system caret is shared by the windows of a thread's queue, so it is held only while
        // this window has the focus.
        DestroyCaret();
        Invalidate();
        return 0;
    case WM_GETDLGCODE:
        // Inside a dialog this brings Tab, the arrows and Enter here instead of letting them move
        // the focus or press a button.
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_KEYDOWN:
        OnKeyDown(wParam);
        return 0;
    case WM_CHAR:
        OnChar(wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnMouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), (wParam & MK_SHIFT) != 0);
        return 0;
    case WM_MOUSEMOVE:
        // These macros keep the sign. During a captured drag the mouse can be left of or above the
        // window, and -5 must not turn into 65531.
        OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnMouseUp();
        return 0;
    case WM_CAPTURECHANGED:
        // Sent to us too when a press takes the capture we still hold: the drag goes on then.
        if (dragging_ && reinterpret_cast<HWND>(lParam) != hwnd_) {
            dragging_ = false;
            KillTimer(hwnd_, 1);
        }
        return 0;
    case WM_TIMER:
        if (wParam == 1) OnDragTimer();
        return 0;
    case WM_SETCURSOR:
        // When OnSetCursor declines, the default procedure picks the cursor, as it does for the
        // borders and scroll bars.
        if (LOWORD(lParam) == HTCLIENT && OnSetCursor()) return TRUE;
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd_, msg, wParam, lParam);
}

// ---- content ------------------------------------------------------------------------------

LRESULT HexView::StreamIn(WPARAM flags, HexStream* s) {
    // Collects the incoming bytes in a block of its own and touches the document only after the
    // callback has reported the end. An error on the way therefore leaves content, selection and
    // undo as they were.
    if (!s || !s->callback) return 0;
    s->error = 0;
    size_t expected = RemainingFileBytes(s->cookie);
    // The slack also leaves room for the last call that reports the end: a 100-byte file gets
    // 65636 bytes, the first read can take 100, and the next one returns 0 without any regrowth.
    size_t capacity = expected ? expected + kEditSlack : kEditSlack;
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[capacity]);
    size_t size = 0;
    for (;;) {
        // Tested on each pass, so this one check covers both the first allocation and a failed
        // regrowth below.
        if (!block) {
            s->error = ERROR_NOT_ENOUGH_MEMORY;
            return 0;
        }
        if (size == capacity) { // the file grew or the cookie is no file: grow as bytes come
            // Doubling keeps the number of copies low: 64 KB, 128 KB, 256 KB and so on up to
            // kMaxLoad. At that limit the size no longer grows, and the load ends with an error
            // rather than with part of the data.
            size_t grown = std::min(kMaxLoad, capacity * 2);
            if (grown <= capacity) {
                s->error = ERROR_NOT_ENOUGH_MEMORY;
                return 0;
            }
            std::unique_ptr<uint8_t[]> bigger(new (std::nothrow) uint8_t[grown]);
            if (bigger) std::memcpy(bigger.get(), block.get(), size);
            block = std::move(bigger);
            capacity = grown;
            continue;
        }
        LONG got = 0;
        auto want = static_cast<LONG>(std::min(capacity - size, kMaxLoad));
        DWORD result = s->callback(s->cookie, block.get() + size, want, &got);
        if (result != 0) {
            // A failed read changes nothing: the old bytes stay.
            s->error = result;
            return 0;
        }
        if (got <= 0) break;
        // Clamped to the room that was offered, so a callback reporting more than it was asked for
        // cannot push size past the block.
        size += std::min(static_cast<size_t>(got), capacity - size);
    }
    if (flags & kStreamSelection) {
        // The insert needs room for the bytes and their undo step; without it nothing changes,
        // and the caller is told.
        try {
            // The new bytes replace the selection as one undo step, and the document does not take
            // over the block here.
            doc_.ReplaceSelection(std::string_view(reinterpret_cast<const char*>(block.get()), size));
        } catch (const std::bad_alloc&) {
            s->error = ERROR_NOT_ENOUGH_MEMORY;
            return 0;
        }
    } else {
        // The block itself goes to the document without a copy. Its full capacity is passed along
        // so the unused tail can serve the first edits.
        doc_.Adopt(std::move(block), size, capacity);
        topRow_ = 0;
        left_ = 0;
    }
    // The view is not scrolled to the caret. A plain load has already gone to the top, and an
    // insert stays where the user was looking, within the new row range.
    Changed(true, false);
    return static_cast<LRESULT>(size);
}

// Writes the content, or just the selection, straight from the buffer's two pieces on either side
// of the gap, without joining them first. Returns the bytes accepted so far, also when the
// callback fails; s->error tells the two outcomes apart.
LRESULT HexView::StreamOut(WPARAM flags, HexStream* s) {
    if (!s || !s->callback) return 0;
    s->error = 0;
    size_t from = 0, to = doc_.Size();
    if (flags & kStreamSelection) {
        from = doc_.SelStart();
        to = doc_.SelEnd();
    }
    size_t written = 0;
    const ByteSpan pieces[2] = {doc_.Buffer().First(), doc_.Buffer().Second()};
    size_t pieceStart = 0;
    for (const ByteSpan& piece : pieces) {
        // The part of [from, to) inside this piece.
        size_t a = std::max(from, pieceStart), b = std::min(to, pieceStart + piece.size);
        // With pieces of 20 and 50 bytes and a range of 10 to 30, the first piece gives 10 to 20
        // and the second 20 to 30. A piece outside the range has a >= b and is skipped.
        while (a < b) {
            auto n = static_cast<LONG>(std::min(b - a, kStreamChunk));
            LONG done = 0;
            auto* p = const_cast<uint8_t*>(piece.data + (a - pieceStart));
            DWORD result = s->callback(s->cookie, p, n, &done);
            // Success with nothing written counts as an error too; otherwise the loop would offer
            // the same bytes forever.
            if (result != 0 || done <= 0) {
                s->error = result ? result : ERROR_WRITE_FAULT;
                return static_cast<LRESULT>(written);
            }
            // A short write is no failure: the next pass goes on behind the bytes that were taken.
            size_t d = std::min(static_cast<size_t>(done), b - a);
            a += d;
            written += d;
        }
        pieceStart += piece.size;
    }
    return static_cast<LRESULT>(written);
}

// (0, 0) is the program's question whether Next/Previous Bookmark make sense; (row, 3) and
// (row, 0) set and remove a row's bookmark as they set markers in the code editor.
LRESULT HexView::SetRowMarker(WPARAM row, LPARAM marker) {
    if (row == 0 && marker == 0) return doc_.HasBookmarks() ? 1 : 0;
    if (row >= doc_.RowCount() || (marker != 0 && marker != kHexBookmarkMarker)) return 0;
    // The document offers just a toggle, so it is called only when the state differs. Setting a
    // marker twice leaves it set.
    if (doc_.IsBookmarked(row) != (marker == kHexBookmarkMarker)) doc_.ToggleBookmark(row);
    Invalidate();
    Notify(false);
    return 0;
}

LRESULT HexView::SetSelection(LONG start, LONG end) {
    size_t size = doc_.Size();
    // A negative position means the end of the content, so a start of 0 with an end of -1 selects
    // everything and leaves the caret at the end.
    auto clip = [size](LONG v) { return v < 0 ? size : std::min(static_cast<size_t>(v), size); };
    if (start < 0) {
        doc_.SetSelection(doc_.Caret(), doc_.Caret()); // -1 removes the selection
    } else {
        doc_.SetSelection(clip(start), clip(end));
    }
    auto caret = static_cast<LRESULT>(doc_.Caret());
    Changed(false); // its notification may end with the parent destroying this window
    return caret;
}

LRESULT HexView::GetSelection(WPARAM startOut, LPARAM endOut) {
    auto start = static_cast<DWORD>(doc_.SelStart());
    auto end = static_cast<DWORD>(doc_.SelEnd());
    if (auto* p = reinterpret_cast<DWORD*>(startOut)) *p = start;
    if (auto* p = reinterpret_cast<DWORD*>(endOut)) *p = end;
    // The result packs both ends into 16 bits each: 16 and 32 give 0x00200010. When either needs
    // more bits the result is -1, and the caller has to use the two output values, which hold the
    // full numbers.
    return (start > 0xFFFF || end > 0xFFFF) ? -1 : static_cast<LRESULT>(MAKELONG(start, end));
}

LRESULT HexView::FindText(WPARAM flags, HexFind* f) {
    if (!f || !f->text) return -1;
    size_t size = doc_.Size();
    auto clip = [size](LONG v) { return v < 0 ? size : std::min(static_cast<size_t>(v), size); };
    size_t a = clip(f->range.start), b = clip(f->range.end);
    FindRequest r;
    r.what = f->text;
    // The range may come in either order, for instance from the caret back to 0 for an upward
    // search. The flag sets the direction, not the order of the ends.
    r.lo = std::min(a, b);
    r.hi = std::max(a, b);
    r.down = (flags & kHexFindDown) != 0;
    r.matchCase = (flags & kHexFindMatchCase) != 0;
    r.wholeWord = (flags & kHexFindWholeWord) != 0;
    int64_t at = doc_.Find(r);
    if (at < 0) return -1;
    // Written only on a match, so after a miss the caller's previous values remain.
    f->found.start = static_cast<LONG>(at);
    f->found.end = static_cast<LONG>(at + static_cast<int64_t>(r.what.size()));
    return static_cast<LRESULT>(at);
}

// A row as it is shown, so that whatever reads the control line by line (printing) gets a
// hex dump rather than raw bytes.
LRESULT HexView::CopyRow(WPARAM row, char* buffer) {
    if (!buffer || row >= doc_.RowCount()) return 0;
    WORD room = 0;
    // On entry the first two bytes of the buffer hold its room in characters, and the text then
    // overwrites them. They are copied out because a char buffer need not be aligned for a WORD.
    std::memcpy(&room, buffer, sizeof room);
    std::string text = FormatRowText(static_cast<uint32_t>(row * kBytesPerRow),
                                     doc_.Bytes(row * kBytesPerRow, kBytesPerRow));
    size_t n = std::min<size_t>(room, text.size());
    // No terminator is added, so the caller must use the returned count. A full row has 76
    // characters; a smaller room cuts it off.
    std::memcpy(buffer, text.data(), n);
    return static_cast<LRESULT>(n);
}

LRESULT HexView::CopySelectedBytes(char* buffer) {
    if (!buffer) return 0;
    // The caller must provide the selection's length plus one byte for the terminator. As the
    // bytes may include zeros, the returned count is the true length.
    size_t n = doc_.Buffer().CopyOut(doc_.SelStart(), doc_.SelEnd() - doc_.SelStart(),
                                     reinterpret_cast<uint8_t*>(buffer));
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

void HexView::ReplaceSelectionWith(const char* text) {
    // A null or empty text deletes the selection.
    doc_.ReplaceSelection(text ? std::string_view(text) : std::string_view());
    Changed(true);
}

// ---- clipboard ----------------------------------------------------------------------------

bool HexView::Copy() {
    if (!doc_.HasSelection()) return false;
    // Fetched before the clipboard is emptied, so running out of memory here leaves the
    // clipboard's old content alone.
    std::string bytes = doc_.Bytes(doc_.SelStart(), doc_.SelEnd() - doc_.SelStart());
    ClipboardScope clip(hwnd_);
    if (!clip || !EmptyClipboard()) return false;
    auto count = static_cast<uint32_t>(bytes.size());
    // The block is the 32-bit count followed by the bytes, the form ReadClipboardBlock expects
    // when counted is set.
    GlobalMemory raw =
        GlobalBlockOf({std::string_view(reinterpret_cast<const char*>(&count), 4), bytes});
    bool ok = GiveToClipboard(rawFormat_, raw);
    if (bytes.size() <= kMaxHexTextCopy) {
        std::string text =
            doc_.ActivePane() == Pane::Hex ? FormatHexPairs(bytes) : FormatShownCharacters(bytes);
        // The one-character view of "" is its terminating zero, which CF_TEXT requires.
        GlobalMemory block = GlobalBlockOf({text, std::string_view("", 1)});
        // The call stands left of || so that it runs even when the raw format has already
        // succeeded. One accepted format is enough for success.
        ok = GiveToClipboard(CF_TEXT, block) || ok;
    }
    return ok;
}

void HexView::Cut() {
    // The selection is deleted only after a successful copy, so a busy clipboard cannot cost the
    // user the bytes.
    if (Copy()) {
        doc_.DeleteSelection();
        Changed(true);
    }
}

void HexView::Paste() {
    std::string bytes;
    {
        // This scope ends before the document is changed, so the clipboard is not held while
        // Changed notifies the parent.
        ClipboardScope clip(hwnd_);
        if (!clip) return;
        // Our own bytes come back exactly; text is read as hex pairs in the hex pane when it
        // is nothing else, otherwise as the characters it holds.
        if (rawFormat_ && IsClipboardFormatAvailable(rawFormat_)) {
            if (!ReadClipboardBlock(rawFormat_, true, bytes)) return;
        } else if (IsClipboardFormatAvailable(CF_TEXT)) {
            std::string text;
            if (!ReadClipboardBlock(CF_TEXT, false, text)) return;
            // "4D 5A" becomes two bytes in the hex pane but five characters in the text pane. A
            // failed parse leaves bytes empty, ready to take the text.
            if (doc_.ActivePane() != Pane::Hex || !ParseHexPairs(text, bytes))
                bytes = std::move(text);
        }
    }
    // An empty paste must stop here, because replacing with nothing would delete the selection.
    if (bytes.empty()) return;
    doc_.ReplaceSelection(bytes);
    Changed(true);
}

bool HexView::CanPaste() const {
    return (rawFormat_ && IsClipboardFormatAvailable(rawFormat_)) ||
           IsClipboardFormatAvailable(CF_TEXT);
}

// ---- view state ---------------------------------------------------------------------------

int HexView::PageRows() const {
    int h = std::max(1, layout_.Metrics().rowHeight);
    // Counts whole rows: 100 pixels at 16 per row give 6. The minimum of 1 keeps paging and scroll
    // limits usable while the window has no height.
    return std::max(1, clientH_ / h);
}

void HexView::UpdateScrollBars() {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    // SIF_DISABLENOSCROLL greys the vertical bar when all rows fit instead of hiding it. The
    // horizontal bar below goes without the flag and may disappear.
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    // The range includes its last value, hence the row count less one: 160 bytes make 11 rows and
    // a maximum of 10.
    si.nMax = static_cast<int>(std::min<size_t>(doc_.RowCount() - 1, INT_MAX));
    si.nPage = static_cast<UINT>(PageRows());
    si.nPos = static_cast<int>(std::min<size_t>(topRow_, INT_MAX));
    SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = layout_.Width() - 1;
    si.nPage = static_cast<UINT>(std::max(0, clientW_));
    si.nPos = left_;
    SetScrollInfo(hwnd_, SB_HORZ, &si, TRUE);
}

void HexView::ScrollToRow(int64_t row) {
    auto rows = static_cast<int64_t>(doc_.RowCount());
    // The last page stays full: 100 rows with a page of 20 allow a top row of at most 80. Content
    // shorter than a page keeps the view at 0.
    int64_t maxTop = std::max<int64_t>(0, rows - PageRows());
    auto top = static_cast<size_t>(std::clamp<int64_t>(row, 0, maxTop));
    // Nothing is repainted when the row stays the same, so callers that changed the content must
    // call Invalidate themselves.
    if (top == topRow_) return;
    topRow_ = top;
    SetScrollPos(hwnd_, SB_VERT, static_cast<int>(topRow_), TRUE);
    Invalidate();
    UpdateCaret();
}

void HexView::ScrollToX(int x) {
    // When the window is wider than the row layout the limit is 0, which brings the view back to
    // the left edge.
    int maxLeft = std::max(0, layout_.Width() - clientW_);
    x = std::clamp(x, 0, maxLeft);
    if (x == left_) return;
    left_ = x;
    SetScrollPos(hwnd_, SB_HORZ, left_, TRUE);
    Invalidate();
    UpdateCaret();
}

void HexView::EnsureCaretVisible() {
    auto row = static_cast<int64_t>(doc_.Caret() / kBytesPerRow);
    auto top = static_cast<int64_t>(topRow_);
    // Scrolls no further than needed. With the top at 0 and a page of 20, a caret in row 50 moves
    // the top to 31, so row 50 becomes the last whole row.
    if (row < top)
        ScrollToRow(row);
    else if (row >= top + PageRows())
        ScrollToRow(row - PageRows() + 1);
    int cw = layout_.Metrics().cellWidth;
    int x = layout_.CellX(doc_.ActivePane(), static_cast<int>(doc_.Caret() % kBytesPerRow),
                          doc_.Nibble());
    // Sideways the view leaves one spare cell beside the caret. With 8-pixel cells, a width of 400
    // and x at 420, left_ becomes 36 and the caret cell ends at 392.
    if (x < left_)
        ScrollToX(x - cw);
    else if (x + cw > left_ + clientW_)
        ScrollToX(x + 2 * cw - clientW_);
}

void HexView::RecreateCaret() {
    if (!focused_) return;
    // A caret's width is fixed when it is created, so a change of mode or font needs a new one: a
    // full cell for overwrite, a 2-pixel bar for insert. It starts hidden, and UpdateCaret shows
    // it.
    DestroyCaret();
    caretShown_ = false;
    int w = doc_.Overwrite() ? layout_.Metrics().cellWidth : 2;
    CreateCaret(hwnd_, nullptr, w, layout_.Metrics().rowHeight);
    UpdateCaret();
}

void HexView::UpdateCaret() {
    if (!focused_) return;
    size_t row = doc_.Caret() / kBytesPerRow;
    // The extra row is the one cut off at the bottom, which PageRows leaves out.
    bool inView = row >= topRow_ && row < topRow_ + static_cast<size_t>(PageRows()) + 1;
    if (!inView) {
        // Windows counts HideCaret calls, and each needs its own ShowCaret. caretShown_ keeps the
        // two paired, so scrolling about out of view does not pile up hides.
        if (caretShown_) HideCaret(hwnd_);
        caretShown_ = false;
        return;
    }
    int x = layout_.CellX(doc_.ActivePane(), static_cast<int>(doc_.Caret() % kBytesPerRow),
                          doc_.Nibble()) -
            left_;
    int y = static_cast<int>(row - topRow_) * layout_.Metrics().rowHeight;
    SetCaretPos(x, y);
    if (!caretShown_) ShowCaret(hwnd_);
    caretShown_ = true;
}

void HexView::Changed(bool contentChanged, bool scrollToCaret) {
    // The range goes first, because ScrollToRow sets the bar's position and Windows clamps that to
    // the range in force.
    if (contentChanged) UpdateScrollBars();
    ScrollToRow(static_cast<int64_t>(topRow_)); // the content may have shrunk under the view
    if (scrollToCaret) EnsureCaretVisible();
    Invalidate();
    UpdateCaret();
    // Stays last: the parent may destroy this window in response, so no member should be used
    // after it.
    Notify(contentChanged);
}

// Same layout as the code editor's caret notification, so the program can read both alike:
// NMHDR, then the selection kind (16 bits) at 20, caret row at 22, last row at 34, the
// changed flag at 42.
void HexView::Notify(bool contentChanged) {
    HWND parent = GetParent(hwnd_);
    if (!parent) return;
    // Zeroed so that fields not filled in below, such as the selection kind, read as 0.
    alignas(4) unsigned char record[64] = {};
    NMHDR hdr{hwnd_, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd_)), kHexNotifyCaretMoved};
    std::memcpy(record, &hdr, sizeof hdr);
    auto caretRow = static_cast<int32_t>(doc_.Caret() / kBytesPerRow);
    auto lastRow = static_cast<int32_t>(doc_.RowCount() - 1);
    int32_t changed = contentChanged ? 1 : 0;
    // Offsets 22, 34 and 42 are not multiples of four, so the values are copied bytewise instead
    // of stored through an int pointer.
    std::memcpy(record + 22, &caretRow, 4);
    std::memcpy(record + 34, &lastRow, 4);
    std::memcpy(record + 42, &changed, 4);
    // SendMessageA returns after the parent has handled the record, so it can live on the stack;
    // the parent must not keep the pointer.
    SendMessageA(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(record));
}

} // namespace tesk::hex
