/*
 * Works out where text may go on a page and where long lines are cut, in integer arithmetic alone.
 * The size PrintTextArea returns, divided by the font's measures, gives the caller the column
 * count that WrapPrintLine needs. The pieces are views, valid only as long as the caller's line.
 */
#include "app/printing_layout.h"

#include <algorithm>

namespace tesk {

namespace {
int ToPixels(int32_t value, int dpi, bool thousandthsOfInch) {
    const int64_t per = thousandthsOfInch ? 1000 : 2540;
    // Multiplied in 64 bits before dividing, so large margins don't overflow; negative ones count
    // as 0.
    return int(int64_t(std::max<int32_t>(value, 0)) * dpi / per);
}
} // namespace

PrintArea PrintTextArea(int32_t left, int32_t top, int32_t right, int32_t bottom, bool inch, const PrinterPage& p) {
    const int l = ToPixels(left, p.dpiX, inch), r = ToPixels(right, p.dpiX, inch);
    const int t = ToPixels(top, p.dpiY, inch), b = ToPixels(bottom, p.dpiY, inch);
    const int rightStrip = p.physicalWidth - p.offsetX - p.printableWidth;
    const int bottomStrip = p.physicalHeight - p.offsetY - p.printableHeight;
    PrintArea a;
    // The origin is relative to the printable area: a 600-pixel margin with a 100-pixel offset
    // starts at 500, a 50-pixel margin at 0.
    a.originX = std::max(l - p.offsetX, 0);
    a.originY = std::max(t - p.offsetY, 0);
    const int rightInset = std::max(r - rightStrip, 0);
    const int bottomInset = std::max(b - bottomStrip, 0);
    a.width = std::max(p.printableWidth - a.originX - rightInset, 0);
    a.height = std::max(p.printableHeight - a.originY - bottomInset, 0);
    return a;
}

std::vector<std::string_view> WrapPrintLine(std::string_view line, int columns, int tabColumns) {
    std::vector<std::string_view> pieces;
    if (columns < 1) columns = 1;
    if (tabColumns < 1) tabColumns = 1;
    size_t start = 0;
    while (true) {
        int column = 0;
        size_t i = start, lastBlank = std::string_view::npos;
        for (; i < line.size(); ++i) {
            const int width = line[i] == '\t' ? tabColumns - column % tabColumns : 1;
            // The first character is taken even when a tab is wider than the piece, so each round
            // advances.
            if (column + width > columns && i > start) break;
            column += width;
            // A blank that starts the piece is no place to cut: the piece would be empty of text.
            if ((line[i] == ' ' || line[i] == '\t') && i > start) lastBlank = i;
        }
        if (i >= line.size()) {
            pieces.push_back(line.substr(start));
            return pieces;
        }
        // With 4 columns, "ab cde" stops at the d and is cut after the blank: "ab ", then "cde".
        const size_t end = lastBlank != std::string_view::npos ? lastBlank + 1 : i;
        pieces.push_back(line.substr(start, end - start));
        start = end;
    }
}

} // namespace tesk
