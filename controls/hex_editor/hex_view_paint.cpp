// Painting: every row is drawn into a back buffer with one text call per colour run (blanks
// hold the places of the other runs, the fixed advances keep every cell in its column), then
// copied to the screen in one blit.
#include <algorithm>
#include <cstring>

#include "controls/hex_editor/hex_text.h"
#include "controls/hex_editor/hex_view.h"

namespace tesk::hex {

namespace {

// Measures the fonts, keeps the brushes and draws the rows. SetFonts leads to Measure, which turns
// font sizes into layout_ and the advance arrays that painting relies on, so a font change has to
// go through it. Paint asks BackBuffer for a DC, has PaintRows draw the damaged area into it and
// copies that area to the target. The values set here stand when GDI gives no metrics.
struct FontCells {
    int width = 8;
    int ascent = 12;
    int descent = 4;
};

// The widest character among those the control draws with the font.
FontCells MeasureFont(HDC dc, HFONT font, UINT first, UINT last) {
    FontCells cells;
    SelectedObject selected(dc, font);
    TEXTMETRICA tm{};
    if (GetTextMetricsA(dc, &tm)) {
        // The average width is only a fallback, replaced below when the single widths can be read.
        cells.width = std::max<int>(1, tm.tmAveCharWidth);
        cells.ascent = tm.tmAscent;
        cells.descent = tm.tmDescent;
    }
    INT widths[256];
    // The test keeps the range within widths; if last were below first, the unsigned difference
    // would wrap and be refused too. For 0x20 to 0x7E it is 94, and 95 widths are read.
    if (last - first < 256 && GetCharWidth32A(dc, first, last, widths)) {
        cells.width = std::max(1, *std::max_element(widths, widths + (last - first + 1)));
    }
    return cells;
}

GdiObject Brush(COLORREF c) {
    return GdiObject(CreateSolidBrush(c));
}

// A text call for the non-blank part of a run.
void DrawRun(HDC dc, int x, int baseline, const char* text, int length, const INT* dx, int cw) {
    // Blanks are skipped by moving x on by whole cells. dx need not be shifted along with the
    // text, because its entries all equal cw. A run of nothing but blanks makes no GDI call.
    int first = 0;
    while (first < length && text[first] == ' ')
        ++first;
    while (length > first && text[length - 1] == ' ')
        --length;
    if (length > first)
        ExtTextOutA(dc, x + first * cw, baseline, 0, nullptr, text + first,
                    static_cast<UINT>(length - first), dx);
}

} // namespace

HDC BackBuffer::Prepare(HDC like, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    // A larger buffer is reused as it is, so shrinking the window allocates nothing and the DC may
    // be bigger than asked for.
    if (dc_ && w <= w_ && h <= h_) return dc_.get();
    Release();
    dc_.reset(CreateCompatibleDC(like));
    // Made from `like`, not from dc_: a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with it would be monochrome too.
    bitmap_.reset(CreateCompatibleBitmap(like, w, h));
    if (!dc_ || !bitmap_) {
        Release();
        return nullptr;
    }
    original_ = SelectObject(dc_.get(), bitmap_.get());
    w_ = w;
    h_ = h;
    return dc_.get();
}

void BackBuffer::Release() {
    // A bitmap must not be deleted while selected into a DC, so the original goes back first, then
    // the bitmap and the DC are freed. original_ is null when Prepare failed halfway.
    if (dc_ && original_) SelectObject(dc_.get(), original_);
    original_ = nullptr;
    bitmap_.reset();
    dc_.reset();
    w_ = h_ = 0;
}

void HexView::SetFonts(const HexFonts* fonts) {
    if (!fonts) return;
    // A null text font keeps the present one, and a null line-number font falls back to the text
    // font. Only the handles are stored, so the fonts must stay alive while the view uses them.
    if (fonts->text) textFont_ = fonts->text;
    lineFont_ = fonts->lineNumbers ? fonts->lineNumbers : textFont_;
    Measure();
}

void HexView::SetColors(const HexColors* c) {
    if (!c) return;
    colors_ = *c;
    // Fills need brushes, made here once instead of at each paint; text colours are read straight
    // from colors_.
    backBrush_ = Brush(c->background);
    selBrush_ = Brush(c->selectionBack);
    mirrorBrush_ = Brush(c->mirrorBack);
    barBrush_ = Brush(c->selectionBar);
    barPenBrush_ = Brush(c->selectionBarPen);
    markBrush_ = Brush(c->lineNumbers);
    frameBrush_ = Brush(c->hexText);
}

void HexView::Measure() {
    WindowDc screen(hwnd_);
    if (!screen.get()) return;
    FontCells text = MeasureFont(screen.get(), textFont_, 0x20, 0x7E);
    // The range from '0' to 'F' also covers the seven signs between '9' and 'A', so one of those
    // can set the width.
    FontCells digits = MeasureFont(screen.get(), lineFont_, '0', 'F');
    // Both fonts share one baseline, so the row takes the larger ascent plus the larger descent.
    // Ascents 12 and 10 with descents 3 and 4 give 12 + 4 = 16.
    ascent_ = std::max(text.ascent, digits.ascent);
    CellMetrics m;
    m.cellWidth = text.width;
    m.offsetWidth = digits.width;
    m.rowHeight = std::max(1, ascent_ + std::max(text.descent, digits.descent));
    layout_ = HexLayout(m);
    std::fill(std::begin(cellDx_), std::end(cellDx_), m.cellWidth);
    std::fill(std::begin(offsetDx_), std::end(offsetDx_), m.offsetWidth);
    UpdateScrollBars();
    RecreateCaret();
    Invalidate();
}

void HexView::Paint(HDC target, const RECT& area) {
    WindowDc screen(nullptr);
    // The buffer covers the whole client area, not just the damaged part, so the same coordinates
    // serve for drawing and for both sides of the blit.
    HDC dc = back_.Prepare(screen.get() ? screen.get() : target, clientW_, clientH_);
    if (!dc) { // no memory for a back buffer: draw straight away rather than not at all
        PaintRows(target, area);
        return;
    }
    PaintRows(dc, area);
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc,
           area.left, area.top, SRCCOPY);
}

