// Edits whose undo record cannot be stored are refused whole, through the OS-free editor core.
// The undo log's byte limit stands in for memory running out.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/code_editor/editor_core.h"

namespace tesk::code_editor {
namespace {

struct RefusedCase {
    const char* name;
    const char* text;
    int32_t anchor, caret;
    std::function<void(EditorCore&)> edit;
    const char* after; // the text once the edit has room
};

const char kWords[] = "one two three\r\n";
const char kLines[] = "    a\r\n    b\r\n    c\r\n";

const RefusedCase kCases[] = {
    {"replace the selection", kWords, 7, 4, [](EditorCore& e) { e.ReplaceSelection("new"); },
     "one new three\r\n"},
    {"type over the selection", kWords, 7, 4, [](EditorCore& e) { e.TypeChar('x'); },
     "one x three\r\n"},
    {"new line over the selection", kWords, 7, 4, [](EditorCore& e) { e.NewLine(); },
     "one \r\n three\r\n"},
    {"backspace on the selection", kWords, 7, 4, [](EditorCore& e) { e.Backspace(); },
     "one  three\r\n"},
    {"delete on the selection", kWords, 4, 7, [](EditorCore& e) { e.DeleteForward(); },
     "one  three\r\n"},
    {"word delete on the selection", kWords, 4, 7, [](EditorCore& e) { e.DeleteWordLeft(); },
     "one  three\r\n"},
    // Each line's record alone would fit: all three lines are indented or none.
    {"tab over three lines", kLines, 0, 21, [](EditorCore& e) { e.Tab(false); },
     "\t    a\r\n\t    b\r\n\t    c\r\n"},
    {"outdent three lines", kLines, 21, 0, [](EditorCore& e) { e.Tab(true); }, "a\r\nb\r\nc\r\n"},
};

TEST(RefusedEdit, LeavesTextSelectionAndModifiedFlagAndIsCountedOnce) {
    for (const RefusedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EditorCore e;
        e.SetText(c.text);
        e.SetSelection(c.anchor, c.caret);
        e.LimitUndoBytes(2); // every edit here needs more
        c.edit(e);
        EXPECT_EQ(e.Text().All(), c.text);
        EXPECT_EQ(e.Anchor(), c.anchor);
        EXPECT_EQ(e.Caret(), c.caret);
        EXPECT_FALSE(e.Modified());
        EXPECT_FALSE(e.CanUndo());
        EXPECT_EQ(e.LineCount(), e.Text().LineFromPosition(e.Length()) + 1);
        EXPECT_EQ(e.TakeRefusedEdits(), 1);
        EXPECT_EQ(e.TakeRefusedEdits(), 0);

        // With room, the same edit goes through and undoes to the start.
        e.LimitUndoBytes(-1);
        c.edit(e);
        EXPECT_EQ(e.Text().All(), c.after);
        EXPECT_TRUE(e.Modified());
        EXPECT_EQ(e.TakeRefusedEdits(), 0);
        ASSERT_TRUE(e.Undo());
        EXPECT_EQ(e.Text().All(), c.text);
        EXPECT_FALSE(e.Modified());
    }
}

TEST(RefusedEdit, KeepsTheHistoryAndLeavesNoStepOpen) {
    EditorCore e;
    e.SetText("one two three");
    e.SetSelection(0, 3);
    ASSERT_TRUE(e.ReplaceSelection("1")); // 4 bytes of undo text
    ASSERT_TRUE(e.Undo());
    ASSERT_TRUE(e.CanRedo());

    e.LimitUndoBytes(8);
    e.SetSelection(4, 13);
    EXPECT_FALSE(e.ReplaceSelection("2"));
    EXPECT_FALSE(e.ReplaceRange(0, 13, "", true));
    EXPECT_EQ(e.TakeRefusedEdits(), 2);
    EXPECT_EQ(e.Text().All(), "one two three");
    ASSERT_TRUE(e.Redo());
    EXPECT_EQ(e.Text().All(), "1 two three");
    ASSERT_TRUE(e.Undo());

    // The redo step goes with the next record, so the room is counted without it.
    e.SetSelection(4, 7);
    EXPECT_TRUE(e.ReplaceSelection("22")); // 5 bytes: 9 with the redo step's
    EXPECT_EQ(e.Text().All(), "one 22 three");
    EXPECT_FALSE(e.CanRedo());

    // Later edits are steps of their own: nothing of a refused one is left open.
    e.SetSelection(0, 3);
    e.LimitUndoBytes(2);
    EXPECT_FALSE(e.ReplaceSelection("xyz"));
    EXPECT_EQ(e.TakeRefusedEdits(), 1);
    e.LimitUndoBytes(-1);
    e.SetCaret(3);
    e.TypeChar('A');
    e.SetCaret(0);
    e.TypeChar('B');
    EXPECT_EQ(e.Text().All(), "BoneA 22 three");
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.Text().All(), "oneA 22 three");
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.Text().All(), "one 22 three");
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.Text().All(), "one two three");
    EXPECT_FALSE(e.CanUndo());

    // A replace that is not undoable needs no record.
    e.LimitUndoBytes(0);
    EXPECT_TRUE(e.ReplaceRange(0, 3, "1", false));
    EXPECT_EQ(e.Text().All(), "1 two three");
    EXPECT_EQ(e.TakeRefusedEdits(), 0);
}

TEST(RefusedEdit, TypingUpToTheLimitMergesAndThenStops) {
    EditorCore e;
    e.SetText("");
    e.LimitUndoBytes(3);
    for (char c : std::string("abcde")) e.TypeChar(c);
    EXPECT_EQ(e.Text().All(), "abc");
    EXPECT_EQ(e.Caret(), 3);
    EXPECT_EQ(e.TakeRefusedEdits(), 2);
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.Text().All(), "");
    EXPECT_FALSE(e.CanUndo());
}

} // namespace
} // namespace tesk::code_editor
