// The byte model on its own: buffer edits, typing in both panes and modes, undo, bookmarks,
// search.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "controls/hex_editor/hex_document.h"

namespace tesk::hex {
namespace {

std::string Content(const HexDocument& d) {
    return d.Bytes(0, d.Size());
}

// The counter is an int because an 8-bit one would wrap to 0 before it reached 256.
std::string AllByteValues() {
    std::string s;
    for (int i = 0; i < 256; ++i)
        s.push_back(static_cast<char>(i));
    return s;
}

// Makes the same random edits on a GapBuffer and on a std::string, which serves as the model of
// the right answer. The fixed seed lets a failing step be repeated.
TEST(GapBuffer, RandomEditsMatchAPlainString) {
    std::mt19937 rng(12345);
    GapBuffer buffer;
    std::string model;
    for (int step = 0; step < 4000; ++step) {
        size_t pos = model.empty() ? 0 : rng() % (model.size() + 1);
        // The remainder by size - pos + 1 keeps the removed range inside the content: with 10
        // bytes and pos 8 it is taken by 3, so 0 to 2 bytes go. At pos == size it is taken by 1,
        // which leaves 0.
        size_t remove = model.empty() ? 0 : rng() % std::min<size_t>(40, model.size() - pos + 1);
        std::string bytes(rng() % 50, '\0');
        for (char& c : bytes)
            c = static_cast<char>(rng());
        buffer.Replace(pos, remove, bytes);
        model.replace(pos, remove, bytes);
        ASSERT_EQ(buffer.Size(), model.size()) << "step " << step;
        if (step % 97 == 0) {
            ASSERT_EQ(buffer.Bytes(0, buffer.Size()), model) << "step " << step;
            size_t at = model.empty() ? 0 : rng() % model.size();
            if (!model.empty()) {
                ASSERT_EQ(buffer.At(at), static_cast<uint8_t>(model[at]));
            }
        }
    }
    // First() followed by Second() must give the content in order, wherever the last edit left the
    // gap.
    ByteSpan a = buffer.First(), b = buffer.Second();
    std::string joined(reinterpret_cast<const char*>(a.data), a.size);
    joined.append(reinterpret_cast<const char*>(b.data), b.size);
    EXPECT_EQ(joined, model);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.Contiguous()), buffer.Size()),
              model);
}

TEST(GapBuffer, CopyOutClipsAtTheEnd) {
    GapBuffer buffer;
    buffer.Replace(0, 0, "abcdef");
    buffer.Replace(3, 0, "XY"); // gap now in the middle
    uint8_t out[16] = {};
    // The content is "abcXYdef", 8 bytes, so from offset 2 only 6 of the 100 asked for are left,
    // and they span the edit point. Offset 8 is the end itself and gives 0.
    EXPECT_EQ(buffer.CopyOut(2, 100, out), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), "cXYdef");
    EXPECT_EQ(buffer.CopyOut(8, 4, out), 0u);
}

// One typed key: a hex digit (hex pane) or a character (character pane).
struct TypingCase {
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::string start;
    bool overwrite;
    Pane pane;
    // The anchor may lie after the caret; the case with 3 and 1 checks that typing then starts at
    // the lower end.
    size_t anchor, caret;
    std::string keys;
    std::string expected;
    size_t expectedCaret;
};

class Typing : public testing::TestWithParam<TypingCase> {};

