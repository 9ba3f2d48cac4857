// Editing commands, undo and redo, the modified flag, through the OS-free editor core.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "controls/code_editor/editor_core.h"

namespace tesk::code_editor {
namespace {

class Editing : public ::testing::Test {
protected:
    void Load(const std::string& s) { e.SetText(s); }
    std::string Text() const { return e.Text().All(); }
    void Type(const std::string& s) {
        for (char c : s) {
            if (c == '\n')
                e.NewLine();
            else
                e.TypeChar(c);
        }
    }
    EditorCore e;
};

TEST_F(Editing, TypingIsOneUndoStepUntilTheCaretMoves) {
    Load("");
    Type("hello");
    e.SetCaret(0); // a caret move ends the step
    Type("> ");
    EXPECT_EQ(Text(), "> hello");
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(Text(), "hello");
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(e.CanUndo());
    ASSERT_TRUE(e.Redo());
    ASSERT_TRUE(e.Redo());
    EXPECT_EQ(Text(), "> hello");
    EXPECT_FALSE(e.CanRedo());
}

TEST_F(Editing, ReplaceSelectionIsOneStepAndUndoRestoresAndSelects) {
    Load("alpha beta gamma");
    e.SetSelection(6, 10);
    e.ReplaceSelection("BETA\r\nBETA", true);
    EXPECT_EQ(Text(), "alpha BETA\r\nBETA gamma");
    EXPECT_EQ(e.Caret(), 16);
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(Text(), "alpha beta gamma");
    EXPECT_EQ(e.SelStart(), 6);
    EXPECT_EQ(e.SelEnd(), 10);
    EXPECT_FALSE(e.CanUndo()) << "delete and insert were one step";
}

TEST_F(Editing, NonUndoableReplaceClearsTheHistory) {
    Load("abc");
    e.SetCaret(3);
    Type("d");
    e.ReplaceSelection("e", false);
    EXPECT_EQ(Text(), "abcde");
    EXPECT_FALSE(e.CanUndo());
}

TEST_F(Editing, BackspaceAndDeleteCoalesceAndTreatCrLfAsOne) {
    Load("one\r\ntwo");
    e.SetCaret(5); // start of "two"
    e.Backspace();
    EXPECT_EQ(Text(), "onetwo");
    e.Backspace();
    e.Backspace();
    EXPECT_EQ(Text(), "otwo");
    e.DeleteForward();
    e.DeleteForward();
    EXPECT_EQ(Text(), "oo");
    ASSERT_TRUE(e.Undo()); // the two forward deletes
    EXPECT_EQ(Text(), "otwo");
    ASSERT_TRUE(e.Undo()); // the three backspaces
    EXPECT_EQ(Text(), "one\r\ntwo");
    EXPECT_FALSE(e.CanUndo());
}

TEST_F(Editing, SelectionNeverSplitsCrLf) {
    Load("a\r\nb");
    e.SetCaret(2); // between CR and LF
    EXPECT_EQ(e.Caret(), 1);
    EXPECT_EQ(e.NextCharPos(1), 3);
    EXPECT_EQ(e.PrevCharPos(3), 1);
}

TEST_F(Editing, NewLineCopiesIndentationWhenAutoIndentIsOn) {
    struct Case {
        bool autoIndent;
        const char* expected;
    } cases[] = {{true, "\t  if x\r\n\t  "}, {false, "\t  if x\r\n"}};
    for (const Case& c : cases) {
        Load("\t  if x");
        e.autoIndent = c.autoIndent;
        e.SetCaret(e.Length());
        e.NewLine();
        EXPECT_EQ(Text(), c.expected);
        EXPECT_EQ(e.Caret(), e.Length());
    }
}

TEST_F(Editing, OverwriteReplacesCharactersButNotTheLineBreak) {
    Load("ab\r\ncd");
    e.overwrite = true;
    e.SetCaret(1);
    Type("XYZ");
    EXPECT_EQ(Text(), "aXYZ\r\ncd");
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(Text(), "aX\r\ncd") << "the typed run after the line end was one step";
}

TEST_F(Editing, TabAndShiftTabOnASelectionIndentEachLine) {
    Load("a\r\n  b\r\n\tc\r\nd");
    e.tabWidth = 4;
    e.SetSelection(0, e.Text().LineStart(3)); // three whole lines
    e.Tab(false);
    EXPECT_EQ(Text(), "\ta\r\n\t  b\r\n\t\tc\r\nd");
    EXPECT_EQ(e.SelStart(), 0);
    EXPECT_EQ(e.SelEnd(), e.Text().LineStart(3));
    e.Tab(true);
    EXPECT_EQ(Text(), "a\r\n  b\r\n\tc\r\nd");
    e.Tab(true);
    EXPECT_EQ(Text(), "a\r\nb\r\nc\r\nd");
    ASSERT_TRUE(e.Undo());
    ASSERT_TRUE(e.Undo());
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(Text(), "a\r\n  b\r\n\tc\r\nd");
}

TEST_F(Editing, TabWithExpandTabsFillsToTheNextStop) {
    Load("ab");
    e.expandTabs = true;
    e.tabWidth = 4;
    e.SetCaret(2);
    e.Tab(false);
    EXPECT_EQ(Text(), "ab  ");
}

TEST_F(Editing, WordPositions) {
    Load("  stdout.put( x );\r\nnext");
    e.Syntax().classes.Set('.', kClassWordJoin);
    struct Case {
        int32_t pos, startLeft, next, prev;
    } cases[] = {
        {12, 2, 14, 2},  // after "stdout.put": the joined name is one word
        {7, 2, 12, 2},   // inside it
        {14, 12, 16, 12}, // after "( " the word left is the "("
        {0, 0, 2, 0},
        {18, 17, 20, 16}, // at the line end: next goes over the break
    };
    for (const Case& c : cases) {
        EXPECT_EQ(e.WordStartLeft(c.pos), c.startLeft) << c.pos;
        EXPECT_EQ(e.NextWordPos(c.pos), c.next) << c.pos;
        EXPECT_EQ(e.PrevWordPos(c.pos), c.prev) << c.pos;
    }
    EXPECT_EQ(e.WordAt(5), "stdout.put");
    EXPECT_EQ(e.WordAt(12), "stdout.put") << "just after the word";
    EXPECT_EQ(e.WordAt(13), "");
}

TEST_F(Editing, HomeTogglesBetweenFirstNonBlankAndLineStart) {
    Load("x\r\n    indented");
    const int32_t ls = e.Text().LineStart(1);
    EXPECT_EQ(e.HomeTarget(ls + 8), ls + 4);
    EXPECT_EQ(e.HomeTarget(ls + 4), ls);
    EXPECT_EQ(e.HomeTarget(ls), ls + 4);
}

TEST_F(Editing, ModifiedFollowsTheSavePoint) {
    Load("text");
    EXPECT_FALSE(e.Modified());
    e.SetCaret(4);
    Type("!");
    EXPECT_TRUE(e.Modified());
    e.Undo();
    EXPECT_FALSE(e.Modified()) << "back at the loaded text";
    e.Redo();
    e.SetModified(false); // saved
    Type("?");
    EXPECT_TRUE(e.Modified());
    e.Undo();
    EXPECT_FALSE(e.Modified()) << "typing after the save point was not merged into it";
    e.Undo();
    EXPECT_TRUE(e.Modified());
}

TEST_F(Editing, BookmarksAndBackgroundsFollowLineEdits) {
    Load("a\r\nb\r\nc\r\nd");
    e.SetMarker(2, kMarkerBookmark);
    e.SetBackground(3, kBackgroundErrorLine);
    e.SetCaret(0);
    e.ReplaceSelection("new\r\n", true); // a line in front pushes everything down
    EXPECT_EQ(e.Marker(3), kMarkerBookmark);
    EXPECT_EQ(e.NextMarker(-1, kMarkerBookmark), 3);
    EXPECT_EQ(e.Marks().Background(4), kBackgroundErrorLine);
    e.SetSelection(e.Text().LineStart(1), e.Text().LineStart(2)); // delete line "a"
    e.ReplaceSelection("", true);
    EXPECT_EQ(e.NextMarker(-1, kMarkerBookmark), 2);
    // Editing the error line removes its mark.
    e.SetCaret(e.Text().LineStart(3));
    e.TypeChar('x');
    EXPECT_EQ(e.Marks().Background(3), kBackgroundNone);
    // Deleting the bookmarked line removes the bookmark.
    e.SetSelection(e.Text().LineStart(2), e.Text().LineStart(3));
    e.ReplaceSelection("", true);
    EXPECT_EQ(e.NextMarker(-1, kMarkerBookmark), -1);
}

TEST_F(Editing, CommentStatesFollowEditsAboveThem) {
    Load("a\r\nb\r\nc\r\nd");
    e.Syntax().blockOpen = "/*";
    e.Syntax().blockClose = "*/";
    e.SyntaxChanged();
    EXPECT_FALSE(e.CommentOpenAt(3));
    e.SetCaret(1);
    e.ReplaceSelection("/*", true);
    EXPECT_TRUE(e.CommentOpenAt(1));
    EXPECT_TRUE(e.CommentOpenAt(3));
    e.SetCaret(e.Text().LineStart(2));
    e.ReplaceSelection("*/", true);
    EXPECT_TRUE(e.CommentOpenAt(2));
    EXPECT_FALSE(e.CommentOpenAt(3));
    e.Undo();
    EXPECT_TRUE(e.CommentOpenAt(3));
    e.Undo();
    EXPECT_FALSE(e.CommentOpenAt(3));
}

// Comment states asked for far down first (a jump to the end of a file just opened) are worked
// out in one pass over many lines: each line gets the state a line-by-line reading gives,
// wherever the gap of the text stands, in quotes, line comments, closings and reopenings.
TEST_F(Editing, CommentStatesAskedFromTheEndFirst) {
    const char* pieces[] = {
        "plain line\r\n",
        "x := \"/*\"; // in a string\r\n",
        "y := 1; // a /* in a line comment\r\n",
        "/* opened here\r\n",
        "  still inside \"*/ and out\r\n",
        "z /* one */ w /* two\r\n",
        "  */ \"/*\" after a closing, // no reopening\r\n",
        "a */ b /* reopened at once */ c /* open again\n",
        "lone LF line */ d\n",
        "quote ' /* opened after a quote\r\n",
        "*/\r\n",
        "\r\n",
    };
    std::string text;
    for (int round = 0; round < 12; ++round)
        for (size_t k = 0; k < std::size(pieces); ++k) text += pieces[(k * 7 + size_t(round)) % std::size(pieces)];
    text += "last line";
    for (int gapAt : {-1, 0, 1, 2, 5, 17, 200, 401, 3000}) {
        SCOPED_TRACE(gapAt);
        EditorCore ed;
        ed.SetText(text);
        ed.Syntax().blockOpen = "/*";
        ed.Syntax().blockClose = "*/";
        ed.Syntax().classes.Set('/', kClassDoubledComment);
        ed.SyntaxChanged();
        if (gapAt >= 0) {
            // The gap of the text moves there (inside a line or at a line start).
            const int32_t at = std::min<int32_t>(gapAt, ed.Length());
            ed.ReplaceRange(at, 0, "q", false);
            ed.ReplaceRange(at, 1, "", false);
        }
        const int32_t last = ed.LineCount() - 1;
        const bool atEnd = ed.CommentOpenAt(last);
        bool state = false;
        for (int32_t l = 0; l <= last; ++l) {
            ASSERT_EQ(ed.CommentOpenAt(l), state) << "line " << l;
            const std::string t = ed.Text().LineText(l);
            state = ScanCommentState(ed.Syntax(), ed.StateCharacters(), t.data(), int32_t(t.size()), state);
        }
        EXPECT_EQ(atEnd, ed.CommentOpenAt(last));
    }
}

// Deleting what stands between a CR and an LF joins them into one break; the caret must not
// be left inside it.
TEST_F(Editing, DeletingBetweenCrAndLfLeavesTheCaretBeforeTheBreak) {
    struct Case {
        const char* name;
        const char* text;
        int32_t caret;
        void (EditorCore::*command)();
    } cases[] = {
        {"backspace", "a\r \nb", 3, &EditorCore::Backspace},
        {"delete", "a\r \nb", 2, &EditorCore::DeleteForward},
        {"delete word left", "a\r  \nb", 4, &EditorCore::DeleteWordLeft},
        {"delete word right", "a\r  \nb", 2, &EditorCore::DeleteWordRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        e.SetCaret(c.caret);
        (e.*c.command)();
        EXPECT_EQ(Text(), "a\r\nb");
        EXPECT_EQ(e.Caret(), 1);
        EXPECT_EQ(e.Anchor(), 1);
    }
}

// Whole lines put in or taken out at the start of a line inside an open comment, with the
// states already worked out: every line keeps the state a fresh editor finds for the text.
TEST_F(Editing, CommentStatesAfterWholeLinesAtALineStart) {
    struct Case {
        const char* name;
        const char* text;
        int line;             // the edit is at this line's start
        int removeLines;      // whole lines taken out from there
        const char* insert;   // then put in
    } cases[] = {
        {"line break at the start of the last line", "/*\r\n", 1, 0, "\r\n"},
        {"lines put in under the opening", "/*\r\nx\r\ny", 1, 0, "a\r\nb\r\n"},
        {"line taken out under the opening", "/*\r\nx\r\ny\r\nz", 1, 1, ""},
        {"lines taken out up to the last", "/*\r\nx\r\ny\r\n", 1, 2, ""},
        {"closing line taken out", "/*\r\n*/\r\nx\r\ny", 1, 1, ""},
        {"closing line put in", "/*\r\nx\r\ny", 2, 0, "*/\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto withComments = [](EditorCore& ed) {
            ed.Syntax().blockOpen = "/*";
            ed.Syntax().blockClose = "*/";
            ed.SyntaxChanged();
        };
        EditorCore ed;
        ed.SetText(c.text);
        withComments(ed);
        for (int l = 0; l < ed.LineCount(); ++l) ed.CommentOpenAt(l);
        const int32_t at = ed.Text().LineStart(c.line);
        ed.ReplaceRange(at, ed.Text().LineStart(c.line + c.removeLines) - at, "", true);
        ed.ReplaceRange(at, 0, c.insert, true);
        for (int pass = 0; pass < 2; ++pass) {
            EditorCore fresh;
            fresh.SetText(ed.Text().All());
            withComments(fresh);
            for (int l = 0; l < ed.LineCount(); ++l)
                EXPECT_EQ(ed.CommentOpenAt(l), fresh.CommentOpenAt(l)) << "line " << l << " pass " << pass;
            // The same again after undoing and redoing the edit.
            while (ed.Undo()) {}
            for (int l = 0; l < ed.LineCount(); ++l) ed.CommentOpenAt(l);
            while (ed.Redo()) {}
        }
    }
}

} // namespace
} // namespace tesk::code_editor
