// Clipboard texts and row geometry.
#include <gtest/gtest.h>

#include <string>

#include "controls/hex_editor/hex_layout.h"
#include "controls/hex_editor/hex_text.h"

namespace tesk::hex {
namespace {

// The explicit length 4 keeps the leading zero byte. Built from the bare literal, the string would
// end at that zero and be empty.
TEST(HexText, FormatsPairsAndCharacters) {
    EXPECT_EQ(FormatHexPairs(std::string("\x00\x7F\xFFz", 4)), "00 7F FF 7A");
    EXPECT_EQ(FormatHexPairs(""), "");
    // Blank (0x20) and ~ (0x7E) are shown as themselves, while 0x00, tab, 0x7F and 0x80 each
    // become a dot, so seven bytes still give seven characters.
    EXPECT_EQ(FormatShownCharacters(std::string("A\x00 ~\x7F\x80\t", 7)), "A. ~...");
    // Exactly eight digits fit and there is no room for a terminating zero, so the comparison
    // below builds its string with an explicit length.
    char offset[8];
    FormatOffset(0x0ABCDEF0u, offset);
    EXPECT_EQ(std::string(offset, 8), "0ABCDEF0");
}

TEST(HexText, RowTextKeepsTheColumns) {
    // Characters start at column 60 however short the row is: the offset, two blanks and three
    // pairs take 18 columns, and 42 blanks fill the rest.
    EXPECT_EQ(FormatRowText(0x10, "MZ\x90"), "00000010  4D 5A 90" + std::string(42, ' ') + "MZ.");
    std::string full = FormatRowText(0xFFFFFFF0u, "0123456789abcdef");
    EXPECT_EQ(full, "FFFFFFF0  30 31 32 33 34 35 36 37  38 39 61 62 63 64 65 66  0123456789abcdef");
    // A row without bytes is the offset alone, with no padding out to the character column.
    EXPECT_EQ(FormatRowText(0x20, ""), "00000020");
}

TEST(HexText, ParsesHexPairs) {
    struct Case {
        const char* text;
        bool ok;
        std::string bytes;
    };
    const Case cases[] = {
        {"00 7F FF", true, std::string("\x00\x7F\xFF", 3)},
        {"4d5a\r\n90\t00", true, std::string("\x4D\x5A\x90\x00", 4)},
        {"  41  ", true, "A"},
        {"414", false, ""}, // odd number of digits
        {"4 1", false, ""}, // a pair is never split
        {"0x41", false, ""},
        {"hello", false, ""},
        {"", false, ""},
        {" \r\n", false, ""},
    };
    for (const Case& c : cases) {
        // The old content shows that a failed parse empties the output instead of leaving it as it
        // was.
        std::string out = "junk";
        EXPECT_EQ(ParseHexPairs(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.bytes) << c.text;
    }
}

TEST(HexText, EveryByteValueSurvivesFormatAndParse) {
    std::string all;
    // The counter is an int because an 8-bit one would wrap before reaching 256 and the loop would
    // not end.
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    std::string back;
    ASSERT_TRUE(ParseHexPairs(FormatHexPairs(all), back));
    EXPECT_EQ(back, all);
}

TEST(HexLayout, HitTestFindsEveryCellItDraws) {
    // The second set has only odd sizes, so the halves taken below are rounded down and an error
    // of one pixel is more likely to show.
    for (CellMetrics m : {CellMetrics{8, 8, 16}, CellMetrics{7, 9, 13}}) {
        HexLayout layout(m);
        for (int row = 0; row < 3; ++row) {
            int y = row * m.rowHeight + m.rowHeight / 2;
            for (int i = 0; i < 16; ++i) {
                for (int nibble = 0; nibble < 2; ++nibble) {
                    Hit hit = layout.HitTest(layout.HexCellX(i, nibble) + m.cellWidth / 2, y);
                    EXPECT_EQ(hit.area, Area::Hex);
                    EXPECT_EQ(hit.row, static_cast<size_t>(row));
                    EXPECT_EQ(hit.byteInRow, i);
                    EXPECT_EQ(hit.nibble, nibble);
                }
                Hit text = layout.HitTest(layout.TextCellX(i) + 1, y);
                EXPECT_EQ(text.area, Area::Text);
                EXPECT_EQ(text.byteInRow, i);
            }
        }
        EXPECT_EQ(layout.HitTest(1, 5).area, Area::Gutter);
        EXPECT_EQ(layout.HitTest(layout.OffsetX() + 1, 5).area, Area::Offset);
        // Past the right edge and above the top clamp to the nearest cell.
        EXPECT_EQ(layout.HitTest(layout.Width() + 500, -40).byteInRow, 15);
        EXPECT_EQ(layout.HitTest(layout.Width() + 500, -40).row, 0u);
        // The blank after a pair leads to the next byte.
        EXPECT_EQ(layout.HitTest(layout.HexCellX(3, 1) + m.cellWidth + 1, 1).byteInRow, 4);
    }
}

} // namespace
} // namespace tesk::hex
