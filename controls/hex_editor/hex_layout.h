#pragma once
// Where things are on a row of the hex editor, in pixels from the left edge of the content:
//   | gutter | offset | hex pairs: 8, a blank, 8 | characters |
// Every character cell has the same width, so drawing and hit testing are simple arithmetic.
#include <cstddef>

#include "controls/hex_editor/hex_document.h"

namespace tesk::hex {

struct CellMetrics {
    int cellWidth = 8;   // one character of the text font
    int offsetWidth = 8; // one digit of the line-number font
    int rowHeight = 16;
};

// Cells of the hex pane: byte i takes two cells plus a blank, with one more blank after byte 7.
constexpr int kHexCells = 16 * 3;
inline int HexColumn(int byteInRow) {
    return byteInRow * 3 + (byteInRow >= 8 ? 1 : 0);
}

enum class Area { Gutter, Offset, Hex, Text };

struct Hit {
    Area area = Area::Hex;
    size_t row = 0;    // counted from the row at the top of the view
    int byteInRow = 0; // 0..15
    int nibble = 0;    // hex pane: which digit
};

class HexLayout {
  public:
    explicit HexLayout(CellMetrics m = {}) : m_(m) {}
    const CellMetrics& Metrics() const { return m_; }

    int GutterWidth() const { return m_.cellWidth * 2; }
    int OffsetX() const { return GutterWidth() + m_.cellWidth / 2; }
    int HexX() const { return OffsetX() + 8 * m_.offsetWidth + 2 * m_.cellWidth; }
    int HexCellX(int byteInRow, int nibble) const {
        return HexX() + (HexColumn(byteInRow) + nibble) * m_.cellWidth;
    }
    int TextX() const { return HexX() + (kHexCells + 1) * m_.cellWidth; }
    int TextCellX(int byteInRow) const { return TextX() + byteInRow * m_.cellWidth; }
    int Width() const { return TextX() + 17 * m_.cellWidth; }
    int CellX(Pane pane, int byteInRow, int nibble) const {
        return pane == Pane::Hex ? HexCellX(byteInRow, nibble) : TextCellX(byteInRow);
    }

    // x in content pixels, y in pixels from the top of the view (both may be negative).
    Hit HitTest(int x, int y) const;

  private:
    CellMetrics m_;
};

} // namespace tesk::hex