TEST_P(Typing, ChangesTheBytesAndMovesTheCaret) {
    const TypingCase& c = GetParam();
    HexDocument d;
    d.Load(c.start);
    d.SetOverwrite(c.overwrite);
    d.SetPane(c.pane);
    d.SetSelection(c.anchor, c.caret);
    for (char k : c.keys) {
        // '7' gives 7. For letters, | 0x20 folds upper case to lower, so 'F' and 'f' both give 15.
        if (c.pane == Pane::Hex)
            d.TypeHexDigit(k <= '9' ? k - '0' : (k | 0x20) - 'a' + 10);
        else
            d.TypeCharacter(static_cast<uint8_t>(k));
    }
    EXPECT_EQ(Content(d), c.expected);
    EXPECT_EQ(d.Caret(), c.expectedCaret);
    EXPECT_FALSE(d.HasSelection());
    EXPECT_TRUE(d.Modified());
    // A run of typing is one undo step that brings back exactly the old bytes.
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(Content(d), c.start);
    // One Undo() empties the list only if all the keys, and the removal of a selection they
    // replaced, went into the same step.
    EXPECT_FALSE(d.CanUndo());
    ASSERT_TRUE(d.Redo());
    EXPECT_EQ(Content(d), c.expected);
}

// The bytes 10 20 30 40 in hex, not letters. None is zero, so the literal converts whole without
// an explicit length.
const std::string kABCD = "\x10\x20\x30\x40";

// Overwriting with "abcd" from byte 1 puts AB over 20 and CD over 30 and leaves the caret at 3. A
// lone digit goes into the high half and the caret stays on that byte: "f" turns 20 into F0, and
// "7" in insert mode adds a byte 70. "0102" from byte 3 replaces 40 and then appends 02.
INSTANTIATE_TEST_SUITE_P(
    BothPanes, Typing,
    testing::Values(
        TypingCase{"OverwriteHighDigitOnly", kABCD, true, Pane::Hex, 1, 1, "f", "\x10\xF0\x30\x40",
                   1},
        TypingCase{"OverwriteWholeBytes", kABCD, true, Pane::Hex, 1, 1, "abcd", "\x10\xAB\xCD\x40",
                   3},
        TypingCase{"OverwritePastTheEndAppends", kABCD, true, Pane::Hex, 3, 3, "0102",
                   std::string("\x10\x20\x30\x01\x02", 5), 5},
        TypingCase{"InsertBytes", kABCD, false, Pane::Hex, 2, 2, "ff", "\x10\x20\xFF\x30\x40", 3},
        TypingCase{"InsertOneDigitAddsAByte", kABCD, false, Pane::Hex, 0, 0, "7",
                   std::string("\x70\x10\x20\x30\x40", 5), 0},
        TypingCase{"InsertReplacesTheSelection", kABCD, false, Pane::Hex, 1, 3, "ee",
                   "\x10\xEE\x40", 2},
        TypingCase{"OverwriteCollapsesTheSelection", kABCD, true, Pane::Hex, 3, 1, "ee",
                   "\x10\xEE\x30\x40", 2},
        TypingCase{"OverwriteCharacters", kABCD, true, Pane::Text, 0, 0, "hi", "hi\x30\x40", 2},
        TypingCase{"InsertCharacters", kABCD, false, Pane::Text, 4, 4, "ok", "\x10\x20\x30\x40ok",
                   6},
        TypingCase{"CharactersIntoEmpty", "", true, Pane::Text, 0, 0, "abc", "abc", 3},
        TypingCase{"HexIntoEmpty", "", true, Pane::Hex, 0, 0, "00ff", std::string("\x00\xFF", 2),
                   2},
        TypingCase{"InsertCharacterOverSelection", kABCD, false, Pane::Text, 0, 4, "Z", "Z", 1}),
    [](const testing::TestParamInfo<TypingCase>& i) { return std::string(i.param.name); });

// A new document is in overwrite mode, so X takes the place of 'a'. Moving the caret to 3 ends
// that run of typing, and Y opens a second step.
TEST(HexDocument, TypingAfterTheCaretMovedIsANewUndoStep) {
    HexDocument d;
    d.Load("abcd");
    d.SetPane(Pane::Text);
    d.TypeCharacter('X'); // "Xbcd"
    d.MoveCaret(3, false);
    d.TypeCharacter('Y'); // "XbcY"
    EXPECT_EQ(Content(d), "XbcY");
    d.Undo();
    EXPECT_EQ(Content(d), "Xbcd");
    d.Undo();
    EXPECT_EQ(Content(d), "abcd");
    EXPECT_FALSE(d.Undo());
}

