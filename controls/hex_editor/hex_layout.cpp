#include "controls/hex_editor/hex_layout.h"

#include <algorithm>

namespace tesk::hex {

namespace {

// Floor division that also works left of zero, so points above or left of the view clamp.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

Hit HexLayout::HitTest(int x, int y) const {
    Hit hit;
    int cw = std::max(1, m_.cellWidth);
    hit.row = static_cast<size_t>(std::max(0, FloorDiv(y, std::max(1, m_.rowHeight))));
    int textBoundary = TextX() - cw / 2; // the blank between the panes belongs half to each
    if (x < GutterWidth()) {
        hit.area = Area::Gutter;
    } else if (x < HexX() - cw) {
        hit.area = Area::Offset;
    } else if (x < textBoundary) {
        hit.area = Area::Hex;
        int c = std::max(0, FloorDiv(x - HexX(), cw));
        int i, r;
        if (c < 24) {
            i = c / 3;
            r = c % 3;
        } else if (c == 24) { // the wide blank in the middle
            i = 8;
            r = 0;
        } else {
            i = 8 + (c - 25) / 3;
            r = (c - 25) % 3;
        }
        if (r == 2) { // the blank after a pair leads to the next byte
            ++i;
            r = 0;
        }
        if (i > 15) {
            i = 15;
            r = 1;
        }
        hit.byteInRow = i;
        hit.nibble = r;
    } else {
        hit.area = Area::Text;
        hit.byteInRow = std::clamp(FloorDiv(x - TextX(), cw), 0, 15);
    }
    return hit;
}

} // namespace tesk::hex
