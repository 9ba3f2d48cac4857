// Keyboard, mouse, wheel and scroll bars.
#include <algorithm>

#include "controls/hex_editor/hex_view.h"

namespace tesk::hex {

namespace {

// Turns keys, characters, mouse, wheel and scroll-bar requests into caret moves, edits and
// scrolling. Handlers work on doc_ or topRow_ and end in Changed or Notify when the parent must
// hear of it; that call comes last because the parent may destroy the window there. A drag lives
// in dragging_, dragAnchor_ and dragPoint_: OnMouseDown starts it, OnMouseMove and OnDragTimer
// extend the selection, and OnMouseUp ends it.
constexpr UINT_PTR kDragTimer = 1;

// The high bit of the returned SHORT means "down", so a held key reads as negative. GetKeyState
// reports the state as of the message being handled, not the keyboard at this instant.
bool KeyHeld(int key) {
    return GetKeyState(key) < 0;
}

// Gives -1 for anything but a hex digit, which OnChar uses to drop the key; 'b' and 'B' both give
// 11.
int HexDigitValue(WPARAM c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

} // namespace

void HexView::OnKeyDown(WPARAM key) {
    const bool ctrl = KeyHeld(VK_CONTROL), shift = KeyHeld(VK_SHIFT);
    const size_t size = doc_.Size(), caret = doc_.Caret();
    // Integer division drops the column: with 16-byte rows, caret 37 gives 32.
    const size_t rowStart = caret / kBytesPerRow * kBytesPerRow;
    const size_t page = static_cast<size_t>(PageRows()) * kBytesPerRow;
    auto move = [&](size_t to) {
        // The clamp lets callers overshoot. The caret may rest at size, one past the last byte.
        doc_.MoveCaret(std::min(to, size), shift);
        Changed(false);
    };
    // Without Shift an arrow first collapses a selection to the side it points to.
    auto collapseOr = [&](size_t to, bool towardsEnd) {
        if (!shift && doc_.HasSelection())
            move(towardsEnd ? doc_.SelEnd() : doc_.SelStart());
        else
            move(to);
    };

    switch (key) {
    case VK_LEFT:
        // On the second digit, the target is the caret's own byte rather than the one before. At
        // byte 0 the caret stays, as an unsigned 0 - 1 would wrap.
        collapseOr(doc_.Nibble() == 1 ? caret : (caret ? caret - 1 : 0), false);
        return;
    case VK_RIGHT:
        collapseOr(caret + 1, true);
        return;
    case VK_UP:
        if (ctrl)
            ScrollToRow(static_cast<int64_t>(topRow_) - 1);
        else
            collapseOr(caret >= kBytesPerRow ? caret - kBytesPerRow : caret, false);
        return;
    case VK_DOWN:
        // Ctrl scrolls the view and leaves the caret alone. Otherwise the caret moves only if a
        // next row exists, and move() clamps it when that row is shorter.
        if (ctrl)
            ScrollToRow(static_cast<int64_t>(topRow_) + 1);
        else
            collapseOr(caret / kBytesPerRow + 1 < doc_.RowCount() ? caret + kBytesPerRow : caret,
                       true);
        return;
    case VK_PRIOR:
        // The cast to a signed type lets the target go below zero near the top instead of
        // wrapping.
        ScrollToRow(static_cast<int64_t>(topRow_) - PageRows());
        // Less than a page from the start, the caret goes to the first row and keeps its column.
        move(caret >= page ? caret - page : caret % kBytesPerRow);
        return;
    case VK_NEXT:
        ScrollToRow(static_cast<int64_t>(topRow_) + PageRows());
        // Less than a page from the end, the caret goes to the last row in the same column, but
        // not past size. With 16-byte rows, size 100 and caret 37, that is 96 + 5 = 101, cut to
        // 100.
        if (caret + page <= size)
            move(caret + page);
        else
            move(std::min(size / kBytesPerRow * kBytesPerRow + caret % kBytesPerRow, size));
        return;
    case VK_HOME:
        move(ctrl ? 0 : rowStart);
        return;
    case VK_END:
        move(ctrl ? size : rowStart + kBytesPerRow - 1);
        return;
    case VK_TAB:
        doc_.SetPane(doc_.ActivePane() == Pane::Hex ? Pane::Text : Pane::Hex);
        Changed(false);
        return;
    case VK_INSERT:
        if (ctrl)
            Copy();
        else if (shift)
            Paste();
        else {
            doc_.SetOverwrite(!doc_.Overwrite());
            shared_.overwrite = doc_.Overwrite() ? 1 : 0;
            RecreateCaret();
            Notify(false); // lets the parent refresh its INS/OVR display
        }
        return;
    case VK_DELETE:
        if (shift)
            Cut();
        else {
            doc_.DeleteForward();
            Changed(true);
        }
        return;
    case VK_BACK:
        doc_.DeleteBackward();
        Changed(true);
        return;
    case VK_F4: {
        auto row = static_cast<int64_t>(caret / kBytesPerRow);
        int64_t to = shift ? doc_.PreviousBookmark(row, true) : doc_.NextBookmark(row, true);
        // A negative result means no bookmark was found, and the caret stays where it is.
        if (to >= 0) move(static_cast<size_t>(to) * kBytesPerRow);
        return;
    }
    default:
        break;
    }
    // Letter keys arrive as virtual-key codes, equal to the capital letters whatever the Shift or
    // Caps Lock state.
    if (!ctrl) return;
    switch (key) {
    case 'A':
        doc_.SetSelection(0, size);
        // The second false keeps the scroll position, so selecting everything does not jump to the
        // caret.
        Changed(false, false);
        break;
    case 'B':
        // A bookmark changes neither content nor caret, so this repaints and notifies without the
        // scrolling that Changed does.
        doc_.ToggleBookmark(caret / kBytesPerRow);
        Invalidate();
        Notify(false);
        break;
    case 'C':
        Copy();
        break;
    case 'X':
        Cut();
        break;
    case 'V':
        Paste();
        break;
    case 'Z':
        if (doc_.Undo()) Changed(true);
        break;
    case 'Y':
        if (doc_.Redo()) Changed(true);
        break;
    default:
        break;
    }
}

void HexView::OnChar(WPARAM ch) {
    if (ch < 0x20 || ch > 0xFF) return; // control characters come from Ctrl+key and Tab/Enter
    if (doc_.ActivePane() == Pane::Hex) {
        int digit = HexDigitValue(ch);
        if (digit < 0) return;
        doc_.TypeHexDigit(digit);
    } else {
        doc_.TypeCharacter(static_cast<uint8_t>(ch));
    }
    Changed(true);
}

size_t HexView::PositionAt(int x, int y, Area* area, Pane* pane) const {
    // Adding left_ turns a window x into a layout x; rows are counted from topRow_. With 16-byte
    // rows, topRow_ 10, hit row 2 and byte 5 give 12 * 16 + 5 = 197. Both out pointers may be
    // null.
    Hit hit = layout_.HitTest(x + left_, y);
    if (area) *area = hit.area;
    if (pane) *pane = hit.area == Area::Text ? Pane::Text : Pane::Hex;
    size_t row = topRow_ + hit.row;
    if (row >= doc_.RowCount()) return doc_.Size();
    return std::min(row * kBytesPerRow + static_cast<size_t>(hit.byteInRow), doc_.Size());
}

void HexView::OnMouseDown(int x, int y, bool shift) {
    SetFocus(hwnd_);
    Area area;
    Pane pane;
    size_t pos = PositionAt(x, y, &area, &pane);
    if (area == Area::Gutter) {
        // pos is limited to the document's size, so it cannot tell a click below the last row from
        // one on it. The row is therefore hit-tested again.
        size_t row = topRow_ + layout_.HitTest(x + left_, y).row;
        if (row < doc_.RowCount()) {
            doc_.ToggleBookmark(row);
            Invalidate();
            Notify(false);
        }
        return;
    }
    if (pane != doc_.ActivePane()) doc_.SetPane(pane);
    doc_.MoveCaret(pos, shift);
    dragging_ = true;
    // With Shift the drag goes on from the selection's existing anchor instead of the clicked
    // byte.
    dragAnchor_ = shift ? doc_.Anchor() : pos;
    dragPoint_ = {x, y};
    // Capture keeps mouse moves coming from outside the window, which is how OnMouseMove sees a y
    // above or below the client area.
    SetCapture(hwnd_);
    Changed(false);
}

// Dragging selects whole bytes: the one under the mouse is included on either side of the
// byte the drag started on.
void HexView::OnMouseMove(int x, int y) {
    if (!dragging_) return;
    dragPoint_ = {x, y};
    // y is held inside the window so that the hit is on a visible row; OnDragTimer does the
    // scrolling. The inner max keeps the clamp bounds in order when the height is 0.
    size_t pos = PositionAt(x, std::clamp(y, 0, std::max(0, clientH_ - 1)), nullptr, nullptr);
    size_t size = doc_.Size();
    // With anchor 5, byte 9 gives (5, 10) and byte 2 gives (6, 2); byte 5 is selected both ways.
    if (pos > dragAnchor_)
        doc_.SetSelection(dragAnchor_, std::min(pos + 1, size));
    else if (pos < dragAnchor_)
        doc_.SetSelection(std::min(dragAnchor_ + 1, size), pos);
    else
        doc_.SetSelection(dragAnchor_, dragAnchor_);
    bool outside = y < 0 || y >= clientH_;
    if (outside)
        SetTimer(hwnd_, kDragTimer, 50, nullptr);
    else
        KillTimer(hwnd_, kDragTimer);
    Changed(false);
}

void HexView::OnDragTimer() {
    if (!dragging_) {
        KillTimer(hwnd_, kDragTimer);
        return;
    }
    int rh = std::max(1, layout_.Metrics().rowHeight);
    int y = dragPoint_.y;
    // The farther out the mouse, the faster the scroll. With 16-pixel rows, y = -20 gives -2 rows
    // and 40 pixels below the window gives 3.
    int rows = y < 0 ? -(1 + (-y) / rh) : (y >= clientH_ ? 1 + (y - clientH_) / rh : 0);
    ScrollToRow(static_cast<int64_t>(topRow_) + rows);
    // Replays the last mouse point, so the selection follows the scroll even while the mouse is
    // still.
    OnMouseMove(dragPoint_.x, dragPoint_.y);
}

void HexView::OnMouseUp() {
    if (!dragging_) return;
    // Cleared first because ReleaseCapture sends WM_CAPTURECHANGED to the window before it
    // returns.
    dragging_ = false;
    KillTimer(hwnd_, kDragTimer);
    ReleaseCapture();
}

void HexView::OnWheel(int delta) {
    UINT lines = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // Fine wheels send parts of a notch, so the rest is carried over. Three deltas of 50 make 150:
    // one notch of 120, with 30 kept. Division truncates towards zero, so this works for negative
    // deltas too.
    wheelRest_ += delta;
    int notches = wheelRest_ / WHEEL_DELTA;
    if (notches == 0) return;
    wheelRest_ -= notches * WHEEL_DELTA;
    int step = lines == WHEEL_PAGESCROLL ? PageRows() : static_cast<int>(std::max(1u, lines));
    ScrollToRow(static_cast<int64_t>(topRow_) - static_cast<int64_t>(notches) * step);
}

void HexView::OnScroll(int bar, int request) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(hwnd_, bar, &si); // the 32-bit track position; the message's is 16 bits
    bool vertical = bar == SB_VERT;
    int64_t pos = vertical ? static_cast<int64_t>(topRow_) : left_;
    int line = vertical ? 1 : layout_.Metrics().cellWidth;
    // A horizontal page is one cell less than the window, which leaves a column in common between
    // pages.
    int page = vertical ? PageRows() : std::max(1, clientW_ - line);
    switch (request) {
    case SB_LINEUP:
        pos -= line;
        break;
    case SB_LINEDOWN:
        pos += line;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        pos = si.nTrackPos;
        break;
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        pos = vertical ? static_cast<int64_t>(doc_.RowCount()) : layout_.Width();
        break;
    default:
        return;
    }
    // The horizontal position is limited while still 64 bits wide, so the cast to int loses
    // nothing.
    if (vertical)
        ScrollToRow(pos);
    else
        ScrollToX(static_cast<int>(std::clamp<int64_t>(pos, 0, layout_.Width())));
}

bool HexView::OnSetCursor() {
    POINT p;
    if (!GetCursorPos(&p) || !ScreenToClient(hwnd_, &p)) return false;
    // The gutter scrolls sideways with the rows, hence left_.
    bool gutter = p.x + left_ < layout_.GutterWidth();
    SetCursor(LoadCursor(nullptr, gutter ? IDC_ARROW : IDC_IBEAM));
    return true;
}

} // namespace tesk::hex