TEST(HexDocument, ANewEditDropsTheRedoSteps) {
    HexDocument d;
    d.Load("abc");
    d.SetSelection(0, 1);
    d.ReplaceSelection("X");
    d.Undo();
    EXPECT_TRUE(d.CanRedo());
    // Changes a different byte from the undone edit, which could still be applied; the redo step
    // must go all the same.
    d.SetSelection(2, 3);
    d.ReplaceSelection("Z");
    EXPECT_FALSE(d.CanRedo());
    EXPECT_EQ(Content(d), "abZ");
}

TEST(HexDocument, RandomEditsUndoToTheOriginalAndRedoToTheEnd) {
    std::mt19937 rng(99);
    HexDocument d;
    std::string original = AllByteValues();
    d.Load(original);
    for (int i = 0; i < 300; ++i) {
        size_t size = d.Size();
        // The two ends come in either order and may be equal, so selections run forwards,
        // backwards or are empty.
        size_t a = size ? rng() % (size + 1) : 0, b = size ? rng() % (size + 1) : 0;
        d.SetSelection(a, b);
        switch (rng() % 4) {
        case 0:
            d.ReplaceSelection(std::string(rng() % 5, static_cast<char>(rng())));
            break;
        case 1:
            d.DeleteForward();
            break;
        case 2:
            d.SetOverwrite(rng() % 2 == 0);
            d.SetPane(Pane::Hex);
            d.TypeHexDigit(rng() % 16);
            break;
        default:
            d.SetOverwrite(rng() % 2 == 0);
            d.SetPane(Pane::Text);
            d.TypeCharacter(static_cast<uint8_t>(rng()));
            break;
        }
    }
    std::string last = Content(d);
    while (d.Undo()) {
    }
    EXPECT_EQ(Content(d), original);
    while (d.Redo()) {
    }
    EXPECT_EQ(Content(d), last);
}

TEST(HexDocument, DeleteAndBackspace) {
    struct Case {
        bool overwrite;
        bool backspace;
        size_t caret;
        std::string expected;
        size_t expectedCaret;
    };
    // In the last two rows there is nothing to remove: Delete at the end and Backspace at 0 leave
    // content and caret alone.
    const Case cases[] = {
        {false, false, 1, "acd", 1}, // Delete removes the byte after the caret
        {true, false, 1, "acd", 1},  // in overwrite mode too
        {false, true, 1, "bcd", 0},  // Backspace removes the byte before it in insert mode
        {true, true, 1, "abcd", 0},  // and only steps back in overwrite mode
        {false, false, 4, "abcd", 4}, {false, true, 0, "abcd", 0},
    };
    for (const Case& c : cases) {
        HexDocument d;
        d.Load("abcd");
        d.SetOverwrite(c.overwrite);
        d.SetSelection(c.caret, c.caret);
        if (c.backspace)
            d.DeleteBackward();
        else
            d.DeleteForward();
        EXPECT_EQ(Content(d), c.expected) << c.overwrite << c.backspace << c.caret;
        EXPECT_EQ(d.Caret(), c.expectedCaret) << c.overwrite << c.backspace << c.caret;
    }
}

TEST(HexDocument, BackspaceAfterTheFirstDigitReturnsToIt) {
    HexDocument d;
    d.Load("\x11\x22");
    d.SetSelection(1, 1);
    d.TypeHexDigit(0xA);
    // The caret is still on byte 1, waiting for the low digit. Backspace goes back half a byte,
    // not a whole one, so B and C then fill that same byte.
    ASSERT_EQ(d.Nibble(), 1);
    d.DeleteBackward();
    EXPECT_EQ(d.Nibble(), 0);
    EXPECT_EQ(d.Caret(), 1u);
    d.TypeHexDigit(0xB);
    d.TypeHexDigit(0xC);
    EXPECT_EQ(Content(d), "\x11\xBC");
}

