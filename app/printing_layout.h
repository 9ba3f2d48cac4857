#pragma once
// Page arithmetic of printing, without a device: margins to pixels, the text area on the
// printable part of the page, rows and columns, and the pieces a long line is cut into.
#include <cstdint>
#include <string_view>
#include <vector>

namespace tesk {

// What the printer's DC says of its page (GetDeviceCaps), in device pixels.
struct PrinterPage {
    int dpiX = 0, dpiY = 0;
    int physicalWidth = 0, physicalHeight = 0;
    int offsetX = 0, offsetY = 0; // the unprintable strip at the left and top
    int printableWidth = 0, printableHeight = 0;
};

struct PrintArea {
    int originX = 0, originY = 0; // relative to the printable area
    int width = 0, height = 0;
};

// Margins in the page-setup unit: thousandths of an inch, or hundredths of a millimetre. A
// margin narrower than the unprintable strip on its side counts as the strip.
PrintArea PrintTextArea(int32_t left, int32_t top, int32_t right, int32_t bottom, bool thousandthsOfInch,
                        const PrinterPage& page);

// Pieces of at most columns columns (a tab reaching the next multiple of tabColumns), each cut
// after its last blank when it has one, else at the width. An empty line is one empty piece.
std::vector<std::string_view> WrapPrintLine(std::string_view line, int columns, int tabColumns);

} // namespace tesk
