/*
 * Exercises a text buffer that holds bytes and one cursor, with a selection beside it. Most tests
 * are tables: each case builds a fresh buffer, places the cursor, makes one call and checks both
 * the text and the cursor, since edits have to keep the cursor on a sensible byte. Positions are
 * byte offsets, and those beyond the end are clamped or refused. CR, LF and CR LF all end a line,
 * and the file test shows that loading and saving change no byte.
 */
#include "store/text_buffer.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "tests/support/test_support.h"

namespace tesk {
namespace {

// The line end excludes the break and the next start lies after it: in "ab\r\ncd" the first line
// runs from 0 to 2 and the next starts at 4. A cursor past the end counts as the end.
TEST(TextBufferLines, BoundsUnderEveryKindOfBreak) {
    struct Case {
        const char* text;
        std::size_t cursor;
        std::size_t start, end, next; // next: TextBuffer::npos on the last line
    };
    const std::size_t none = TextBuffer::npos;
    const Case cases[] = {
        {"ab\r\ncd", 1, 0, 2, 4},
        {"ab\r\ncd", 3, 0, 2, 4}, // between CR and LF: still the first line
        {"ab\r\ncd", 4, 4, 6, none},
        {"ab\rcd", 4, 3, 5, none},
        {"ab\ncd", 2, 0, 2, 3},
        {"ab\r\r\ncd", 3, 3, 3, 5}, // a lone CR, then CR LF: an empty line between
        {"ab\r\n", 4, 4, 4, none},  // after the final break: an empty last line
        {"", 0, 0, 0, none},
        {"ab", 99, 0, 2, none},
    };
    for (const Case& c : cases) {
        TextBuffer b{std::string(c.text)};
        EXPECT_EQ(b.LineStartOf(c.cursor), c.start) << c.text << " @" << c.cursor;
        EXPECT_EQ(b.LineEndOf(c.cursor), c.end) << c.text << " @" << c.cursor;
        EXPECT_EQ(b.NextLineStartOf(c.cursor), c.next) << c.text << " @" << c.cursor;
    }
}

TEST(TextBufferLines, CursorMovesByLines) {
    TextBuffer b("one\r\ntwo\nthree\rfour");
    std::vector<std::string> lines;
    // The line is read before the cursor moves, so the last one is collected too although NextLine
    // then fails.
    do {
        lines.push_back(b.CurrentLine());
    } while (b.NextLine());
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));
    // The lines start at 0, 5, 9 and 15, as the breaks take two, one and one bytes.
    EXPECT_EQ(b.Cursor(), 15u); // NextLine failed on the last line and left the cursor
    b.MoveBy(2);
    b.LineEnd();
    EXPECT_EQ(b.Cursor(), b.Size());
    b.LineStart();
    EXPECT_EQ(b.Cursor(), 15u);
    ASSERT_TRUE(b.PreviousLine());
    EXPECT_EQ(b.CurrentLine(), "three");
    ASSERT_TRUE(b.PreviousLine());
    ASSERT_TRUE(b.PreviousLine());
    EXPECT_EQ(b.Cursor(), 0u);
    EXPECT_FALSE(b.PreviousLine());
    EXPECT_EQ(b.Cursor(), 0u);

    // A final break is followed by an empty last line, which NextLine reaches once.
    TextBuffer trailing("a\r\n");
    EXPECT_TRUE(trailing.NextLine());
    EXPECT_TRUE(trailing.AtEnd());
    EXPECT_EQ(trailing.CurrentLine(), "");
    EXPECT_FALSE(trailing.NextLine());
}

TEST(TextBufferEdit, InsertionAtTheCursor) {
    TextBuffer b("[]");
    b.SetCursor(1);
    b.Insert("x=");
    b.InsertInt(-42);
    b.InsertChar(',');
    // The largest unsigned 64-bit value, which a signed conversion would print wrongly.
    b.InsertUnsigned(18446744073709551615ull);
    EXPECT_EQ(b.Text(), "[x=-42,18446744073709551615]");
    // The cursor follows each insertion and ends just before the "]".
    EXPECT_EQ(b.Cursor(), b.Size() - 1);

    TextBuffer at("abcd");
    at.SetCursor(2);
    at.InsertAt(3, "Y"); // after the cursor: the cursor stays
    EXPECT_EQ(at.Cursor(), 2u);
    at.InsertAt(2, "XX"); // at the cursor: it stays on the same byte ('c')
    EXPECT_EQ(at.Text(), "abXXcYd");
    EXPECT_EQ(at.At(at.Cursor()), 'c');
    at.InsertAt(100, "!"); // clamped to the end
    EXPECT_EQ(at.Text(), "abXXcYd!");
    // Reading past the end gives a null character.
    EXPECT_EQ(at.At(100), '\0');
}

