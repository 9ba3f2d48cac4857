/*
 * Pins down, byte for byte, how the INI store edits, reads, opens and saves its text. The write
 * tests hand tables of before text, edit and after text to one runner, while the read tests loop
 * over small texts and also check that a failed read leaves the destination alone. Reads and
 * writes share the same search for headers, so several tests write and then read back, above all
 * where text or binary blocks hold lines that look like headers. The file tests use a temporary
 * folder and check that a failed open or save loses nothing.
 */
#include "store/ini_store.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "tests/support/test_support.h"

namespace tesk {
namespace {

// Shows CR and LF so a failing byte-exact comparison is readable.
std::string Visible(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// One row of a write table: edit runs once or several times on a store made from before, and after
// is the whole resulting text. Because the whole text is compared, a row also proves that spacing,
// line breaks and other sections were left as they were.
struct EditCase {
    const char* name;
    std::string before;
    std::function<void(IniStore&)> edit;
    std::string after;
};

void RunEdits(const std::vector<EditCase>& cases) {
    for (const EditCase& c : cases) {
        // A new store for each row, so no row depends on an earlier one. EXPECT lets the remaining
        // rows run after a failure, and the name tells which row it was.
        IniStore store(c.before);
        c.edit(store);
        EXPECT_EQ(Visible(store.Text()), Visible(c.after)) << c.name;
    }
}

TEST(IniStoreWrite, PlacementOfKeyWrites) {
    // A missing section is appended as CR LF, header, CR LF, whatever the text ends with. After
    // "x=1\r\n" that makes an empty line, after "x=1" it only ends the line, and in an empty store
    // it gives the leading empty line. A new key in an existing section goes behind the last
    // non-blank line, so the blank lines before the next header stay there. Headers are found
    // anywhere in a line: with "v=[S] here" in an earlier section, writing k of S changes the k on
    // the following line, not the one under the later [S].
    RunEdits({
        {"fresh store gets a leading empty line", "",
         [](IniStore& s) { s.WriteInt("A", "x", 1); }, "\r\n[A]\r\nx=1\r\n"},
        {"missing section after a text ending in CR LF is set off by an empty line",
         "[A]\r\nx=1\r\n", [](IniStore& s) { s.WriteString("B", "y", "2"); },
         "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        {"missing section after a last line without break", "[A]\r\nx=1",
         [](IniStore& s) { s.WriteString("B", "y", "2"); }, "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"existing key: only the value changes, spelling and spaces stay",
         "[A]\r\n  x \t= old value\r\ny=2\r\n", [](IniStore& s) { s.WriteString("A", "x", "new"); },
         "[A]\r\n  x \t=new\r\ny=2\r\n"},
        {"of two equal keys the first is written", "[A]\r\nx=1\r\nx=2\r\n",
         [](IniStore& s) { s.WriteInt("A", "x", 3); }, "[A]\r\nx=3\r\nx=2\r\n"},
        {"existing key on a last line without break", "[A]\r\nx=1",
         [](IniStore& s) { s.WriteString("A", "x", "22"); }, "[A]\r\nx=22"},
        {"new key goes after the last non-blank line, before the separating blank lines",
         "[A]\r\nx=1\r\n\r\n \t\r\n[B]\r\nz=3\r\n", [](IniStore& s) { s.WriteString("A", "y", "2"); },
         "[A]\r\nx=1\r\ny=2\r\n\r\n \t\r\n[B]\r\nz=3\r\n"},
        {"new key in a section without blank line before the next header",
         "[A]\r\nx=1\r\n[B]\r\n", [](IniStore& s) { s.WriteString("A", "y", "2"); },
         "[A]\r\nx=1\r\ny=2\r\n[B]\r\n"},
        {"trailing spaces of the last line stay with that line", "[A]\r\nx=1  \r\n\r\n[B]\r\n",
         [](IniStore& s) { s.WriteString("A", "y", "2"); }, "[A]\r\nx=1  \r\ny=2\r\n\r\n[B]\r\n"},
        {"[A] directly followed by [B]: the key goes on the line after [A]",
         "[A]\r\n[B]\r\ny=2\r\n", [](IniStore& s) { s.WriteString("A", "x", "1"); },
         "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"section of blank lines only: right after the header", "[A]\r\n\r\n\r\n[B]\r\n",
         [](IniStore& s) { s.WriteString("A", "x", "1"); }, "[A]\r\nx=1\r\n\r\n\r\n[B]\r\n"},
        {"last line without break: the new key starts its own line", "[A]\r\nx=1",
         [](IniStore& s) { s.WriteString("A", "y", "2"); }, "[A]\r\nx=1\r\ny=2\r\n"},
        {"header as the last line without break", "z=0\r\n[A]",
         [](IniStore& s) { s.WriteString("A", "x", "1"); }, "z=0\r\n[A]\r\nx=1\r\n"},
        {"header found inside an earlier value", "[P]\r\nv=[S] here\r\nk=1\r\n\r\n[S]\r\nk=2\r\n",
         [](IniStore& s) { s.WriteString("S", "k", "9"); },
         "[P]\r\nv=[S] here\r\nk=9\r\n\r\n[S]\r\nk=2\r\n"},
        {"LF-only lines keep their form", "[A]\nx=1\n\n[B]\n",
         [](IniStore& s) { s.WriteString("A", "x", "5"); }, "[A]\nx=5\n\n[B]\n"},
        {"a requested key with a blank never matches: a new line is added", "[A]\r\nk=1\r\n",
         [](IniStore& s) { s.WriteString("A", " k", "2"); }, "[A]\r\nk=1\r\n k=2\r\n"},
    });
}

TEST(IniStoreWrite, ValueEncodings) {
    // Hex is written in upper case without leading zeros, and an underscore sets off the low four
    // digits once the value passes 0xFFFF. So 0xFFFF gives FFFF, 0x10000 gives 1_0000 and 0xABCDE
    // gives A_BCDE.
    RunEdits({
        {"hex 0xFFFF", "", [](IniStore& s) { s.WriteHex("A", "h", 0xFFFF); }, "\r\n[A]\r\nh=FFFF\r\n"},
        {"hex 0x10000", "", [](IniStore& s) { s.WriteHex("A", "h", 0x10000); },
         "\r\n[A]\r\nh=1_0000\r\n"},
        {"hex max", "", [](IniStore& s) { s.WriteHex("A", "h", 0xFFFFFFFFu); },
         "\r\n[A]\r\nh=FFFF_FFFF\r\n"},
        {"hex zero and small", "",
         [](IniStore& s) {
             s.WriteHex("A", "z", 0);
             s.WriteHex("A", "f", 255);
             s.WriteHex("A", "m", 0xABCDE);
         },
         "\r\n[A]\r\nz=0\r\nf=FF\r\nm=A_BCDE\r\n"},
        {"binary pairs in memory order", "",
         [](IniStore& s) {
             // Two digits per byte, in array order: the zero byte must come out as 00 and must not
             // end the output.
             const unsigned char bytes[] = {0x0A, 0x00, 0xFF};
             s.WriteBinary("A", "b", bytes, sizeof bytes);
         },
         "\r\n[A]\r\nb=0A00FF\r\n"},
        {"booleans, signed and unsigned", "",
         [](IniStore& s) {
             s.WriteBool("A", "t", true);
             s.WriteBool("A", "f", false);
             // The lowest 32-bit value is spelled as a subtraction because 2147483648 does not fit
             // an int before the minus sign is applied.
             s.WriteInt("A", "i", -2147483647 - 1);
             s.WriteUnsigned("A", "u", 4294967295u);
         },
         "\r\n[A]\r\nt=true\r\nf=false\r\ni=-2147483648\r\nu=4294967295\r\n"},
    });
}

TEST(IniStoreWrite, DeleteKeyAndSection) {
    // Deleting a key takes its line break too. Deleting a section takes its header and content but
    // leaves the blank line in front of the next header, so removing [B] between [A] and [C]
    // leaves two empty lines there. Afterwards blank lines at both ends of the text go and one CR
    // LF closes it, which is why deleting the only section leaves exactly CR LF. Spaces at the end
    // of the last remaining value belong to the value and stay.
    RunEdits({
        {"key with its line break", "[A]\r\nx=1\r\ny=2\r\n", [](IniStore& s) { s.DeleteKey("A", "x"); },
         "[A]\r\ny=2\r\n"},
        {"last key without break", "[A]\r\nx=1\r\ny=2", [](IniStore& s) { s.DeleteKey("A", "y"); },
         "[A]\r\nx=1\r\n"},
        {"missing key or section changes nothing", "[A]\r\nx=1\r\n",
         [](IniStore& s) {
             s.DeleteKey("A", "q");
             s.DeleteKey("Q", "x");
             s.DeleteSection("Q");
         },
         "[A]\r\nx=1\r\n"},
        {"only section leaves exactly CR LF", "\r\n[A]\r\nx=1\r\n",
         [](IniStore& s) { s.DeleteSection("A"); }, "\r\n"},
        {"[A] directly before [B]: only the [A] line goes", "[A]\r\n[B]\r\ny=2\r\n",
         [](IniStore& s) { s.DeleteSection("A"); }, "[B]\r\ny=2\r\n"},
        {"middle section: the break before the next header stays",
         "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nz=3\r\n", [](IniStore& s) { s.DeleteSection("B"); },
         "[A]\r\nx=1\r\n\r\n\r\n[C]\r\nz=3\r\n"},
        {"blanks at both ends of the text go", " \r\n\t\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n\r\n",
         [](IniStore& s) { s.DeleteSection("B"); }, "[A]\r\nx=1\r\n"},
        {"trailing spaces of the remaining last value are kept", "[A]\r\nx=1  \r\n\r\n[B]\r\ny=2\r\n",
         [](IniStore& s) { s.DeleteSection("B"); }, "[A]\r\nx=1  \r\n"},
        {"a text block section goes up to the next header after the block",
         "[N]\r\n<text>\r\n[X]\r\n</text>\r\n\r\n[B]\r\nk=1\r\n", [](IniStore& s) { s.DeleteSection("N"); },
         "[B]\r\nk=1\r\n"},
    });
}

TEST(IniStoreWrite, ListEdits) {
    RunEdits({
        {"insert at index", "[R]\r\na\r\nb\r\n", [](IniStore& s) { s.InsertLine("R", 1, "x"); },
         "[R]\r\na\r\nx\r\nb\r\n"},
        {"insert at 1 goes after a first empty line", "[R]\r\n\r\nb\r\n",
         [](IniStore& s) { s.InsertLine("R", 1, "x"); }, "[R]\r\n\r\nx\r\nb\r\n"},
        {"append goes after the last non-blank line", "[R]\r\na\r\n\r\n[S]\r\n",
         [](IniStore& s) { s.InsertLine("R", IniStore::kAppend, "x"); }, "[R]\r\na\r\nx\r\n\r\n[S]\r\n"},
        {"append to an empty section right after the header", "[R]\r\n[S]\r\n",
         [](IniStore& s) { s.InsertLine("R", IniStore::kAppend, "x"); }, "[R]\r\nx\r\n[S]\r\n"},
        {"append after a last line without break", "[R]\r\na",
         [](IniStore& s) { s.InsertLine("R", IniStore::kAppend, "b"); }, "[R]\r\na\r\nb\r\n"},
        {"insert into a missing section appends it", "[A]\r\n",
         [](IniStore& s) { s.InsertLine("R", 0, "x"); }, "[A]\r\n\r\n[R]\r\nx\r\n"},
        {"replace at index", "[R]\r\na\r\nb\r\n", [](IniStore& s) { s.ReplaceLine("R", 1, "x"); },
         "[R]\r\na\r\nx\r\n"},
        {"replace the last line before a header adds the separating line", "[R]\r\na\r\n[S]\r\n",
         [](IniStore& s) { s.ReplaceLine("R", 0, "x"); }, "[R]\r\nx\r\n\r\n[S]\r\n"},
        {"replace past the end places like insert, then separates", "[R]\r\na\r\n[S]\r\n",
         [](IniStore& s) { s.ReplaceLine("R", 7, "x"); }, "[R]\r\na\r\nx\r\n\r\n[S]\r\n"},
        {"replace the last line without break", "[R]\r\na",
         [](IniStore& s) { s.ReplaceLine("R", 0, "x"); }, "[R]\r\nx\r\n"},
        {"replace in a missing section appends it", "",
         [](IniStore& s) { s.ReplaceLine("R", 3, "x"); }, "\r\n[R]\r\nx\r\n"},
        {"delete at index", "[R]\r\na\r\nb\r\n", [](IniStore& s) { s.DeleteLine("R", 0); },
         "[R]\r\nb\r\n"},
        {"delete counts empty lines", "[R]\r\n\r\nb\r\n", [](IniStore& s) { s.DeleteLine("R", 1); },
         "[R]\r\n\r\n"},
        {"delete before a header keeps an empty line", "[R]\r\na\r\n[S]\r\n",
         [](IniStore& s) { s.DeleteLine("R", 0); }, "[R]\r\n\r\n[S]\r\n"},
        {"delete past the end or in a missing section changes nothing", "[R]\r\na\r\n\r\n[S]\r\n",
         [](IniStore& s) {
             // The section has only the lines "a" and an empty one, so index 3 is past its end.
             s.DeleteLine("R", 3);
             s.DeleteLine("Q", 0);
         },
         "[R]\r\na\r\n\r\n[S]\r\n"},
    });
}

TEST(IniStoreWrite, SectionText) {
    // The new text replaces the content up to the blank line before the next header, and that
    // blank line stays. Text without a final break gets one, plus an empty line if a header
    // follows directly. At the end of the store one CR LF is added even if the text already ends
    // in one, so an appended block closing with "</text>\r\n" is followed by an empty line.
    RunEdits({
        {"middle section content replaced", "[A]\r\nold\r\nlines\r\n\r\n[B]\r\n",
         [](IniStore& s) { s.WriteSectionText("A", "new\r\n"); }, "[A]\r\nnew\r\n\r\n[B]\r\n"},
        {"reaching the end of the text adds CR LF", "[A]\r\nold\r\n",
         [](IniStore& s) { s.WriteSectionText("A", "new"); }, "[A]\r\nnew\r\n"},
        {"a header right behind the text gets an empty line", "[A]\r\n[B]\r\n",
         [](IniStore& s) { s.WriteSectionText("A", "x"); }, "[A]\r\nx\r\n\r\n[B]\r\n"},
        {"missing section appended", "[A]\r\n",
         [](IniStore& s) { s.WriteSectionText("N", "<text>\r\nhi\r\n</text>\r\n"); },
         "[A]\r\n\r\n[N]\r\n<text>\r\nhi\r\n</text>\r\n\r\n"},
        {"a text block is replaced whole, up to the next header",
         "[N]\r\n<text>\r\nold\r\n[X]\r\n</text>\r\n\r\n[B]\r\n",
         [](IniStore& s) { s.WriteSectionText("N", "<text>\r\nnew\r\n</text>\r\n"); },
         "[N]\r\n<text>\r\nnew\r\n</text>\r\n\r\n[B]\r\n"},
        {"header as the last line without break keeps its own line", "[A]",
         [](IniStore& s) { s.WriteSectionText("A", "x"); }, "[A]\r\nx\r\n"},
        {"from a buffer", "[A]\r\nold\r\n\r\n[B]\r\n",
         [](IniStore& s) { s.WriteSectionFrom("A", TextBuffer("k=1\r\n")); }, "[A]\r\nk=1\r\n\r\n[B]\r\n"},
    });
}

// A block without its closing line reads as a missing section, but its header is still the
// first one found: a write must go under that header, not into a second one no read reaches.
TEST(IniStoreWrite, BrokenBlockSectionIsWrittenInPlace) {
    RunEdits({
        {"text block without </text>", "[N]\r\n<text>\r\nno end\r\n\r\n[B]\r\nk=1\r\n",
         [](IniStore& s) { s.WriteSectionText("N", "<text>\r\nhi\r\n</text>\r\n"); },
         "[N]\r\n<text>\r\nhi\r\n</text>\r\n\r\n[B]\r\nk=1\r\n"},
        {"text block without </text> at the end", "\r\n[N]\r\n<text>\r\nno end\r\n",
         [](IniStore& s) { s.WriteSectionText("N", "<text>\r\nhi\r\n</text>\r\n"); },
         "\r\n[N]\r\n<text>\r\nhi\r\n</text>\r\n\r\n"},
        {"binary block whose </bin> is not at a line start", "[P]\r\n<bin>0A</bin>\r\n",
         [](IniStore& s) { s.WriteSectionText("P", "<bin>\r\n0B\r\n</bin>\r\n"); },
         "[P]\r\n<bin>\r\n0B\r\n</bin>\r\n\r\n"},
        {"a key written to it", "[N]\r\n<text>\r\n\r\n[B]\r\n",
         [](IniStore& s) { s.WriteString("N", "k", "v"); }, "[N]\r\n<text>\r\nk=v\r\n\r\n[B]\r\n"},
        {"a list line inserted", "[N]\r\n<text>\r\n",
         [](IniStore& s) { s.InsertLine("N", IniStore::kAppend, "x"); }, "[N]\r\n<text>\r\nx\r\n"},
        {"a list line replaced", "[N]\r\n<text>\r\n[B]\r\n",
         [](IniStore& s) { s.ReplaceLine("N", 0, "x"); }, "[N]\r\nx\r\n\r\n[B]\r\n"},
    });
    // Closes the loop for the rule above: after the write in place the section is readable again.
    // A second [Notes] at the end would leave the broken one to be found first, and the read would
    // still fail.
    IniStore notes("[Notes]\r\n<text>\r\nold\r\n");
    notes.WriteSectionText("Notes", "<text>\r\nnew\r\n</text>\r\n");
    EXPECT_EQ(notes.ReadSectionText("Notes").value_or("(missing)"), "new");
}

// The line is split at its first equals sign, so "a=b=c" gives "b=c". Blanks around the key in the
// text are ignored, but blanks after the sign are part of the value: " \t  x\t = 1 " gives " 1 "
// for x. The requested key is not trimmed, so " k" finds nothing. Section and key names are
// case-sensitive, and a lone CR does not end a line.
TEST(IniStoreRead, Strings) {
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {"[A]\r\nk = v\r\n", "A", "k", true, " v"},
        {"[A]\r\nk = v\r\n", "A", " k", false, ""},
        {"[A]\r\na=b=c\r\n", "A", "a", true, "b=c"},
        {"[A]\r\n\r\n \t  x\t = 1 \r\n", "A", "x", true, " 1 "},
        {"[A]\r\nx=\r\n", "A", "x", true, ""},
        {"[A]\r\nx=1", "A", "x", true, "1"},
        {"[A]\nx=lf\n", "A", "x", true, "lf"},
        {"[A]\r\nx=a\rb\r\n", "A", "x", true, "a\rb"},
        {"[A]\r\n;x=1\r\n", "A", "x", false, ""},
        {"[A]\r\nX=1\r\n", "A", "x", false, ""},
        {"[a]\r\nx=1\r\n", "A", "x", false, ""},
        {"[A]\r\nno equals sign\r\n", "A", "no equals sign", false, ""},
        {"[A]\r\n[B]\r\nx=1\r\n", "A", "x", false, ""},
        {"[A]\r\ny=1\r\n\r\n[B]\r\nx=1\r\n", "A", "x", false, ""},
        {"[A]\r\nx=1\r\nx=2\r\n", "A", "x", true, "1"},
        {"[P]\r\nv=see [S]\r\nk=1\r\n[S]\r\nk=2\r\n", "S", "k", true, "1"},
        {"", "A", "x", false, ""},
    };
    for (const Case& c : cases) {
        IniStore store{std::string(c.text)};
        // A marker no row expects as a value: it separates a found but empty value, which clears
        // the string, from a failed read, which must not touch it.
        std::string dest = "untouched";
        bool found = store.ReadString(c.section, c.key, dest);
        EXPECT_EQ(found, c.found) << Visible(c.text) << " key " << c.key;
        EXPECT_EQ(dest, c.found ? std::string(c.value) : "untouched") << Visible(c.text);
        // HasKey has to agree with ReadString for each row, including keys with an empty value.
        EXPECT_EQ(store.HasKey(c.section, c.key), c.found) << Visible(c.text);
    }
}

// Each value is read by all four readers, whatever type it was meant for. Bad or out-of-range text
// gives 0 or false, the same as a missing key, and is never clamped: 2147483648 is 0 as a signed
// number but correct as an unsigned one. Only a caller that also asks HasKey can tell a real 0
// from a missing one.
TEST(IniStoreRead, Numbers) {
    struct Case {
        const char* value;
        int32_t asInt;
        uint32_t asUnsigned;
        uint32_t asHex;
        bool asBool;
    };
    // Decimal reads allow blanks around the number but need nothing but digits in between, with a
    // minus sign for signed ones only. Hex ignores underscores and letter case but needs at least
    // one digit, and the value must fit 32 bits: 000000000000FF is 0xFF because leading zeros do
    // not count, while 1_0000_0000 is too large and gives 0. For booleans only the exact
    // lower-case word true counts.
    const Case cases[] = {
        {"true", 0, 0, 0, true},
        {"True", 0, 0, 0, false},
        {"true ", 0, 0, 0, false},
        {"12", 12, 12, 0x12, false},
        {"-7", -7, 0, 0, false},
        {" 4\t", 4, 4, 4, false},
        {"12abc", 0, 0, 0x12ABC, false},
        {"12xyz", 0, 0, 0, false},
        {"", 0, 0, 0, false},
        {"-", 0, 0, 0, false},
        {"+5", 0, 0, 0, false},
        {"2147483647", 2147483647, 2147483647u, 0, false},
        {"2147483648", 0, 2147483648u, 0, false},
        {"-2147483648", -2147483647 - 1, 0, 0, false},
        {"-2147483649", 0, 0, 0, false},
        {"4294967295", 0, 4294967295u, 0, false},
        {"4294967296", 0, 0, 0, false},
        {"99999999999999999999999", 0, 0, 0, false},
        {"1_0000", 0, 0, 0x10000, false},
        {"FFFF_FFFF", 0, 0, 0xFFFFFFFFu, false},
        {"ffff", 0, 0, 0xFFFF, false},
        {"_F_f_", 0, 0, 0xFF, false},
        {"000000000000FF", 0, 0, 0xFF, false},
        {"1_0000_0000", 0, 0, 0, false},
        {"0x10", 0, 0, 0, false},
        {"_", 0, 0, 0, false},
        {"1\xB2", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        IniStore store("[A]\r\nv=" + std::string(c.value) + "\r\n");
        EXPECT_EQ(store.ReadInt("A", "v"), c.asInt) << c.value;
        EXPECT_EQ(store.ReadUnsigned("A", "v"), c.asUnsigned) << c.value;
        EXPECT_EQ(store.ReadHex("A", "v"), c.asHex) << c.value;
        EXPECT_EQ(store.ReadBool("A", "v"), c.asBool) << c.value;
    }
    // Reading from a store without any section gives the defaults and must not create the section
    // or key on the way.
    IniStore empty;
    EXPECT_EQ(empty.ReadInt("A", "v"), 0);
    EXPECT_EQ(empty.ReadUnsigned("A", "v"), 0u);
    EXPECT_EQ(empty.ReadHex("A", "v"), 0u);
    EXPECT_FALSE(empty.ReadBool("A", "v"));
    EXPECT_EQ(empty.Text(), "");
}

// The values sit at the edges of the formats, such as 0xFFFF and 0x10000, where the hex underscore
// starts. The same key is written again and again, so longer and shorter values also replace each
// other in place.
TEST(IniStoreRead, TypedValuesRoundTrip) {
    IniStore store;
    const int32_t ints[] = {0, 1, -1, 2147483647, -2147483647 - 1};
    const uint32_t words[] = {0, 1, 0xFFFF, 0x10000, 0xDEADBEEF, 0xFFFFFFFFu};
    for (int32_t v : ints) {
        store.WriteInt("N", "i", v);
        EXPECT_EQ(store.ReadInt("N", "i"), v);
    }
    for (uint32_t v : words) {
        store.WriteUnsigned("N", "u", v);
        store.WriteHex("N", "h", v);
        EXPECT_EQ(store.ReadUnsigned("N", "u"), v);
        EXPECT_EQ(store.ReadHex("N", "h"), v);
    }
    store.WriteBool("N", "b", true);
    EXPECT_TRUE(store.ReadBool("N", "b"));
    // Written over the true from before: a leftover or a second b line would make the read below
    // return true.
    store.WriteBool("N", "b", false);
    EXPECT_FALSE(store.ReadBool("N", "b"));
}

TEST(IniStoreRead, Binary) {
    struct Case {
        const char* value;
        // The room in the destination, not the number of bytes expected: fewer pairs are fine, and
        // pairs beyond it are ignored.
        std::size_t count;
        bool ok;
        std::vector<unsigned char> expect; // all 8 bytes of the destination afterwards
    };
    // Eight different bytes, so a write past the count or a partial write before a failure shows
    // up at its exact position.
    const std::vector<unsigned char> pre = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    // Reading stops once count bytes are filled, so "0A0B0C0D  junk" succeeds with a count of 4.
    // Shorter values fill the front and leave the rest: "0a0B" changes two bytes. Blanks may stand
    // between pairs but not inside one. A failure must leave the destination whole, even for
    // "0AZZ", where the first pair is good; a reader that stores while it parses would break this.
    const Case cases[] = {
        {"0A00FF010203", 4, true, {0x0A, 0x00, 0xFF, 0x01, 0x55, 0x66, 0x77, 0x88}},
        {"0a0B", 4, true, {0x0A, 0x0B, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
        {" 0A \t0B", 4, true, {0x0A, 0x0B, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
        {"", 4, true, pre},
        {"0A0", 4, false, pre},
        {"0AZZ", 4, false, pre},
        {"0 A", 4, false, pre},
        {"0A0B0C0D  junk", 4, true, {0x0A, 0x0B, 0x0C, 0x0D, 0x55, 0x66, 0x77, 0x88}},
    };
    for (const Case& c : cases) {
        IniStore store("[A]\r\nb=" + std::string(c.value) + "\r\nnext=1\r\n");
        std::vector<unsigned char> dest = pre;
        EXPECT_EQ(store.ReadBinary("A", "b", dest.data(), c.count), c.ok) << c.value;
        EXPECT_EQ(dest, c.expect) << c.value;
    }
    // The section exists but the key does not, which is a failure, unlike an empty value, which
    // succeeds with nothing written.
    IniStore store("[A]\r\n");
    std::vector<unsigned char> dest = pre;
    EXPECT_FALSE(store.ReadBinary("A", "b", dest.data(), 4));
    EXPECT_EQ(dest, pre);

    // Bytes around the sign bit, plus 0x00 and 0xFF, would reveal sign extension or an early stop
    // at zero.
    const unsigned char bytes[] = {0x00, 0x7F, 0x80, 0xFF};
    store.WriteBinary("A", "b", bytes, sizeof bytes);
    unsigned char back[4] = {};
    EXPECT_TRUE(store.ReadBinary("A", "b", back, sizeof back));
    EXPECT_EQ(std::memcmp(back, bytes, sizeof bytes), 0);
}

// A plain section yields its lines up to the first blank line or header, with the last line break
// kept. A text block yields what lies between the tag lines, without the break before the closing
// tag, and may hold headers and empty lines. Tags match in any letter case, but the closing one
// must start its line: "a</text>" is content. A binary block or an unclosed text block reads as
// missing.
TEST(IniStoreRead, SectionText) {
    struct Case {
        const char* text;
        const char* section;
        bool found;
        const char* content;
    };
    const Case cases[] = {
        {"[A]\r\n[B]\r\nx=1\r\n", "A", true, ""},
        {"[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\n", "A", true, "x=1\r\ny=2\r\n"},
        {"[A]\r\nx=1\r\n", "A", true, "x=1\r\n"},
        {"[A]", "A", true, ""},
        {"[N]\r\n<text>\r\n</text>", "N", true, ""},
        {"[N]\r\n<TEXT>\r\nline one\r\n[X]\r\n\r\n</Text>\r\n\r\n[B]\r\n", "N", true,
         "line one\r\n[X]\r\n"},
        {"[N]\r\n<text>\r\na</text>\r\n</text>\r\n", "N", true, "a</text>"},
        {"[N]\r\n<text>\r\nno end\r\n[B]\r\n", "N", false, ""},
        {"[N]\r\n<text>", "N", false, ""},
        {"[P]\r\n<bin>0A\r\n</bin>\r\n", "P", false, ""},
        {"x=1\r\n", "A", false, ""},
    };
    for (const Case& c : cases) {
        IniStore store{std::string(c.text)};
        std::string dest = "untouched";
        EXPECT_EQ(store.ReadSectionText(c.section, dest), c.found) << Visible(c.text);
        EXPECT_EQ(dest, c.found ? std::string(c.content) : "untouched") << Visible(c.text);
        // The overload that returns an optional must give the same answer as the one that fills a
        // string.
        std::optional<std::string> made = store.ReadSectionText(c.section);
        EXPECT_EQ(made.has_value(), c.found) << Visible(c.text);
        if (made) {
            EXPECT_EQ(*made, c.content);
        }
    }
    // A text block keeps headers inside it from ending the section or being found as keys'
    // sections: the section after the block is still reached.
    IniStore notes("[Notes]\r\n<text>\r\n[B]\r\n</text>\r\n\r\n[B]\r\nk=1\r\n");
    EXPECT_EQ(notes.ReadSectionText("Notes").value_or("?"), "[B]");
}

TEST(IniStoreRead, SectionInto) {
    struct Case {
        const char* text;
        bool found;
        // A std::string with an explicit length, because the binary row contains a zero byte; a
        // plain C string would end after its first byte.
        std::string content;
    };
    // Binary content may begin on the tag line and spread over lines with blanks and tabs between
    // pairs, so "0A 00\r\n\tff" gives three bytes. The closing tag must start a line. A bad digit
    // such as 0G or an odd number of digits rejects the whole section.
    const Case cases[] = {
        {"[P]\r\nk=1\r\n\r\n[Q]\r\n", true, "k=1\r\n"},
        {"[P]\r\n<text>\r\nhi\r\n</text>\r\n", true, "hi"},
        {"[P]\r\n<bin>0A 00\r\n\tff\r\n</bin>\r\n", true, std::string("\x0A\x00\xFF", 3)},
        {"[P]\r\n<BIN>\r\n</BIN>\r\n", true, ""},
        {"[P]\r\n<bin>0A</bin>\r\n", false, ""},
        {"[P]\r\n<bin>0A\r\n", false, ""},
        {"[P]\r\n<bin>0G\r\n</bin>\r\n", false, ""},
        {"[P]\r\n<bin>0A0\r\n</bin>\r\n", false, ""},
        {"[Q]\r\n", false, ""},
    };
    for (const Case& c : cases) {
        IniStore store{std::string(c.text)};
        TextBuffer buffer("old");
        // A cursor away from 0 makes both outcomes visible: a successful load moves it to 0, a
        // failed one leaves it at 2 along with the old text.
        buffer.SetCursor(2);
        EXPECT_EQ(store.ReadSectionInto("P", buffer), c.found) << Visible(c.text);
        EXPECT_EQ(buffer.Text(), c.found ? c.content : "old") << Visible(c.text);
        EXPECT_EQ(buffer.Cursor(), c.found ? 0u : 2u) << Visible(c.text);
    }
}

// For reading, a list ends at the first empty line, the next header or the end of the text. A line
// holding only spaces still counts as an entry, so "  " and "b" make two lines, whereas an empty
// first line makes the list empty.
TEST(IniStoreRead, Lists) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"[R]\r\nOne\r\ntwo\r\n\r\nthree\r\n", {"One", "two"}},
        {"[R]\r\na\r\n[S]\r\nb\r\n", {"a"}},
        {"[R]\r\n\r\nb\r\n", {}},
        {"[R]\r\n  \r\nb", {"  ", "b"}},
        {"[R]\nx\ny\n", {"x", "y"}},
        {"[R]", {}},
        {"[S]\r\nq\r\n", {}},
    };
    for (const Case& c : cases) {
        IniStore store{std::string(c.text)};
        EXPECT_EQ(store.LineCount("R"), c.lines.size()) << Visible(c.text);
        // Runs one step past the last line on purpose, so that each row also checks that the index
        // equal to the count is refused and the string stays untouched.
        for (uint32_t i = 0; i <= c.lines.size(); ++i) {
            std::string dest = "untouched";
            bool found = store.GetLine("R", i, dest);
            EXPECT_EQ(found, i < c.lines.size()) << Visible(c.text) << " line " << i;
            EXPECT_EQ(dest, found ? c.lines[i] : "untouched");
        }
    }
    IniStore store("[R]\r\nC:\\Work\\A.hla\r\nb.hla\r\nB.HLA\r\n\r\nlater\r\n");
    EXPECT_EQ(store.FindLine("R", "c:\\work\\a.HLA"), 0);
    EXPECT_EQ(store.FindLine("R", "B.hla"), 1);
    EXPECT_EQ(store.FindLine("R", "later"), -1);
    EXPECT_EQ(store.FindLine("R", "b"), -1);
    EXPECT_EQ(store.FindLine("Missing", "b.hla"), -1);
    TextBuffer line("old");
    EXPECT_TRUE(store.GetLine("R", 1, line));
    EXPECT_EQ(line.Text(), "b.hla");
    EXPECT_FALSE(store.GetLine("R", 3, line));
    EXPECT_EQ(line.Text(), "b.hla");
}

TEST(IniStoreRead, SectionPresence) {
    // A header counts wherever it stands in a line, so the value [Inside] makes a section by that
    // name, and letter case matters.
    IniStore store("k=[Inside]\r\n[A]\r\nx=1\r\n[T]\r\n<text>\r\nunterminated\r\n");
    EXPECT_TRUE(store.HasSection("A"));
    EXPECT_TRUE(store.HasSection("Inside"));
    EXPECT_FALSE(store.HasSection("a"));
    EXPECT_FALSE(store.HasSection("B"));
    // The header exists, but a text block without its end makes the section unreadable.
    EXPECT_TRUE(store.HasSection("T"));
    EXPECT_FALSE(store.ReadSectionText("T").has_value());
    EXPECT_TRUE(store.HasKey("A", "x"));
    EXPECT_FALSE(store.HasKey("A", "y"));
    EXPECT_FALSE(store.HasKey("B", "x"));
}

// Notes and embedded files are free text: a header quoted inside a whole text or binary block
// is not a header, so reads never take the block's lines for a section's and writes never
// land inside the block.
TEST(IniStoreRead, HeadersQuotedInsideBlocksAreNotHeaders) {
    // The quoted header stands in the middle of a line, where the search would normally accept it,
    // and the next line holds a wrong value for the very key the rows ask for. If the block were
    // not skipped, the read would return "wrong".
    const std::string notes = "[Notes]\r\n<text>\r\nsee [demo]\r\noutput=wrong\r\n</text>\r\n";
    struct Case {
        const char* name;
        std::string text;
        bool present;      // "demo" is a section
        const char* value; // its "output" when present
    } cases[] = {
        {"quoted before the real one", notes + "\r\n[demo]\r\noutput=right\r\n", true, "right"},
        {"quoted only", notes, false, ""},
        {"quoted in upper-case block tags",
         "[N]\r\n<TEXT>\r\n[demo]\r\noutput=wrong\r\n</Text>\r\n[demo]\r\noutput=right\r\n", true,
         "right"},
        {"block without its end protects nothing",
         "[Notes]\r\n<text>\r\n[demo]\r\noutput=kept\r\n", true, "kept"},
        {"a <text> line in the middle of a list is no block",
         "[A]\r\nx\r\n<text>\r\n[demo]\r\noutput=plain\r\n</text>\r\n", true, "plain"},
        {"after a binary block", "[B]\r\n<bin>\r\n00FF\r\n</bin>\r\n[demo]\r\noutput=right\r\n", true,
         "right"},
    };
    // Only a block that directly follows its header and has its closing line is skipped. An
    // unclosed <text> therefore hides nothing, and neither does a <text> line further down in a
    // list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniStore store(c.text);
        EXPECT_EQ(store.HasSection("demo"), c.present);
        std::string value;
        EXPECT_EQ(store.ReadString("demo", "output", value), c.present);
        if (c.present) {
            EXPECT_EQ(value, c.value);
        }
    }

    // A write to a section only quoted in the notes makes a section of its own.
    IniStore store(notes);
    store.WriteString("demo", "type", "program");
    // The notes must remain an unchanged prefix, which shows that the new section was added behind
    // them and not inside the block.
    EXPECT_EQ(store.Text().compare(0, notes.size(), notes), 0);
    EXPECT_EQ(store.ReadSectionText("Notes"), "see [demo]\r\noutput=wrong");
    std::string type;
    EXPECT_TRUE(store.ReadString("demo", "type", type));
    EXPECT_EQ(type, "program");
    // Both calls must hit the new section, not the quoted name. Deleting it removes the key and
    // the added line, and the trimming at the end of the text drops the empty line that came with
    // the header, so the store is back to the notes alone.
    store.InsertLine("demo", IniStore::kAppend, "line");
    store.DeleteSection("demo");
    EXPECT_EQ(store.Text(), notes);
}

TEST(IniStoreFile, OpenAndSaveAreByteExact) {
    test::TempDir dir;
    const std::string path = dir.File("a.ini");
    // Mixes CR LF, a lone LF, a lone CR, a zero byte, bytes above 0x7F and a last line without
    // break, so any newline translation or text conversion on the way would change the result.
    const char raw[] = "\r\n[A]\r\nx=1\nlone\rcr\r\n\0nul\r\n\xE9t\xE9";
    // The length comes from the array size less the terminator; building the string from the
    // pointer alone would stop at the inner zero byte.
    const std::string bytes(raw, sizeof raw - 1);
    test::WriteFile(path, bytes);
    IniStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.Text(), bytes);
    store.WriteString("A", "x", "2");
    ASSERT_TRUE(store.Save(path));
    std::string expected = bytes;
    // Offset 9 is the value of x: 2 bytes for the first CR LF, 5 for the header line and 2 for
    // "x=". One byte differs and the rest must come back as it was.
    expected.replace(9, 1, "2");
    EXPECT_EQ(test::ReadFile(path), expected);

    // A shorter text replaces the file whole: nothing of the longer old one is left.
    IniStore shorter("[B]\r\n");
    ASSERT_TRUE(shorter.Save(path));
    EXPECT_EQ(test::ReadFile(path), "[B]\r\n");
}

TEST(IniStoreFile, OpenFailureKeepsTheText) {
    test::TempDir dir;
    IniStore store("[A]\r\n");
    // A failed open reports false and must not clear what the store already holds.
    EXPECT_FALSE(store.Open(dir.File("missing.ini")));
    EXPECT_EQ(store.Text(), "[A]\r\n");
}

TEST(IniStoreFile, FailedSaveLeavesTheOldFileAlone) {
    test::TempDir dir;
    IniStore store("[A]\r\nx=1\r\n");

    // The target folder does not exist: nothing is created anywhere.
    const std::string inMissing = JoinPath(dir.File("no-such-folder"), "a.ini");
    EXPECT_FALSE(store.Save(inMissing));
    EXPECT_FALSE(FileExists(inMissing));
    // An empty listing covers a stray temporary file in the parent folder as well as the target
    // itself.
    EXPECT_TRUE(ListFiles(dir.Path(), "*").empty());

    // The target is a folder: it stays, with what it holds, and no temporary file is left.
    const std::string target = dir.File("target.ini");
    // ASSERT, because without this folder the save below would have an ordinary free path and
    // could succeed.
    ASSERT_TRUE(CreateDirectoryAt(target));
    test::WriteFile(JoinPath(target, "kept.txt"), "old contents");
    EXPECT_FALSE(store.Save(target));
    EXPECT_TRUE(DirectoryExists(target));
    EXPECT_EQ(test::ReadFile(JoinPath(target, "kept.txt")), "old contents");
    // The target folder still exists here, so this listing counts files and not folders; an entry
    // would be a leftover of the failed save.
    EXPECT_TRUE(ListFiles(dir.Path(), "*").empty());
}

} // namespace
} // namespace tesk
