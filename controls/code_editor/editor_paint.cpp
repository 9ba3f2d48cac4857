// Fonts, layout, scrolling and painting of the code editor.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "controls/code_editor/byte_scan.h"
#include "controls/code_editor/editor_window.h"

namespace tesk::code_editor {

namespace {

// Lays out the editor window, scrolls it and draws its text, margin, scroll bars and caret. Font
// metrics come first: they set the line height, from which the page size, margins and back buffer
// rows follow. The back buffer is a ring of text rows with a valid flag per row, so scrolling
// turns the ring and painting redraws just the stale rows before copying to the window. Edits end
// in Update, which turns the core's recorded damage into stale rows, repairs the top line, moves
// bars and caret, and then tells the parent window.
int DigitsOf(int32_t n) {
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Fonts

void EditorWindow::MakeDefaultFont() {
    LOGFONTA lf{};
    // A negative height asks for the character height without internal leading; a positive one
    // would mean the whole cell.
    lf.lfHeight = -13;
    lf.lfWeight = FW_NORMAL;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::strcpy(lf.lfFaceName, "Courier New");
    LOGFONTA italic = lf;
    italic.lfItalic = TRUE;
    MakeFonts(lf, italic, lf);
}

// Fills the four slots of fonts_ by a bit pattern that PaintRow relies on: bit 0 is italic and bit
// 1 is bold, so 0 is plain, 1 italic, 2 bold and 3 both. Callers must run Measure afterwards,
// because widths and line height still belong to the old fonts.
void EditorWindow::MakeFonts(const LOGFONTA& text, const LOGFONTA& italic, const LOGFONTA& line) {
    LOGFONTA bold = text, boldItalic = italic;
    // The weight is only ever raised, so a text font heavier than bold keeps its own weight in the
    // bold slots.
    bold.lfWeight = std::max<LONG>(text.lfWeight, FW_BOLD);
    boldItalic.lfWeight = std::max<LONG>(italic.lfWeight, FW_BOLD);
    GdiObject made[4] = {GdiObject(CreateFontIndirectA(&text)), GdiObject(CreateFontIndirectA(&italic)),
                         GdiObject(CreateFontIndirectA(&bold)),
                         GdiObject(CreateFontIndirectA(&boldItalic))};
    GdiObject lineFont(CreateFontIndirectA(&line));
    // Without a plain font nothing is replaced, and the editor goes on with the fonts it had.
    if (!made[0]) return;
    // Nothing of ours may stay selected in the back buffer while it is replaced.
    if (backDc_) SelectObject(backDc_.get(), GetStockObject(SYSTEM_FONT));
    for (int i = 0; i < 4; ++i) {
        // A face that could not be made falls back to the plain one, so the variant still has a
        // font to select.
        if (!made[i]) made[i] = GdiObject(CreateFontIndirectA(&text));
        fonts_[i] = std::move(made[i]);
    }
    lineFont_ = lineFont ? std::move(lineFont) : GdiObject(CreateFontIndirectA(&text));
}

// Italic and line number fonts are optional: each starts as a copy of the text font, and a null
// handle leaves that copy in place. Measure has to run before ViewResized, which divides by the
// new line height, and the caret is made anew because its height is fixed at creation.
void EditorWindow::SetFonts(const EditorFonts* f) {
    if (!f || !f->text) return;
    LOGFONTA text{};
    if (!GetObjectA(f->text, sizeof text, &text)) return;
    LOGFONTA italic = text;
    italic.lfItalic = TRUE;
    if (f->italic) GetObjectA(f->italic, sizeof italic, &italic);
    LOGFONTA line = text;
    if (f->lineNumbers) GetObjectA(f->lineNumbers, sizeof line, &line);
    MakeFonts(text, italic, line);
    Measure();
    ViewResized();
    if (hasFocus_) MakeCaret();
}

// Takes the widths of all 256 byte values from the plain font and notes where the other faces
// differ from it. Every width and the line height get a lower bound above zero, since later code
// divides by them and expects x to grow with each character.
void EditorWindow::Measure() {
    WindowDc dc(text_ ? text_ : hwnd_);
    if (!dc.get() || !fonts_[0]) return;
    HGDIOBJ old = SelectObject(dc.get(), fonts_[0].get());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc.get(), &tm);
    lineHeight_ = std::max<int>(tm.tmHeight, 4);
    ascent_ = tm.tmAscent;
    INT w[256];
    if (!GetCharWidth32A(dc.get(), 0, 255, w))
        for (int& x : w) x = std::max<int>(tm.tmAveCharWidth, 1);
    for (int i = 0; i < 256; ++i) widths_[i] = std::max(w[i], 1);
    charWidth_ = widths_['x'];
    // Cached x values were summed from the old widths, so the cache is given a version meant not
    // to match the text's.
    xCache_.version = ~0u;
    // Fixed pitch lets whole runs be multiplied instead of summed. The tab is left out of the test
    // because its width depends on where it stands.
    fixedPitch_ = true;
    for (int i = 0; i < 256; ++i)
        if (i != '\t' && widths_[i] != charWidth_) fixedPitch_ = false;
    for (int v = 1; v < 4; ++v) {
        variantNeedsDx_[v] = false;
        SelectObject(dc.get(), fonts_[v].get());
        INT vw[256];
        if (!GetCharWidth32A(dc.get(), 0, 255, vw)) {
            // With the widths unknown the face is assumed to differ, so its text gets explicit
            // spacing.
            variantNeedsDx_[v] = true;
            continue;
        }
        for (int c = 32; c < 256; ++c)
            if (vw[c] != widths_[c]) {
                variantNeedsDx_[v] = true;
                break;
            }
    }
    SelectObject(dc.get(), lineFont_.get());
    TEXTMETRICA lt{};
    GetTextMetricsA(dc.get(), &lt);
    lineAscent_ = lt.tmAscent;
    // Rows must hold the taller of the two fonts, or line numbers would run into the next row.
    lineHeight_ = std::max<int>(lineHeight_, lt.tmHeight);
    SIZE digit{};
    GetTextExtentPoint32A(dc.get(), "0", 1, &digit);
    digitWidth_ = std::max<int>(digit.cx, 1);
    SelectObject(dc.get(), old);
}

// ---------------------------------------------------------------------------------------------
// Layout and scrolling

void EditorWindow::ComputeMargins() {
    markerMargin_ = (style_ & kEditorStyleNoMarkerMargin) ? 0 : std::max(lineHeight_, 12);
    lineDigits_ = std::max(3, DigitsOf(core_.LineCount()));
    lineMargin_ = lineNumbers_ ? lineDigits_ * digitWidth_ + 8 : 0;
    marginEnd_ = lineMargin_ + markerMargin_;
    textLeft_ = marginEnd_ > 0 ? marginEnd_ + 4 : 2;
    if (markerMargin_ > 0) RenderMarkers();
}

// The bottom strip holds the buttons from the left, then the horizontal bar in what remains; the
// text window takes everything above. Since x advances only for buttons that are shown, hiding
// them gives their room to the bar.
void EditorWindow::Layout() {
    if (!text_) return;
    RECT rc;
    GetClientRect(hwnd_, &rc);
    const int w = rc.right, h = rc.bottom;
    const int bar = GetSystemMetrics(SM_CYHSCROLL);
    const bool buttons = !(style_ & kEditorStyleNoButtons);
    const int bw = bar + 4;
    HWND all[3] = {buttonLines_, buttonUnfold_, buttonFold_};
    int x = 0;
    for (HWND b : all) {
        if (!b) continue;
        if (buttons) {
            MoveWindow(b, x, std::max(0, h - bar), bw, bar, TRUE);
            x += bw;
        }
        ShowWindow(b, buttons ? SW_SHOWNA : SW_HIDE);
    }
    MoveWindow(text_, 0, 0, w, std::max(0, h - bar), TRUE);
    if (hscroll_) MoveWindow(hscroll_, x, std::max(0, h - bar), std::max(0, w - x), bar, TRUE);
    ViewResized();
}

// Rebuilds everything that depends on the size of the text window or the line height. The row
// flags are sized first because the later steps and the next paint index into them.
void EditorWindow::ViewResized() {
    if (!text_) return;
    RECT rc;
    GetClientRect(text_, &rc);
    clientWidth_ = rc.right;
    clientHeight_ = rc.bottom;
    // Two more than the whole rows: one for the row cut off at the bottom, one to spare. A height
    // of 100 with 16 pixel lines gives 6 whole rows and 8 slots, while the lowest visible row is
    // number 6.
    backRowValid_.assign(size_t(PageRows() + 2), 0);
    backOrigin_ = 0;
    ComputeMargins();
    // Grown at the end of the text, the new room shows the lines above, not empty rows.
    const int32_t maxTop = std::max(0, core_.Marks().VisibleLines() - PageRows());
    if (TopRow() > maxTop) topLine_ = core_.Marks().LineOfRow(maxTop);
    // No real state equals these values, so UpdateScrollBars sends and redraws both bars even if
    // the numbers come out as before.
    scrollRows_ = scrollPage_ = scrollPos_ = -1;
    hscrollMax_ = hscrollPage_ = hscrollPos_ = -1;
    vscrollLook_ = hscrollLook_ = ~uint64_t(0);
    UpdateScrollBars();
    InvalidateAll();
    PlaceCaret();
}

// Counts whole rows only, and never less than one, so paging always moves and a tiny window still
// has a row.
int EditorWindow::PageRows() const { return std::max(1, clientHeight_ / std::max(lineHeight_, 1)); }

void EditorWindow::ScrollToRow(int32_t row) {
    const LineMarks& m = core_.Marks();
    const int32_t maxTop = std::max(0, m.VisibleLines() - PageRows());
    // The last page stays full: the top row can go no further than the visible line count less one
    // page.
    row = std::clamp(row, 0, maxTop);
    const int32_t old = TopRow();
    if (row == old) return;
    topLine_ = m.LineOfRow(row);
    const int32_t delta = old - row;
    // With less than a page of movement some rows stay in view and can be reused; beyond that all
    // are drawn again.
    if (redraw_ && text_ && std::abs(delta) < PageRows()) {
        // The image moves inside the back buffer at the next paint, which draws only the rows
        // that came into view: scrolling the window itself costs milliseconds on some systems.
        ShiftBackRows(delta);
        // The whole window is invalidated although most rows stay valid in the ring, because each
        // of them must be copied to a new place on screen.
        if (!invalidAll_) InvalidateRect(text_, nullptr, FALSE);
        invalidAll_ = true;
    } else {
        InvalidateAll();
    }
    UpdateScrollBars();
    PlaceCaret();
}

void EditorWindow::ScrollX(int x) {
    const int textWidth = std::max(1, clientWidth_ - textLeft_);
    const int maxX = std::max(0, maxWidth_ + charWidth_ * 4 - textWidth);
    // An offset already beyond the limit may stay, so the view does not jump back when the known
    // width is small; it just can't move further right.
    x = std::clamp(x, 0, std::max(maxX, xOffset_));
    if (x == xOffset_) return;
    xOffset_ = x;
    InvalidateAll();
    UpdateScrollBars();
    PlaceCaret();
}

// Scrolls as little as possible vertically, putting the caret's row at the top or on the last
// whole row, and then horizontally with some room beyond the caret.
void EditorWindow::EnsureCaretVisible() {
    const int32_t caret = core_.Caret();
    const int32_t line = core_.LineOf(caret);
    const int32_t row = core_.Marks().RowOfLine(line);
    const int32_t top = TopRow();
    const int page = PageRows();
    if (row < top)
        ScrollToRow(row);
    else if (row >= top + page)
        ScrollToRow(row - page + 1);
    const int x = XOfPos(caret);
    const int textWidth = std::max(1, clientWidth_ - textLeft_);
    // Must come before ScrollX, which limits the offset by maxWidth_. With a text area of 400,
    // characters of 8 and the caret at 500, maxWidth_ becomes at least 508; ScrollX is asked for
    // 508 + 64 - 400 = 172 and, if 508 is the widest, stops at 508 + 32 - 400 = 140, which still
    // shows the caret.
    if (x + charWidth_ > maxWidth_) maxWidth_ = x + charWidth_;
    const int margin = std::min(textWidth / 4, charWidth_ * 8);
    if (x < xOffset_)
        ScrollX(std::max(0, x - margin));
    else if (x + charWidth_ > xOffset_ + textWidth)
        ScrollX(x + charWidth_ + margin - textWidth);
}

namespace {

// Where a scroll bar's thumb lands in pixels, as the system works it out (near enough): a
// bar is drawn again only when this changes. Redrawing one costs milliseconds on some systems,
// while one line of a long text moves the thumb by no pixel at all.
uint64_t ThumbLook(int max, int page, int pos, int length, int arrow, int minThumb) {
    // With max 999, page 50, length 400 and arrows of 17, the track is 366 and the thumb 366 * 50
    // / 1000 = 18. Positions 500 and 501 both put its top at 348 * pos / 950 = 183, so that step
    // gives the same look and needs no redraw.
    const int track = std::max(0, length - 2 * arrow);
    const int64_t range = int64_t(max) + 1;
    // A thumb size is a non-negative int in the upper half, so it never sets bit 63 and this value
    // can't be mistaken for a real thumb.
    if (page >= range || track <= 0) return uint64_t(1) << 63; // disabled: no thumb
    int thumb = page > 0 ? int(int64_t(track) * page / range) : minThumb;
    // The lower bound is cut to the track as well, because clamp needs its bounds in order even
    // when the bar is shorter than a minimal thumb.
    thumb = std::clamp(thumb, std::min(minThumb, track), track);
    const int64_t span = range - page;
    const int top = span > 0 ? int(int64_t(track - thumb) * pos / span) : 0;
    return (uint64_t(uint32_t(thumb)) << 32) | uint32_t(top);
}

} // namespace

// Compares with what each bar was last told and does nothing if it is the same. While redraw is
// off the remembered values are left alone, so the first call after it is on again still sees the
// difference.
void EditorWindow::UpdateScrollBars() {
    if (!text_ || !redraw_) return;
    const int rows = core_.Marks().VisibleLines();
    const int page = PageRows();
    const int pos = TopRow();
    if (rows != scrollRows_ || page != scrollPage_ || pos != scrollPos_) {
        scrollRows_ = rows;
        scrollPage_ = page;
        scrollPos_ = pos;
        // The range includes its last value, so it ends at the last row's index, not at the count.
        const int max = std::max(0, rows - 1);
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, max,
                      UINT(page), pos, 0};
        const uint64_t look = ThumbLook(max, page, pos, clientHeight_, GetSystemMetrics(SM_CYVSCROLL),
                                        GetSystemMetrics(SM_CYVTHUMB));
        SetScrollInfo(text_, SB_VERT, &si, FALSE);
        if (look != vscrollLook_) {
            // Drawn with the next paint, not now: an edit that scrolls then costs no more.
            RECT bar{clientWidth_, 0, clientWidth_ + GetSystemMetrics(SM_CXVSCROLL), clientHeight_};
            // The bar lies outside the client area, so the rectangle starts at clientWidth_ and
            // RDW_FRAME is needed for the invalidation to reach it.
            RedrawWindow(text_, &bar, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        }
        vscrollLook_ = look;
    }
    if (hscroll_) {
        const int textWidth = std::max(1, clientWidth_ - textLeft_);
        // The range must also hold the present offset, or the system would cut the position down.
        // With a widest line of 300, characters of 8, a text area of 400 and an offset of 100, max
        // is 500 rather than 332, which allows positions up to 101.
        const int max = std::max(maxWidth_ + charWidth_ * 4, xOffset_ + textWidth);
        if (max != hscrollMax_ || textWidth != hscrollPage_ || xOffset_ != hscrollPos_) {
            hscrollMax_ = max;
            hscrollPage_ = textWidth;
            hscrollPos_ = xOffset_;
            SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                          max, UINT(textWidth), xOffset_, 0};
            RECT bar{};
            GetClientRect(hscroll_, &bar);
            const uint64_t look = ThumbLook(max, textWidth, xOffset_, bar.right, GetSystemMetrics(SM_CXHSCROLL),
                                            GetSystemMetrics(SM_CXHTHUMB));
            SetScrollInfo(hscroll_, SB_CTL, &si, FALSE);
            if (look != hscrollLook_) InvalidateRect(hscroll_, nullptr, FALSE);
            hscrollLook_ = look;
        }
    }
}

// A caret can't be resized, so a change of font or of insert and overwrite mode needs a new one.
// It is created hidden and shown only after it has been placed, so it doesn't flash at the old
// spot.
void EditorWindow::MakeCaret() {
    if (!hasFocus_ || !text_) return;
    DestroyCaret();
    caretWidth_ = core_.overwrite ? std::max(2, charWidth_) : 2;
    CreateCaret(text_, nullptr, caretWidth_, lineHeight_);
    PlaceCaretNow();
    ShowCaret(text_);
}

void EditorWindow::PlaceCaret() {
    if (!hasFocus_ || caretWidth_ == 0) return;
    // A waiting paint will place the caret when it ends, together with the new image; moving it
    // now would show it over old content. With redraw off it is placed at once.
    if (PaintPending() && redraw_) {
        caretPending_ = true;
        return;
    }
    PlaceCaretNow();
}

void EditorWindow::PlaceCaretNow() {
    caretPending_ = false;
    if (!hasFocus_ || caretWidth_ == 0) return;
    const int32_t caret = core_.Caret();
    const int32_t row = core_.Marks().RowOfLine(core_.LineOf(caret)) - TopRow();
    const int x = textLeft_ + XOfPos(caret) - xOffset_;
    // A row equal to PageRows() is still accepted, since that is the row partly visible at the
    // bottom. Elsewhere the caret is parked outside the window instead of hidden, which keeps
    // ShowCaret and HideCaret balanced.
    if (row < 0 || row > PageRows() || x < textLeft_ - 1 || x > clientWidth_)
        SetCaretPos(-1000, -1000);
    else
        SetCaretPos(x, row * lineHeight_);
}

void EditorWindow::InvalidateAll() {
    if (!text_) return;
    // Comes before the early return: ScrollToRow sets invalidAll_ while keeping rows valid, so an
    // invalid window does not mean that the rows are already marked stale.
    ForgetBackRows();
    if (invalidAll_) return;
    InvalidateRect(text_, nullptr, FALSE);
    invalidAll_ = true;
}

void EditorWindow::ForgetBackRows() {
    std::fill(backRowValid_.begin(), backRowValid_.end(), uint8_t(0));
}

// Turns the ring by delta rows, positive when the view moves up the text. Flags move with their
// rows and rows new to the view become stale; the pixels stay where they are and only the origin
// changes.
void EditorWindow::ShiftBackRows(int32_t delta) {
    const int32_t n = int32_t(backRowValid_.size());
    if (n == 0) return;
    if (std::abs(delta) >= n) {
        ForgetBackRows();
        return;
    }
    // View row k now shows what view row k - delta showed.
    if (delta > 0) {
        // Runs from the end downwards so that each flag is read before it is overwritten; the
        // other direction needs the opposite order.
        for (int32_t k = n - 1; k >= 0; --k)
            backRowValid_[size_t(k)] = k >= delta ? backRowValid_[size_t(k - delta)] : 0;
    } else if (delta < 0) {
        for (int32_t k = 0; k < n; ++k)
            backRowValid_[size_t(k)] = k - delta < n ? backRowValid_[size_t(k - delta)] : 0;
    }
    // With 8 slots, origin 6 and delta -3 the new origin is 9 % 8 = 1, the slot that held view row
    // 3 and now serves row 0. Adding n keeps the result from going negative when delta is
    // positive.
    backOrigin_ = ((backOrigin_ - delta) % n + n) % n;
}

// Takes view rows, both ends included. The flags are cleared before the early return because a row
// already in the update region may since have been counted as valid.
void EditorWindow::InvalidateRows(int first, int last) {
    const int rows = int(backRowValid_.size());
    for (int k = std::max(first, 0); k <= last && k < rows; ++k) backRowValid_[size_t(k)] = 0;
    if (invalidAll_ || (invalidFirst_ >= 0 && first >= invalidFirst_ && last <= invalidLast_)) return;
    RECT rc{0, first * lineHeight_, clientWidth_, (last + 1) * lineHeight_};
    InvalidateRect(text_, &rc, FALSE);
    // One span is remembered, to save repeated system calls. Rows 2 to 4 followed by 5 to 6 become
    // 2 to 6; a separate row 10 then replaces the span. The window's own update region still holds
    // the earlier rows, so forgetting them costs at most a repeated call.
    if (invalidFirst_ >= 0 && first <= invalidLast_ + 1 && last >= invalidFirst_ - 1) {
        invalidFirst_ = std::min(invalidFirst_, first);
        invalidLast_ = std::max(invalidLast_, last);
    } else {
        invalidFirst_ = first;
        invalidLast_ = last;
    }
}

// Turns text lines into view rows and drops what lies wholly above or below the view. The row at
// index page is included, as it may be partly visible.
void EditorWindow::InvalidateLines(int32_t first, int32_t last, bool toEnd) {
    if (!text_) return;
    const LineMarks& m = core_.Marks();
    const int32_t lines = core_.LineCount();
    const int32_t top = TopRow();
    const int page = PageRows();
    const int32_t rf = m.RowOfLine(std::clamp(first, 0, lines - 1)) - top;
    const int32_t rl = toEnd ? page : m.RowOfLine(std::clamp(last, 0, lines - 1)) - top;
    if (rl < 0 || rf > page) return;
    InvalidateRows(std::max(0, rf), std::min<int32_t>(rl, page));
}

// ---------------------------------------------------------------------------------------------
// Positions and x coordinates. Layout uses the plain font's widths for every face, so caret,
// mouse and painting always agree.

int EditorWindow::TabPixels() const { return std::max(1, core_.tabWidth) * widths_[' ']; }

// Returns the x after n characters, starting from x. Since tab stops count from the line's start,
// x must be measured from there, not from the screen edge.
int EditorWindow::AdvanceX(const char* p, int32_t n, int x) const {
    const int tabPx = TabPixels();
    if (fixedPitch_) {
        // Between tabs every character is as wide as the next: whole runs at once.
        const char* end = p + n;
        while (p < end) {
            const char* tab = FindByte(p, int32_t(end - p), '\t');
            const char* stop = tab ? tab : end;
            x += int(stop - p) * charWidth_;
            if (!tab) break;
            // A tab always moves on to the next stop: with stops every 32 pixels, x = 10 goes to
            // 32 and x = 32 goes to 64.
            x = (x / tabPx + 1) * tabPx;
            p = tab + 1;
        }
        return x;
    }
    for (int32_t i = 0; i < n; ++i) {
        // Bytes above 127 would be negative indexes if char is signed.
        const unsigned char c = static_cast<unsigned char>(p[i]);
        x = c == '\t' ? (x / tabPx + 1) * tabPx : x + widths_[c];
    }
    return x;
}

int EditorWindow::XOfPos(int32_t pos) const {
    const TextModel& t = core_.Text();
    pos = std::clamp(pos, 0, t.Length());
    const int32_t start = t.LineStart(t.LineFromPosition(pos));
    // The caret's x is asked for several times per keystroke; on a long line, from where the
    // last answer left off.
    int32_t from = start;
    int x = 0;
    // The cached answer serves only the same text version and line, and only for positions at or
    // after it, because the walk goes forward.
    if (xCache_.version == core_.Version() && xCache_.lineStart == start && xCache_.pos <= pos) {
        from = xCache_.pos;
        x = xCache_.x;
    }
    char buf[4096];
    for (int32_t p = from; p < pos;) {
        // Long lines are read in pieces; x carries over from one to the next so that tabs in later
        // pieces still land on the right stops.
        const int32_t n = std::min<int32_t>(pos - p, sizeof buf);
        t.GetRange(buf, p, n);
        x = AdvanceX(buf, n, x);
        p += n;
    }
    xCache_ = XCache{core_.Version(), start, pos, x};
    return x;
}

// The inverse of XOfPos: gives the character boundary nearest to x, so a click on the right half
// of a character lands after it. An x past the line's end gives the end.
int32_t EditorWindow::PosOfX(int32_t line, int x) const {
    const TextModel& t = core_.Text();
    const int32_t start = t.LineStart(line), end = t.LineEnd(line);
    const int tabPx = TabPixels();
    int cur = 0;
    char buf[4096];
    for (int32_t p = start; p < end;) {
        const int32_t n = std::min<int32_t>(end - p, sizeof buf);
        t.GetRange(buf, p, n);
        for (int32_t i = 0; i < n;) {
            if (fixedPitch_) {
                const char* tab = FindByte(buf + i, n - i, '\t');
                const int32_t stop = tab ? int32_t(tab - buf) : n;
                const int32_t run = stop - i;
                if (x < cur + run * charWidth_) {
                    // With characters 8 wide and cur 0, x = 11 gives 15 / 8 = 1 and x = 13 gives
                    // 17 / 8 = 2. The lower bound of 0 matters when x is negative or fell in the
                    // right half of a tab just passed, where cur is already beyond x.
                    const int32_t k = std::max(0, (x - cur + charWidth_ / 2) / charWidth_);
                    return p + i + std::min(k, run);
                }
                cur += run * charWidth_;
                i = stop;
                if (i >= n) break;
            }
            const unsigned char c = static_cast<unsigned char>(buf[i]);
            const int next = c == '\t' ? (cur / tabPx + 1) * tabPx : cur + widths_[c];
            if (x < (cur + next) / 2) return p + i;
            cur = next;
            ++i;
        }
        p += n;
    }
    return end;
}

// ---------------------------------------------------------------------------------------------
// Painting

void EditorWindow::Fill(HDC dc, int left, int top, int right, int bottom, COLORREF c) const {
    if (right <= left || bottom <= top) return;
    RECT rc{left, top, right, bottom};
    SetBkColor(dc, c);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
}

// Draws stale rows into the ring in layers, backgrounds, then text, then margin, and copies the
// update region to the window. PaintRow only queues its text, so all fills are done before any
// text is drawn.
void EditorWindow::Paint() {
    PaintScope ps(text_);
    invalidAll_ = false; // the update region is validated now, whatever is drawn
    invalidFirst_ = invalidLast_ = -1;
    // The caret moves while the paint has it hidden.
    struct CaretAfter {
        EditorWindow* w;
        // Declared after the paint scope, this is destroyed before it, on the early returns too,
        // so a postponed caret move is not lost.
        ~CaretAfter() {
            if (w->caretPending_) w->PlaceCaretNow();
        }
    } caretAfter{this};
    if (!redraw_ || !ps.get()) return;
    const RECT& r = ps.rect();
    if (r.right <= r.left || r.bottom <= r.top) return;
    const int w = std::max(clientWidth_, 1), h = std::max(clientHeight_, 1);
    // The ring holds every slot in full, so it can be taller than the window: 8 slots of 16 pixels
    // take 128 for a window height of 100.
    const int ringHeight = std::max(int(backRowValid_.size()) * lineHeight_, h);
    if (!backDc_ || backWidth_ < w || backHeight_ < ringHeight) {
        // A new bitmap holds none of the old rows, so all of them have to be drawn again.
        ForgetBackRows();
        if (!backDc_) backDc_ = MemoryDc(CreateCompatibleDC(ps.get()));
        if (!backDc_) return;
        GdiObject bitmap(CreateCompatibleBitmap(ps.get(), std::max(w, backWidth_),
                                                std::max(ringHeight, backHeight_)));
        if (!bitmap) return;
        // The new bitmap is selected before backBitmap_ is replaced, because GDI can't delete a
        // bitmap that is still selected. The first one swapped out is the context's own and is
        // kept.
        HGDIOBJ prev = SelectObject(backDc_.get(), bitmap.get());
        if (!backOldBitmap_) backOldBitmap_ = prev;
        backBitmap_ = std::move(bitmap);
        backWidth_ = std::max(w, backWidth_);
        backHeight_ = std::max(ringHeight, backHeight_);
    }
    HDC dc = backDc_.get();
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    textColour_ = CLR_INVALID;
    const LineMarks& m = core_.Marks();
    const int32_t rows = m.VisibleLines();
    const int32_t top = TopRow();
    const int firstRow = r.top / lineHeight_;
    // The bottom edge is exclusive: with 16 pixel rows, a bottom of 32 ends in row 1, not row 2.
    const int lastRow = (r.bottom - 1) / lineHeight_;
    const int oldMax = maxWidth_;
    textCommands_.clear();
    textPool_.clear();
    dxPool_.clear();
    // Block markers are worked out as lines are first shown (only the shown ones: a folded
    // block may hide a million lines between two rows).
    // Only the rows the back buffer does not show as they are now are drawn.
    auto stale = [&](int k) {
        // Rows outside the flags count as stale, so they are drawn rather than taken for valid.
        return k < 0 || k >= int(backRowValid_.size()) || !backRowValid_[size_t(k)];
    };
    for (int k = firstRow; k <= lastRow && top + k < rows; ++k) {
        if (!stale(k)) continue;
        const int32_t line = m.LineOfRow(top + k);
        core_.EnsureMarkers(line, line);
    }
    for (int k = firstRow; k <= lastRow;) {
        if (!stale(k)) {
            ++k;
            continue;
        }
        int e = k;
        while (e + 1 <= lastRow && stale(e + 1)) ++e;
        // Neighbouring stale rows share a fill, split where the ring wraps. Rows below the last
        // line are included, which clears what stood there before.
        ForRingPieces(k, e, [&](int y0, int y1) { Fill(dc, 0, y0, w, y1, Colour(kColourBackground)); });
        k = e + 1;
    }
    for (int k = firstRow; k <= lastRow && top + k < rows; ++k)
        if (stale(k)) PaintRow(dc, m.LineOfRow(top + k), BackY(k));
    // Scrolled sideways, a first character may start left of the text: clip it off the margin.
    const UINT clipOptions = xOffset_ > 0 ? ETO_CLIPPED : 0;
    for (int variant = 0; variant < 4; ++variant) {
        bool selected = false;
        for (const TextCommand& c : textCommands_) {
            if (c.variant != variant) continue;
            if (!selected) {
                SelectObject(dc, fonts_[variant].get());
                selected = true;
            }
            if (c.colour != textColour_) {
                SetTextColor(dc, c.colour);
                textColour_ = c.colour;
            }
            const RECT clip{textLeft_, c.y, w, c.y + lineHeight_};
            ExtTextOutA(dc, c.x, c.y, clipOptions, &clip, textPool_.data() + c.text, UINT(c.length),
                        c.dx >= 0 ? dxPool_.data() + c.dx : nullptr);
        }
    }
    if (marginEnd_ > 0) {
        // The margin in one fill; then per row only what stands in it.
        for (int k = firstRow; k <= lastRow;) {
            if (!stale(k)) {
                ++k;
                continue;
            }
            int e = k;
            while (e + 1 <= lastRow && stale(e + 1)) ++e;
            ForRingPieces(k, e, [&](int y0, int y1) {
                Fill(dc, 0, y0, marginEnd_, y1, Colour(kColourSelectionBar));
                Fill(dc, marginEnd_, y0, marginEnd_ + 1, y1, Colour(kColourSelectionBarPen));
            });
            k = e + 1;
        }
        SelectObject(dc, lineFont_.get());
        textColour_ = CLR_INVALID;
        for (int k = firstRow; k <= lastRow && top + k < rows; ++k)
            if (stale(k)) PaintMargin(dc, m.LineOfRow(top + k), BackY(k));
    }
    // Flags are set only once all layers are drawn; a paint that returned early leaves its rows
    // stale for the next one.
    for (int k = std::max(firstRow, 0); k <= lastRow && k < int(backRowValid_.size()); ++k)
        backRowValid_[size_t(k)] = 1;
    // Out of the ring: the rows in as few pieces as they lie in it (two at most).
    for (int k = firstRow; k <= lastRow;) {
        int e = k;
        while (e + 1 <= lastRow && BackY(e + 1) == BackY(e) + lineHeight_) ++e;
        // The copy may start inside a row: with 16 pixel rows and an update top of 20, row 1 is
        // copied from 4 pixels below its start in the ring.
        const int y0 = std::max(int(r.top), k * lineHeight_);
        const int y1 = std::min(int(r.bottom), (e + 1) * lineHeight_);
        if (y1 > y0)
            BitBlt(ps.get(), r.left, y0, r.right - r.left, y1 - y0, dc, r.left,
                   BackY(k) + (y0 - k * lineHeight_), SRCCOPY);
        k = e + 1;
    }
    paintedAnchor_ = core_.Anchor();
    paintedCaret_ = core_.Caret();
    // PaintRow may have met a wider line than any before, which changes the horizontal range.
    if (maxWidth_ != oldMax) UpdateScrollBars();
}

// Draws the fills of one line at ring height y and queues its text for Paint. Only characters that
// touch the view are measured one by one, so the cost of a very long line stays mostly in skipping
// and scanning it.
void EditorWindow::PaintRow(HDC dc, int32_t line, int y) {
    const TextModel& t = core_.Text();
    const LineMarks& marks = core_.Marks();
    const int right = clientWidth_;
    const int lh = lineHeight_;
    const int back = marks.Background(line);
    const COLORREF bg = back == 1   ? Colour(kColourHighlight1)
                        : back == 2 ? Colour(kColourHighlight2)
                        : back == 3 ? Colour(kColourHighlight3)
                                    : Colour(kColourBackground);
    // The common background was laid for the whole area at once; only other ones here.
    if (back != kBackgroundNone) Fill(dc, marginEnd_ > 0 ? marginEnd_ + 1 : 0, y, right, y + lh, bg);

    const int32_t ls = t.LineStart(line), le = t.LineEnd(line), n = le - ls;
    // Text that lies in one piece is read in place; otherwise it is copied into a buffer that is
    // reused from line to line.
    const char* p = t.PointerIfContiguous(ls, n);
    if (!p) {
        lineText_.resize(size_t(n));
        t.GetRange(lineText_.data(), ls, n);
        p = lineText_.data();
    }

    // x of every character that can be seen; xs_[k] is the left edge of character first + k.
    const int tabPx = TabPixels();
    const int viewLeft = xOffset_, viewRight = xOffset_ + (right - textLeft_);
    auto advance = [&](int x, unsigned char c) {
        return c == '\t' ? (x / tabPx + 1) * tabPx : x + widths_[c];
    };
    int x = 0;
    int32_t i = 0;
    if (viewLeft > 0) {
        while (i < n) {
            if (fixedPitch_) {
                const char* tab = FindByte(p + i, n - i, '\t');
                const int32_t stop = tab ? int32_t(tab - p) : n;
                if (x + (stop - i) * charWidth_ > viewLeft) {
                    // Rounds down, so the first character may begin left of the view: with
                    // viewLeft 100 and a width of 8, 12 characters are skipped and x is 96. Paint
                    // clips the overhang off the margin.
                    const int32_t k = (viewLeft - x) / charWidth_;
                    i += k;
                    x += k * charWidth_;
                    break;
                }
                x += (stop - i) * charWidth_;
                i = stop;
                if (i >= n) break;
            }
            const int nx = advance(x, static_cast<unsigned char>(p[i]));
            if (nx > viewLeft) break;
            x = nx;
            ++i;
        }
    }
    const int32_t first = i;
    xs_.clear();
    for (; i < n && x < viewRight; ++i) {
        xs_.push_back(x);
        x = advance(x, static_cast<unsigned char>(p[i]));
    }
    const int32_t last = i;
    // One entry more than there are characters, so that the right edge of the last one can be
    // looked up too.
    xs_.push_back(x);
    // The part beyond the right edge is measured as well, because the horizontal bar needs the
    // width of the full line.
    if (last < n) maxWidth_ = std::max(maxWidth_, AdvanceX(p + last, n - last, x));
    else maxWidth_ = std::max(maxWidth_, x);

    runs_.clear();
    const bool inComment = core_.CommentOpenAt(line);
    if (first > 4096) { // far into a long line: colour from a restart point near the view
        const Restart r = FindRestart(core_.Syntax(), core_.StateCharacters(), p, n, first, inComment);
        ScanLineFrom(core_.Syntax(), p, n, r.pos, r.inComment, &runs_, first);
    } else {
        ScanLine(core_.Syntax(), p, n, inComment, &runs_, first);
    }
    // Indexes outside the measured part give an x just beyond the edge, so fills reach the border
    // without reading outside xs_.
    auto screenX = [&](int32_t idx) {
        if (idx < first) return textLeft_ - 1;
        if (idx > last) return right + 1;
        return textLeft_ + xs_[size_t(idx - first)] - xOffset_;
    };

    // Selection on this line.
    int32_t sa = -1, sb = -1;
    bool selBreak = false;
    const int32_t s0 = core_.SelStart(), s1 = core_.SelEnd();
    // A selection that ends exactly at the line's start does not touch it. For a line from 10 to
    // 15 and a selection from 12 to 20, sa is 2, sb is 5 and selBreak is set, as the selection
    // runs on past the line's end.
    if (!hideSelection_ && s0 < s1 && s1 > ls && s0 <= le) {
        sa = std::max(s0, ls) - ls;
        sb = std::min(s1, le) - ls;
        selBreak = s1 > le;
    }
    const bool commentBack = style_ & kEditorStyleCommentBack;
    if (commentBack) {
        for (const StyleRun& run : runs_) {
            if (run.kind != TokenKind::Comment) continue;
            const int32_t a = std::max(run.start, first), b = std::min(run.start + run.length, last);
            if (a < b) Fill(dc, screenX(a), y, screenX(b), y + lh, Colour(kColourHighlight1));
        }
    }
    if (sa >= 0) {
        Fill(dc, std::max(screenX(sa), textLeft_), y, std::min(screenX(sb), right), y + lh,
             Colour(kColourSelectedBack));
        // The selected line break shows as a strip one space wide, which also makes a selected
        // empty line visible.
        if (selBreak) {
            const int bx = screenX(n);
            Fill(dc, std::max(bx, textLeft_), y, std::min(bx + widths_[' '], right), y + lh,
                 Colour(kColourSelectedBack));
        }
    }

    // Text: one ExtTextOut per run of one colour and face between tabs, queued so that the
    // whole screen is drawn face by face (one SelectObject per face, not per run).
    auto draw = [&](int32_t a, int32_t b, DWORD word, bool selected) {
        const COLORREF colour = selected ? Colour(kColourSelectedText) : (word & 0xFFFFFF);
        const int variant = ((word & kColourBold) ? 2 : 0) | ((word & kColourItalic) ? 1 : 0);
        while (a < b) {
            int32_t e = a;
            while (e < b && p[e] != '\t') ++e;
            if (e > a) {
                // Text and spacing are kept as offsets, not pointers, since the pools may move as
                // they grow.
                TextCommand cmd{screenX(a), y, uint32_t(textPool_.size()), uint32_t(e - a), colour,
                                uint8_t(variant), -1};
                textPool_.append(p + a, size_t(e - a));
                // A face with other widths is drawn with the plain font's advances, or the text
                // would drift away from caret and mouse positions.
                if (variantNeedsDx_[variant]) {
                    cmd.dx = int32_t(dxPool_.size());
                    for (int32_t k = a; k < e; ++k)
                        dxPool_.push_back(widths_[static_cast<unsigned char>(p[k])]);
                }
                textCommands_.push_back(cmd);
            }
            a = e + 1;
        }
    };
    for (const StyleRun& run : runs_) {
        if (run.kind == TokenKind::Blank) continue;
        const int32_t a = std::max(run.start, first), b = std::min(run.start + run.length, last);
        if (a >= b) continue;
        DWORD word = colours_.basic[kColourText];
        switch (run.kind) {
        case TokenKind::Comment: word = colours_.basic[kColourComments]; break;
        case TokenKind::String: word = colours_.basic[kColourStrings]; break;
        case TokenKind::Operator: word = colours_.basic[kColourOperators]; break;
        case TokenKind::Number: word = colours_.basic[kColourNumbers]; break;
        case TokenKind::Keyword: word = run.colour; break;
        default: break;
        }
        if (sa < 0 || b <= sa || a >= sb) {
            draw(a, b, word, false);
            continue;
        }
        // A run that overlaps the selection is cut in three: run 2 to 10 with selection 5 to 7
        // gives 2 to 5, 5 to 7 and 7 to 10. Empty parts draw nothing.
        draw(a, std::max(a, sa), word, false);
        draw(std::max(a, sa), std::min(b, sb), word, true);
        draw(std::min(b, sb), b, word, false);
    }

    const COLORREF pen = Colour(kColourSelectionBarPen);
    if (marks.Divider(line) && !(style_ & kEditorStyleHideDividers))
        Fill(dc, textLeft_, y, right, y + 1, pen);
    if (marks.IsFoldStart(line)) Fill(dc, textLeft_, y + lh - 1, right, y + lh, pen);
}

// Expects the line number font to be selected and the margin background to be filled, which Paint
// does beforehand.
void EditorWindow::PaintMargin(HDC dc, int32_t line, int y) {
    const LineMarks& marks = core_.Marks();
    const int lh = lineHeight_;
    if (lineNumbers_) {
        char buf[16];
        auto res = std::to_chars(buf, buf + sizeof buf, line + 1);
        const int len = int(res.ptr - buf);
        const COLORREF c = Colour(kColourLineNumbers);
        if (c != textColour_) {
            SetTextColor(dc, c);
            textColour_ = c;
        }
        // Numbers are right aligned, 4 pixels short of the column's end: two digits of 8 in a
        // column of 40 start at 20. The ascent difference puts a smaller font on the text's
        // baseline.
        ExtTextOutA(dc, lineMargin_ - 4 - len * digitWidth_, y + std::max(0, ascent_ - lineAscent_),
                    0, nullptr, buf, UINT(len), nullptr);
    }
    if (markerMargin_ > 0 && markerDc_) {
        const int marker = marks.Marker(line);
        if (marker != kMarkerNone) {
            const int s = markerSize_;
            // Marker values start at 1 and the cells of the strip at 0, in the order in which
            // RenderMarkers draws them.
            BitBlt(dc, lineMargin_ + (markerMargin_ - s) / 2, y + (lh - s) / 2, s, s, markerDc_.get(),
                   (marker - 1) * s, 0, SRCCOPY);
        }
    }
    if (marks.Segment(line) && !(style_ & kEditorStyleHideDividers))
        Fill(dc, 0, y, marginEnd_, y + 1, Colour(kColourSelectionBarPen));
}

void EditorWindow::RenderMarkers() {
    // Open block, folded block and bookmark, drawn once per colour and size change so that a
    // marker costs one BitBlt when painting.
    int s = std::min(std::max(markerMargin_, 12), lineHeight_) - 5;
    // An odd size has a true middle pixel for the sign: a margin and line height of 16 give 11,
    // with the middle at 5 and five pixels on each side.
    if (s % 2 == 0) --s;
    s = std::max(s, 5);
    markerSize_ = s;
    WindowDc screen(text_ ? text_ : hwnd_);
    if (!screen.get()) return;
    if (!markerDc_) markerDc_ = MemoryDc(CreateCompatibleDC(screen.get()));
    if (!markerDc_) return;
    GdiObject bitmap(CreateCompatibleBitmap(screen.get(), 3 * s, s));
    if (!bitmap) return;
    HGDIOBJ prev = SelectObject(markerDc_.get(), bitmap.get());
    if (!markerOldBitmap_) markerOldBitmap_ = prev;
    markerBitmap_ = std::move(bitmap);
    HDC dc = markerDc_.get();
    const COLORREF pen = Colour(kColourSelectionBarPen), bar = Colour(kColourSelectionBar);
    const int mid = s / 2;
    Fill(dc, 0, 0, 3 * s, s, bar);
    for (int cell = 0; cell < 2; ++cell) {
        const int bx = cell * s;
        Fill(dc, bx, 0, bx + s, s, Colour(kColourBackground));
        Fill(dc, bx, 0, bx + s, 1, pen);
        Fill(dc, bx, s - 1, bx + s, s, pen);
        Fill(dc, bx, 0, bx + 1, s, pen);
        Fill(dc, bx + s - 1, 0, bx + s, s, pen);
        Fill(dc, bx + 2, mid, bx + s - 2, mid + 1, pen);
        // Both block cells get the horizontal stroke; the vertical one turns the second into a
        // plus, for a folded block.
        if (cell == 1) Fill(dc, bx + mid, 2, bx + mid + 1, s - 2, pen);
    }
    const int bx = 2 * s;
    // Two overlapping rectangles leave out the four corner pixels, which gives the bookmark
    // slightly rounded corners.
    Fill(dc, bx + 1, 0, bx + s - 1, s, Colour(kColourSelectedBack));
    Fill(dc, bx, 1, bx + s, s - 1, Colour(kColourSelectedBack));
}

// ---------------------------------------------------------------------------------------------
// After every operation

void EditorWindow::Update(bool scrollToCaret) {
    Damage d = core_.TakeDamage();
    const LineMarks& m = core_.Marks();
    const int32_t lines = core_.LineCount();
    // Another digit moves the text's left edge, so everything must be redrawn. Going from 999 to
    // 1000 lines does this; 9 to 10 does not, because three digits are the minimum.
    if (std::max(3, DigitsOf(lines)) != lineDigits_) {
        ComputeMargins();
        d.all = true;
    }
    // The edit may have removed the line that stood at the top, or a fold may have hidden it.
    topLine_ = std::clamp(topLine_, 0, lines - 1);
    if (m.IsHidden(topLine_)) {
        topLine_ = m.ShownAtOrBefore(topLine_);
        d.all = true;
    }
    const int32_t maxTop = std::max(0, m.VisibleLines() - PageRows());
    if (TopRow() > maxTop) {
        topLine_ = m.LineOfRow(maxTop);
        d.all = true;
    }
    if (d.all)
        InvalidateAll();
    else if (d.lastLine >= 0)
        InvalidateLines(d.firstLine, d.lastLine, d.toEnd);

    if (core_.Anchor() != paintedAnchor_ || core_.Caret() != paintedCaret_) {
        const int32_t len = core_.Length();
        // The old positions may lie beyond the end of a text that has become shorter.
        const int32_t oldS = std::min(std::min(paintedAnchor_, paintedCaret_), len);
        const int32_t oldE = std::min(std::max(paintedAnchor_, paintedCaret_), len);
        const int32_t newS = core_.SelStart(), newE = core_.SelEnd();
        // A caret that merely moves needs no redraw, as the system draws it. Once a selection was
        // or is present, all lines from the earliest to the latest end are redrawn.
        if (oldS != oldE || newS != newE) {
            InvalidateLines(core_.LineOf(std::min(oldS, newS)), core_.LineOf(std::max(oldE, newE)),
                            false);
        }
        paintedAnchor_ = core_.Anchor();
        paintedCaret_ = core_.Caret();
    }
    if (d.textChanged) {
        // Changes add up until the parent is told, and the smallest changed line is kept, so it
        // hears of the first line affected.
        textChangedPending_ = true;
        changedLinePending_ =
            changedLinePending_ < 0 ? d.changedLine : std::min(changedLinePending_, d.changedLine);
    }
    UpdateScrollBars();
    if (scrollToCaret) EnsureCaretVisible();
    PlaceCaret();
    if (d.textChanged || scrollToCaret) lastInputTick_ = GetTickCount();
    // The timer runs only while comment states are still to be worked out. If it can't be set the
    // flag stays false and the next Update tries again.
    if (!idleTimer_ && text_ && !core_.CommentStatesComplete())
        idleTimer_ = SetTimer(text_, kIdleTimer, 15, nullptr) != 0;
    Notify();
    // Every edit path ends here, so a refused edit is reported once whichever it was.
    for (int32_t n = core_.TakeRefusedEdits(); n > 0; --n) ReportNoMemory();
}

void EditorWindow::Notify() {
    if (notifying_) return; // told once the parent's handler returns
    HWND parent = GetParent(hwnd_);
    notifying_ = true;
    // A parent that moves the caret again while handling the notification is told again.
    for (int round = 0; round < 4; ++round) {
        // Stops as soon as the parent knows the current state. The limit of four rounds keeps a
        // handler that moves the caret every time from holding the loop forever.
        if (core_.Anchor() == notifiedAnchor_ && core_.Caret() == notifiedCaret_ &&
            !textChangedPending_)
            break;
        EditorNotify nm{};
        const int32_t caret = core_.Caret();
        const int32_t line = core_.LineOf(caret);
        nm.hdr.hwndFrom = hwnd_;
        nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID(hwnd_));
        nm.hdr.code = kEditorNotifyCode;
        nm.selStart = core_.SelStart();
        nm.selEnd = core_.SelEnd();
        nm.selKind = core_.HasSelection() ? kSelKindText : kSelKindCaret;
        nm.caretLine = line;
        nm.caretLineStart = core_.Text().LineStart(line);
        nm.caretColumn = caret - nm.caretLineStart;
        nm.lastLine = core_.LineCount() - 1;
        nm.firstShownLine = topLine_;
        nm.textChanged = textChangedPending_ ? 1 : 0;
        nm.changedLine = textChangedPending_ ? changedLinePending_ : -1;
        const int32_t def = core_.BlockDefs().empty() ? -1 : core_.Blocks().Analyse(line).opens;
        nm.blockGroup = def >= 0 ? int32_t(core_.BlockDefs()[size_t(def)].Group()) : 0;
        // Recorded before the message is sent, so anything the handler changes shows up as a
        // difference in the next round.
        notifiedAnchor_ = core_.Anchor();
        notifiedCaret_ = caret;
        textChangedPending_ = false;
        changedLinePending_ = -1;
        if (!parent) break;
        SendMessageA(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
        // Whatever the handler did is on screen before the next round.
        Damage again = core_.TakeDamage();
        if (again.all)
            InvalidateAll();
        else if (again.lastLine >= 0)
            InvalidateLines(again.firstLine, again.lastLine, again.toEnd);
        if (again.textChanged) {
            textChangedPending_ = true;
            changedLinePending_ = again.changedLine;
        }
    }
    notifying_ = false;
}

} // namespace tesk::code_editor