// Deleting 2 bytes at 3 takes "de". A cursor at 7 moves back by 2 to 5, while one at 4 has lost
// its byte and goes to 3.
TEST(TextBufferEdit, DeletionMovesTheCursorSoundly) {
    struct Case {
        std::size_t cursor, pos, count;
        const char* text;
        std::size_t cursorAfter;
    };
    const Case cases[] = {
        {1, 3, 2, "abcfgh", 1},  // before the range: stays
        {4, 3, 2, "abcfgh", 3},  // inside: to the start
        {7, 3, 2, "abcfgh", 5},  // after: moves back
        {5, 3, 2, "abcfgh", 3},  // on the first byte after: moves back onto it
        {8, 6, 100, "abcdef", 6}, // count past the end is clamped
        {2, 9, 1, "abcdefgh", 2}, // start past the end: nothing
    };
    for (const Case& c : cases) {
        TextBuffer b("abcdefgh");
        b.SetCursor(c.cursor);
        b.Delete(c.pos, c.count);
        EXPECT_EQ(b.Text(), c.text) << c.pos << "+" << c.count;
        EXPECT_EQ(b.Cursor(), c.cursorAfter) << c.pos << "+" << c.count;
    }
}

// The cursor ends where the deleted line began. Deleting the last line leaves the break before it,
// so "one\r\ntwo" becomes "one\r\n" with the cursor on the empty line at 5.
TEST(TextBufferEdit, DeleteLineTakesItsBreak) {
    struct Case {
        const char* text;
        std::size_t cursor;
        const char* after;
        std::size_t cursorAfter;
    };
    const Case cases[] = {
        {"one\r\ntwo\r\nthree", 6, "one\r\nthree", 5},
        {"one\r\ntwo\r\nthree", 4, "two\r\nthree", 0}, // cursor between CR and LF
        {"one\r\ntwo", 7, "one\r\n", 5},
        {"a\rb\nc", 2, "a\rc", 2},
        {"", 0, "", 0},
    };
    for (const Case& c : cases) {
        TextBuffer b{std::string(c.text)};
        b.SetCursor(c.cursor);
        b.DeleteLine();
        EXPECT_EQ(b.Text(), c.after) << c.text;
        EXPECT_EQ(b.Cursor(), c.cursorAfter) << c.text;
    }
}

TEST(TextBufferEdit, SelectionAndReplacement) {
    TextBuffer b("hello world");
    b.Select(11, 6); // reversed: ordered
    EXPECT_EQ(b.SelectionStart(), 6u);
    EXPECT_EQ(b.SelectionEnd(), 11u);
    b.ReplaceSelection("there!");
    EXPECT_EQ(b.Text(), "hello there!");
    // The cursor ends after the new text, at 6 + 6.
    EXPECT_EQ(b.Cursor(), 12u);
    EXPECT_EQ(b.SelectionStart(), b.SelectionEnd());

    b.Select(0, 500); // clamped
    EXPECT_EQ(b.SelectionEnd(), b.Size());
    b.Delete(0, 6); // any other edit empties the selection: no stale range past the text
    // The cursor stood at 12, and the six bytes removed before it bring it to 6.
    EXPECT_EQ(b.Cursor(), 6u);
    EXPECT_EQ(b.SelectionStart(), 6u);
    EXPECT_EQ(b.SelectionEnd(), 6u);
    // With an empty selection this is a plain insertion at the cursor.
    b.ReplaceSelection(">");
    EXPECT_EQ(b.Text(), "there!>");

    // The count is cut to what follows position 1, so only the "t" remains before the new "x".
    b.Replace(1, 100, "x");
    EXPECT_EQ(b.Text(), "tx");
    EXPECT_EQ(b.Cursor(), 2u);
}

// The search runs forward from the cursor and includes the cursor's own position: from 1, "abc"
// without regard to case is found at 4 and not at 0. An empty text matches at the cursor. The
// result is -1 when nothing matches, and the cursor then stays.
TEST(TextBufferSearch, FindMovesTheCursorOnlyOnAMatch) {
    struct Case {
        const char* text;
        std::size_t from;
        const char* what;
        bool ignoreCase;
        long long found;
    };
    // "[" and "{", like the bytes C9 and E9, differ by 0x20 just as "A" and "a" do, so folding by
    // that bit alone would match them wrongly.
    const Case cases[] = {
        {"abc ABC abc", 0, "ABC", false, 4},
        {"abc ABC abc", 0, "ABC", true, 0},
        {"abc ABC abc", 1, "abc", true, 4},
        {"abc ABC abc", 5, "abc", false, 8},
        {"abc ABC abc", 9, "abc", true, -1},
        {"abc", 0, "abcd", true, -1},
        {"a[b", 0, "{", true, -1},          // only letters fold
        {"caf\xC9", 0, "caf\xE9", true, -1}, // and only ASCII letters
        {"x_Y", 0, "_y", true, 1},
        {"abc", 2, "", true, 2},
        {"abc", 2, "", false, 2},
    };
    for (const Case& c : cases) {
        TextBuffer b{std::string(c.text)};
        b.SetCursor(c.from);
        EXPECT_EQ(b.Find(c.what, c.ignoreCase), c.found) << c.text << " / " << c.what;
        EXPECT_EQ(b.Cursor(), c.found < 0 ? c.from : static_cast<std::size_t>(c.found)) << c.text;
    }
}