TEST(HexDocument, LoadForgetsUndoBookmarksAndTheModifiedFlag) {
    HexDocument d;
    d.Load("0123456789abcdef0123");
    // Twenty bytes at 16 to a row make two rows, so row 1 exists and can be marked.
    d.ToggleBookmark(1);
    d.ReplaceSelection("x");
    d.Load("new");
    EXPECT_FALSE(d.CanUndo());
    EXPECT_FALSE(d.HasBookmarks());
    EXPECT_FALSE(d.Modified());
    EXPECT_EQ(d.Caret(), 0u);
}

TEST(HexDocument, Bookmarks) {
    HexDocument d;
    d.Load(std::string(100, 'x')); // rows 0..6
    // Starting at -1 lets the forward search include row 0; for PreviousBookmark it means starting
    // behind the last row. The second argument lets the search wrap round.
    EXPECT_EQ(d.NextBookmark(-1, true), HexDocument::kNone);
    d.ToggleBookmark(2);
    d.ToggleBookmark(5);
    d.ToggleBookmark(99); // no such row
    EXPECT_EQ(d.NextBookmark(-1, false), 2);
    EXPECT_EQ(d.NextBookmark(2, false), 5);
    EXPECT_EQ(d.NextBookmark(5, false), HexDocument::kNone);
    EXPECT_EQ(d.NextBookmark(5, true), 2);
    EXPECT_EQ(d.PreviousBookmark(5, false), 2);
    EXPECT_EQ(d.PreviousBookmark(2, false), HexDocument::kNone);
    EXPECT_EQ(d.PreviousBookmark(2, true), 5);
    EXPECT_EQ(d.PreviousBookmark(-1, false), 5);
    d.ToggleBookmark(2);
    EXPECT_FALSE(d.IsBookmarked(2));
    // Rows that are deleted take their bookmarks with them.
    d.SetSelection(40, 100);
    // 40 bytes stay, which are rows 0 to 2. The one bookmark left, on row 5, covered bytes 80 to
    // 95 and goes with them.
    d.DeleteSelection();
    EXPECT_FALSE(d.HasBookmarks());
}

TEST(HexDocument, Find) {
    HexDocument d;
    d.Load(std::string("Foo foo\0food FOO", 16));
    d.SetSelection(0, 5);
    d.ReplaceSelection("Foo f"); // puts the gap in the middle of the text
    struct Case {
        const char* what;
        size_t lo, hi;
        bool down, matchCase, wholeWord;
        int64_t expected;
    };
    // "Foo" is at 0, "foo" at 4, "food" at 8 and "FOO" at 13. Searching upwards, the last match
    // wins: 13 when case is ignored, 8 when it counts. With hi = 15, "FOO" would end at 16,
    // outside the range.
    const Case cases[] = {
        {"foo", 0, 16, true, true, false, 4},
        {"foo", 0, 16, true, false, false, 0},
        {"foo", 1, 16, true, false, false, 4},
        {"foo", 0, 16, false, false, false, 13},
        {"foo", 0, 16, false, true, false, 8},
        {"foo", 5, 16, true, false, true, 13},                  // "food" is not the whole word
        {"FOO", 0, 15, false, true, false, HexDocument::kNone}, // must end inside the range
        {"bar", 0, 16, true, false, false, HexDocument::kNone},
        {"", 0, 16, true, false, false, HexDocument::kNone},
    };
    for (const Case& c : cases) {
        FindRequest r{c.what, c.lo, c.hi, c.down, c.matchCase, c.wholeWord};
        EXPECT_EQ(d.Find(r), c.expected)
            << c.what << " " << c.lo << " " << c.down << c.matchCase << c.wholeWord;
    }
    // The length is given because the pattern starts with a zero byte, which must match like any
    // other byte.
    FindRequest nul{std::string_view("\0f", 2), 0, 16, true, true, false};
    EXPECT_EQ(d.Find(nul), 7);
}

} // namespace
} // namespace tesk::hex
