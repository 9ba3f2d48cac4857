// Blocks, markers and folding on HLA text with the program's fifteen block definitions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/code_editor/editor_core.h"

namespace tesk::code_editor {
namespace {

const char kSource[] =
    "program demo;\r\n"                             // 0
    "#include( \"stdlib.hhf\" )\r\n"                // 1
    "static\r\n"                                    // 2
    "    x: int32;\r\n"                             // 3
    "    y: int32;\r\n"                             // 4
    "\r\n"                                          // 5
    "procedure p( n:int32 );\r\n"                   // 6
    "var\r\n"                                       // 7
    "    t: int32;\r\n"                             // 8
    "begin p;\r\n"                                  // 9
    "    if( n > 0 ) then\r\n"                      // 10
    "        mov( n, eax );\r\n"                    // 11
    "    endif;\r\n"                                // 12
    "    if( n = 1 ) then mov( 1, eax ); endif;\r\n" // 13
    "end p;\r\n"                                    // 14
    "\r\n"                                          // 15
    "procedure fwd; @forward;\r\n"                  // 16
    "begin demo;\r\n"                               // 17
    "    while( x < 10 ) do\r\n"                    // 18
    "        inc( x );\r\n"                         // 19
    "    endwhile;\r\n"                             // 20
    "end demo;\r\n";                                // 21

// Replaces all block definitions and rescans the text already in the core. Callers set the text
// first, so without the rescan the markers would not match these definitions. As the divider and
// segment test shows, bit 2 of the flags gives a divider line and bit 16 a segment, so 18 is both.
void AddProgramBlocks(EditorCore& e) {
    struct Def {
        const char *start, *end, *m1, *m2;
        uint32_t flags;
    } defs[] = {{"method", "end", "-", "-", 2},     {"procedure", "end", "-", "-", 3},
                {"if", "endif", "elseif", "else", 0}, {"while", "endwhile", "-", "-", 0},
                {"record", "endrecord", "-", "-", 0}, {"#macro", "#endmacro", "-", "-", 2},
                {"begin", "end", "-", "-", 1},      {"forever", "endfor", "-", "-", 0},
                {"storage", "-", "-", "-", 18},     {"static", "-", "-", "-", 18},
                {"const", "-", "-", "-", 18},       {"readonly", "-", "-", "-", 18},
                {"var", "-", "-", "-", 16},         {"type", "-", "-", "-", 18},
                {"val", "-", "-", "-", 16}};
    e.ClearBlockDefs();
    for (const Def& d : defs) e.AddBlockDef(MakeBlockDef(d.start, d.end, d.m1, d.m2, d.flags));
    e.RescanBlocks();
}

class Folding : public ::testing::Test {
protected:
    void SetUp() override {
        e.SetText(kSource);
        AddProgramBlocks(e);
    }
    // Collects the hidden lines in ascending order, so a test can compare the whole folded state
    // in one go.
    std::vector<int32_t> Hidden() const {
        std::vector<int32_t> h;
        for (int32_t l = 0; l < e.LineCount(); ++l)
            if (e.IsHidden(l)) h.push_back(l);
        return h;
    }
    EditorCore e;
};

TEST_F(Folding, BlocksFoundWithTheirEnds) {
    std::vector<std::pair<int32_t, int32_t>> blocks;
    e.Blocks().ForEachBlock([&](int32_t s, int32_t end, int32_t) { blocks.push_back({s, end}); });
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {2, 4}, {6, 14}, {7, 8}, {10, 12}, {17, 21}, {18, 20}};
    EXPECT_EQ(blocks, expected);
    for (auto [s, end] : expected) EXPECT_EQ(e.Blocks().FindEnd(s), end) << s;
}

TEST_F(Folding, MarkersDividersAndSegmentsAfterTheScan) {
    for (int32_t l = 0; l < e.LineCount(); ++l) {
        // The same six starting lines as in the block list. Every other line must have no marker
        // at all.
        const bool opener = l == 2 || l == 6 || l == 7 || l == 10 || l == 17 || l == 18;
        EXPECT_EQ(e.Marker(l), opener ? kMarkerOpenBlock : kMarkerNone) << l;
    }
    EXPECT_TRUE(e.Divider(6));   // procedure: flags 3
    EXPECT_TRUE(e.Divider(2));   // static: 18
    EXPECT_TRUE(e.Segment(2));
    EXPECT_TRUE(e.Segment(7));   // var: 16
    EXPECT_FALSE(e.Divider(7));
    EXPECT_FALSE(e.Divider(10)); // if: 0
}

TEST_F(Folding, BlockStartTestsForTheProgram) {
    struct Case {
        int32_t line;
        const char* word;
        int32_t expected;
    } cases[] = {{6, "procedure", 6}, {6, "PROCEDURE", 6}, {6, "if", -1},
                 {9, "begin", 9},      // opens, but belongs to the routine (0x819)
                 {13, "if", -1},       // closed on its own line
                 {16, "procedure", -1}, // forward declaration
                 {12, "endif", -1},    {99, "if", -1}};
    for (const Case& c : cases) EXPECT_EQ(e.OpensBlock(c.line, c.word), c.expected) << c.line;
    const BlockDef begin = MakeBlockDef("begin", "end", "", "", 1);
    // "begin p" finds procedure p above it. "begin demo" has only the program line to match, which
    // is not a routine, so it stands as a block of its own.
    EXPECT_TRUE(e.BelongsToRoutine(9, begin));
    EXPECT_FALSE(e.BelongsToRoutine(17, begin)) << "no routine named demo above";
}

TEST_F(Folding, FoldingAProcedureHidesItsLines) {
    ASSERT_TRUE(e.Fold(6));
    EXPECT_EQ(e.Marker(6), kMarkerFoldedBlock);
    // The block runs from 6 to 14. Its first line stays visible to carry the marker, and the 8
    // lines after it are hidden.
    EXPECT_EQ(Hidden(), (std::vector<int32_t>{7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(e.Marks().VisibleLines(), e.LineCount() - 8);
    EXPECT_EQ(e.Marks().LineOfRow(7), 15);
    EXPECT_EQ(e.Marks().RowOfLine(15), 7);
    ASSERT_TRUE(e.Unfold(6));
    EXPECT_EQ(e.Marker(6), kMarkerOpenBlock);
    EXPECT_TRUE(Hidden().empty());
    EXPECT_FALSE(e.Fold(0)) << "the program line opens no block";
}

TEST_F(Folding, FoldAllAndUnfoldAll) {
    e.FoldAll();
    EXPECT_EQ(Hidden(), (std::vector<int32_t>{3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 18, 19, 20, 21}));
    for (int32_t l : {2, 6, 7, 10, 17, 18}) EXPECT_EQ(e.Marker(l), kMarkerFoldedBlock) << l;
    // Opening the outer procedure shows its inner blocks still folded.
    e.Unfold(6);
    EXPECT_EQ(Hidden(), (std::vector<int32_t>{3, 4, 8, 11, 12, 18, 19, 20, 21}));
    e.UnfoldAll();
    EXPECT_TRUE(Hidden().empty());
    EXPECT_EQ(e.Marker(6), kMarkerOpenBlock);
}

TEST_F(Folding, CaretLeavesAFoldedBlock) {
    e.SetCaret(e.Text().LineStart(11) + 3);
    e.Fold(6);
    EXPECT_EQ(e.LineOf(e.Caret()), 6);
}

TEST_F(Folding, EditingAFoldedBlockOpensIt) {
    e.Fold(6);
    e.SetCaret(e.Text().LineEnd(6));
    e.NewLine();
    EXPECT_TRUE(Hidden().empty());
    EXPECT_EQ(e.Marker(6), kMarkerOpenBlock);
}

TEST_F(Folding, MarkersFollowEditsOfTheirLines) {
    // Typing a block start marks the line; breaking the word removes the marker.
    e.SetCaret(e.Text().LineStart(15));
    for (char c : std::string("while( y ) do")) e.TypeChar(c);
    EXPECT_EQ(e.Marker(15), kMarkerOpenBlock);
    // The "x" goes in after "wh", which makes "whxile" and so no longer a block start.
    e.SetCaret(e.Text().LineStart(15) + 2);
    e.TypeChar('x');
    EXPECT_EQ(e.Marker(15), kMarkerNone);
    // A bookmark is kept through edits of its line.
    e.SetMarker(11, kMarkerBookmark);
    e.SetCaret(e.Text().LineStart(11));
    e.TypeChar(' ');
    EXPECT_EQ(e.Marker(11), kMarkerBookmark);
}

TEST_F(Folding, BookmarksNextAndPrevious) {
    e.SetMarker(5, kMarkerBookmark);
    e.SetMarker(15, kMarkerBookmark);
    struct Case {
        int32_t from, next, prev;
    } cases[] = {{-1, 5, 15}, {4, 5, -1}, {5, 15, -1}, {6, 15, 5}, {15, -1, 5}, {16, -1, 15}};
    for (const Case& c : cases) {
        EXPECT_EQ(e.NextMarker(c.from, kMarkerBookmark), c.next) << c.from;
        EXPECT_EQ(e.PreviousMarker(c.from, kMarkerBookmark), c.prev) << c.from;
    }
    e.RemoveAllMarkers(kMarkerBookmark);
    EXPECT_EQ(e.NextMarker(-1, kMarkerBookmark), -1);
    EXPECT_EQ(e.Marker(6), kMarkerOpenBlock) << "other markers stay";
}

TEST_F(Folding, SettingAnotherMarkerOnAFoldedLineOpensTheFold) {
    e.Fold(6);
    e.SetMarker(6, kMarkerBookmark);
    EXPECT_FALSE(e.IsHidden(7)) << "a fold without its marker could never be opened again";
    e.SetMarker(6, 8); // read as folded
    EXPECT_EQ(e.Marker(6), kMarkerFoldedBlock);
}

TEST_F(Folding, NestedRoutinesAndMacros) {
    e.SetText(
        "procedure outer;\r\n"   // 0
        "  procedure inner;\r\n" // 1
        "  begin inner;\r\n"     // 2
        "  end inner;\r\n"       // 3
        "begin outer;\r\n"       // 4
        "end outer;\r\n"         // 5
        "#macro m( a );\r\n"     // 6
        "  #if( a )\r\n"         // 7
        "  #endif\r\n"           // 8
        "#endmacro\r\n"          // 9
        "method c.m; @external;\r\n" // 10
        "method c.k;\r\n"        // 11
        "begin k;\r\n"           // 12
        "end k;\r\n");           // 13
    // The new text needs its own scan, and defining the blocks again performs it.
    AddProgramBlocks(e);
    EXPECT_EQ(e.Blocks().FindEnd(0), 5);
    EXPECT_EQ(e.Blocks().FindEnd(1), 3);
    // "#if" is not among the defined words, so the pair inside the macro neither opens a block nor
    // disturbs the macro's end.
    EXPECT_EQ(e.Blocks().FindEnd(6), 9);
    EXPECT_EQ(e.Blocks().FindEnd(11), 13);
    // A "begin" that belongs to a routine gets no marker, since the routine's own line already
    // carries the fold.
    EXPECT_EQ(e.Marker(2), kMarkerNone);
    EXPECT_EQ(e.Marker(4), kMarkerNone);
    const BlockDef begin = MakeBlockDef("begin", "end", "", "", 1);
    EXPECT_TRUE(e.BelongsToRoutine(4, begin)) << "over the routine nested in the declarations";
    EXPECT_TRUE(e.BelongsToRoutine(2, begin));
    // The name after "begin" is matched with the part of the method name after the dot.
    EXPECT_TRUE(e.BelongsToRoutine(12, begin)) << "method c.k; begin k;";
    // An external declaration has no body to fold, so it opens nothing, like the forward one in
    // the main source.
    EXPECT_EQ(e.Marker(10), kMarkerNone);
    EXPECT_EQ(e.Marker(12), kMarkerNone);
}

} // namespace
} // namespace tesk::code_editor