TEST(TextBufferSearch, MatchesAt) {
    TextBuffer b("<TEXT>\r\n");
    EXPECT_TRUE(b.MatchesAt("<TEXT>"));
    EXPECT_FALSE(b.MatchesAt("<text>"));
    EXPECT_TRUE(b.MatchesAt("<text>", true));
    EXPECT_TRUE(b.MatchesAt(6, "\r\n"));
    EXPECT_FALSE(b.MatchesAt(7, "\r\n")); // would run past the end
    // Position 8 is the end of the text, where an empty text still matches; 9 lies outside, where
    // nothing does.
    EXPECT_TRUE(b.MatchesAt(8, ""));
    EXPECT_FALSE(b.MatchesAt(9, ""));
    EXPECT_TRUE(EqualsIgnoreCase("Recent Files", "RECENT files"));
    EXPECT_FALSE(EqualsIgnoreCase("abc", "abcd"));
    EXPECT_TRUE(StartsWithIgnoreCase("</Bin>x", "</bin>"));
    EXPECT_FALSE(StartsWithIgnoreCase("</bi", "</bin>"));
}

TEST(TextBufferCursor, MoveByIsClamped) {
    TextBuffer b("abcdef");
    b.MoveBy(4);
    EXPECT_EQ(b.Cursor(), 4u);
    b.MoveBy(-10);
    EXPECT_EQ(b.Cursor(), 0u);
    b.MoveBy(LLONG_MAX);
    EXPECT_EQ(b.Cursor(), 6u);
    // Negating LLONG_MIN overflows, so the distance to move back cannot be found by a plain change
    // of sign.
    b.MoveBy(LLONG_MIN);
    EXPECT_EQ(b.Cursor(), 0u);
    b.SetCursor(99);
    EXPECT_TRUE(b.AtEnd());
    b.ToStart();
    EXPECT_EQ(b.Cursor(), 0u);
    b.ToEnd();
    EXPECT_EQ(b.Cursor(), 6u);
}

// Each delimiter character ends one field, so n delimiters give n + 1 fields, and an empty text
// gives one empty field. With no delimiters the text stays whole.
TEST(TextBufferSplit, KeepsEmptyFields) {
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"main.hla,,hlaprogram", ",", {"main.hla", "", "hlaprogram"}},
        {"a b\tc", " \t", {"a", "b", "c"}},
        {"a,", ",", {"a", ""}},
        {",", ",", {"", ""}},
        {"", ",", {""}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextBuffer::Split(c.text, c.delimiters), c.fields) << c.text;
}

TEST(TextBufferFile, LoadAndSave) {
    test::TempDir dir;
    const std::string path = dir.File("t.txt");
    const char raw[] = "line\r\n\0\xFF\rend";
    // The length is given because the text holds a null byte, where a plain conversion would stop;
    // the 1 removes the terminator.
    const std::string bytes(raw, sizeof raw - 1);
    test::WriteFile(path, bytes);

    TextBuffer b("previous");
    b.SetCursor(3);
    ASSERT_TRUE(b.Load(path));
    EXPECT_EQ(b.Text(), bytes);
    EXPECT_EQ(b.Cursor(), 0u);

    // A failed load keeps the text already in the buffer.
    EXPECT_FALSE(b.Load(dir.File("missing.txt")));
    EXPECT_EQ(b.Text(), bytes);

    b.ToEnd();
    b.Insert("!");
    ASSERT_TRUE(b.Save(path));
    EXPECT_EQ(test::ReadFile(path), bytes + "!");

    // A failed save leaves what is on disk as it was.
    const std::string folder = dir.File("sub");
    ASSERT_TRUE(CreateDirectoryAt(folder));
    // The target name belongs to a folder, so the save must fail.
    EXPECT_FALSE(b.Save(folder));
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_EQ(test::ReadFile(path), bytes + "!");
    // Only t.txt is listed, so the failed save left no temporary file behind.
    EXPECT_EQ(ListFiles(dir.Path(), "*"), std::vector<std::string>{"t.txt"});
}

} // namespace
} // namespace tesk