void HexView::PaintRows(HDC dc, const RECT& area) {
    const CellMetrics& m = layout_.Metrics();
    const int cw = m.cellWidth, rh = m.rowHeight;
    FillRect(dc, &area, static_cast<HBRUSH>(backBrush_.get()));
    int gutterRight = layout_.GutterWidth() - left_;
    // Stops one pixel short of the gutter's edge, where the separator line goes. Scrolled far
    // enough sideways, the rectangle turns empty and is skipped.
    RECT gutter{area.left, area.top, std::min<LONG>(area.right, gutterRight - 1), area.bottom};
    if (gutter.right > gutter.left) FillRect(dc, &gutter, static_cast<HBRUSH>(barBrush_.get()));
    RECT pen{gutterRight - 1, area.top, gutterRight, area.bottom};
    FillRect(dc, &pen, static_cast<HBRUSH>(barPenBrush_.get()));

    size_t rows = doc_.RowCount();
    // Rows here count from the top of the window. The first is rounded down and the end rounded
    // up, so rows cut by the area are drawn whole: with 16-pixel rows, 20 to 50 gives 1 up to but
    // not including 4.
    size_t first = static_cast<size_t>(std::max<LONG>(0, area.top) / rh);
    size_t last = static_cast<size_t>(std::max<LONG>(0, area.bottom + rh - 1) / rh);
    // Must come before the subtraction below, which would wrap if topRow_ were past the last row.
    if (topRow_ + first >= rows) return;
    last = std::min(last, rows - topRow_);

    // Text must not paint its own background, or it would wipe out the selection fill and the
    // other runs of the row.
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);

    // Offsets and bookmarks, in the line-number font.
    {
        SelectedObject font(dc, lineFont_);
        SetTextColor(dc, colors_.lineNumbers);
        for (size_t r = first; r < last; ++r) {
            size_t row = topRow_ + r;
            int y = static_cast<int>(r) * rh;
            char offset[8];
            FormatOffset(static_cast<uint32_t>(row * kBytesPerRow), offset);
            // The length is passed as 8 because the array has no room for a terminator.
            ExtTextOutA(dc, layout_.OffsetX() - left_, y + ascent_, 0, nullptr, offset, 8,
                        offsetDx_);
            if (doc_.IsBookmarked(row)) {
                int inset = std::max(2, rh / 5);
                RECT mark{cw / 2 - left_, y + inset, gutterRight - cw / 2, y + rh - inset};
                FillRect(dc, &mark, static_cast<HBRUSH>(markBrush_.get()));
            }
        }
    }

    SelectedObject font(dc, textFont_);
    const bool showSelection = doc_.HasSelection() && (focused_ || !hideSelection_);
    const bool hexActive = doc_.ActivePane() == Pane::Hex;
    const size_t selStart = doc_.SelStart(), selEnd = doc_.SelEnd();
    const size_t caret = doc_.Caret();
    const int hexX = layout_.HexX() - left_, textX = layout_.TextX() - left_;
    // CLR_INVALID is no real text colour, so the first call sets one; later calls reach GDI only
    // when the colour changes.
    COLORREF current = CLR_INVALID;
    auto color = [&](COLORREF c) {
        if (c != current) SetTextColor(dc, current = c);
    };

    for (size_t r = first; r < last; ++r) {
        size_t row = topRow_ + r;
        size_t rowStart = row * kBytesPerRow;
        uint8_t bytes[kBytesPerRow];
        // n falls below kBytesPerRow on a short last row, and the cells after it stay blank.
        int n = static_cast<int>(doc_.Buffer().CopyOut(rowStart, kBytesPerRow, bytes));
        int top = static_cast<int>(r) * rh, baseline = top + ascent_;

        int sa = 0, sb = 0; // selected bytes of this row: [sa, sb)
        if (showSelection && selStart < rowStart + n && selEnd > rowStart) {
            // With 16-byte rows, a selection from 37 to 50 gives the row at 32 the range [5, 16)
            // and the row at 48 the range [0, 2).
            sa = static_cast<int>(std::max(selStart, rowStart) - rowStart);
            sb = static_cast<int>(std::min(selEnd, rowStart + n) - rowStart);
            // Ends after the second digit of the last selected byte, so the gap behind it stays
            // unfilled while gaps between selected bytes are covered. Text cells have no such gap
            // and simply end where cell sb begins.
            RECT hexSel{layout_.HexCellX(sa, 0) - left_, top,
                        layout_.HexCellX(sb - 1, 0) + 2 * cw - left_, top + rh};
            RECT textSel{layout_.TextCellX(sa) - left_, top, layout_.TextCellX(sb) - left_,
                         top + rh};
            FillRect(dc, &hexSel,
                     static_cast<HBRUSH>((hexActive ? selBrush_ : mirrorBrush_).get()));
            FillRect(dc, &textSel,
                     static_cast<HBRUSH>((hexActive ? mirrorBrush_ : selBrush_).get()));
        }

        char hexA[kHexCells], hexB[kHexCells], hexS[kHexCells];
        char text[kBytesPerRow], dots[kBytesPerRow], textS[kBytesPerRow];
        // Each byte goes into one hex string and one text string, in its own column. The strings
        // overlay each other, and the blanks keep the places of bytes drawn in another colour.
        std::memset(hexA, ' ', sizeof hexA);
        std::memset(hexB, ' ', sizeof hexB);
        std::memset(hexS, ' ', sizeof hexS);
        std::memset(text, ' ', sizeof text);
        std::memset(dots, ' ', sizeof dots);
        std::memset(textS, ' ', sizeof textS);
        for (int i = 0; i < n; ++i) {
            bool selected = i >= sa && i < sb;
            // Groups of four bytes alternate in colour: 0 to 3 go to hexA, 4 to 7 to hexB, 8 to 11
            // to hexA again.
            char* hex = selected ? hexS : ((i / 4) % 2 == 0 ? hexA : hexB);
            const auto& pair = kHexPairs[bytes[i]];
            hex[HexColumn(i)] = pair[0];
            hex[HexColumn(i) + 1] = pair[1];
            bool shown = IsShownAsItself(bytes[i]);
            // A byte that cannot be shown becomes a dot in its own string, so it gets the comments
            // colour instead of charText.
            char c = shown ? static_cast<char>(bytes[i]) : '.';
            if (selected)
                textS[i] = c;
            else if (shown)
                text[i] = c;
            else
                dots[i] = c;
        }
        color(colors_.hexText);
        DrawRun(dc, hexX, baseline, hexA, kHexCells, cellDx_, cw);
        color(colors_.hexTextAlt);
        DrawRun(dc, hexX, baseline, hexB, kHexCells, cellDx_, cw);
        color(colors_.charText);
        DrawRun(dc, textX, baseline, text, kBytesPerRow, cellDx_, cw);
        color(colors_.comments);
        DrawRun(dc, textX, baseline, dots, kBytesPerRow, cellDx_, cw);
        if (sb > sa) {
            color(colors_.selectedText);
            DrawRun(dc, hexX, baseline, hexS, kHexCells, cellDx_, cw);
            DrawRun(dc, textX, baseline, textS, kBytesPerRow, cellDx_, cw);
        }

        // Where the caret is, shown in the other pane too.
        if (focused_ && caret / kBytesPerRow == row) {
            int col = static_cast<int>(caret % kBytesPerRow);
            RECT cell = hexActive ? RECT{layout_.TextCellX(col) - left_, top,
                                         layout_.TextCellX(col) + cw - left_, top + rh}
                                  : RECT{layout_.HexCellX(col, 0) - left_, top,
                                         layout_.HexCellX(col, 0) + 2 * cw - left_, top + rh};
            // Only a border is drawn, and last, so the character stays readable and no fill covers
            // the frame.
            FrameRect(dc, &cell, static_cast<HBRUSH>(frameBrush_.get()));
        }
    }
}

} // namespace tesk::hex
