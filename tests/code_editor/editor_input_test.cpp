// Keyboard and mouse as the user drives them.
#include <algorithm>

#include "tests/code_editor/editor_window_fixture.h"

namespace tesk::test {
namespace {

using EditorInput = EditorWindowTest;

// Gives the upper end of the selection, which is the caret position as long as nothing is selected
// or the selection was extended forwards.
int Caret(HWND editor) { return EditorGetSelection(editor).cpMax; }

TEST_F(EditorInput, CaretKeys) {
    Load("first line\r\n    second word\r\nend");
    SetFocus(Editor());
    EditorSetSelection(Editor(), 0, 0);
    struct Step {
        UINT vk;
        bool shift, ctrl;
        // Expected state after the key; equal values mean an empty selection.
        int caret, anchor;
    } steps[] = {
        {VK_END, false, false, 10, 10},
        {VK_RIGHT, false, false, 12, 12},  // over the CR LF at once
        {VK_END, false, false, 27, 27},
        {VK_HOME, false, false, 16, 16},   // first non-blank
        {VK_HOME, false, false, 12, 12},   // then the line start
        {VK_HOME, false, false, 16, 16},
        {VK_RIGHT, false, true, 23, 23},   // Ctrl+Right: over "second" and the blank
        {VK_LEFT, true, true, 16, 23},     // Ctrl+Shift+Left selects "second "
        {VK_LEFT, false, false, 16, 16},   // Left ends the selection at its start
        {VK_UP, false, false, 4, 4},
        {VK_DOWN, false, false, 16, 16},
        {VK_DOWN, true, false, 32, 16},    // "end" is short: to its end
        {VK_HOME, false, true, 0, 0},
        {VK_END, true, true, 32, 0},
        {VK_LEFT, false, false, 0, 0},
    };
    for (const Step& s : steps) {
        Key(s.vk, s.shift, s.ctrl);
        CHARRANGE r = EditorGetSelection(Editor());
        // The range comes back ordered, so it can't tell which end is the caret. Caret 16 with
        // anchor 23 reads as 16 to 23, and the direction shows only in where the next key goes.
        EXPECT_EQ(std::min(s.caret, s.anchor), r.cpMin) << "key " << s.vk;
        EXPECT_EQ(std::max(s.caret, s.anchor), r.cpMax) << "key " << s.vk;
    }
}

TEST_F(EditorInput, EditingKeys) {
    Load("");
    SendMessageA(Editor(), kEditorSetAutoIndent, 0, 1);
    SetFocus(Editor());
    // The new line takes over the leading tab of the line above, which is why "then" ends up
    // behind a tab that was not typed.
    Type("\tif x\nthen");
    EXPECT_EQ(Text(), "\tif x\r\n\tthen");
    // The first Backspace takes the "n", so the word left for Ctrl+Backspace is "the"; the indent
    // in front of it must survive.
    Key(VK_BACK);
    Key(VK_BACK, false, true); // Ctrl+Backspace: the word
    EXPECT_EQ(Text(), "\tif x\r\n\t");
    Key(VK_HOME, false, true);
    Key(VK_DELETE);
    EXPECT_EQ(Text(), "if x\r\n\t");
    Key(VK_END, true, true);
    Key(VK_TAB); // a selection over two lines: indent both
    EXPECT_EQ(Text(), "\tif x\r\n\t\t");
    // Works only if indenting kept both lines selected.
    Key(VK_TAB, true);
    EXPECT_EQ(Text(), "if x\r\n\t");
    // One undo step covers both lines of the block change.
    Key('Z', false, true);
    EXPECT_EQ(Text(), "\tif x\r\n\t\t");
    Key('Y', false, true);
    EXPECT_EQ(Text(), "if x\r\n\t");
    Key('A', false, true);
    EXPECT_EQ(EditorSelectedText(Editor()), "if x\r\n\t");
}

TEST_F(EditorInput, ExpandTabs) {
    Load("ab");
    SendMessageA(Editor(), kEditorSetTabs, 4, 1);
    SetFocus(Editor());
    Key(VK_END);
    // The caret stands at column 2 and the tab width is 4, so two blanks reach the next stop.
    Key(VK_TAB);
    EXPECT_EQ(Text(), "ab  ");
    SendMessageA(Editor(), kEditorSetTabs, 4, 0);
    Key(VK_TAB);
    EXPECT_EQ(Text(), "ab  \t");
}

TEST_F(EditorInput, MouseClickShiftClickAndDoubleClick) {
    Load("alpha beta gamma\r\nsecond line");
    // Taken before the first click. The small offsets added below put each click inside the
    // character's cell instead of on its corner.
    POINT b = PointOf(6), g = PointOf(13), s = PointOf(20);
    Click(b.x + 1, b.y + 2);
    EXPECT_EQ(Caret(Editor()), 6);
    Click(g.x + 1, g.y + 2, true);
    EXPECT_EQ(EditorSelectedText(Editor()), "beta ga");
    // Offset 20 is the "c" in "second", which starts at 18; a double click inside the word takes
    // the whole word.
    Click(s.x + 1, s.y + 2, false, true);
    EXPECT_EQ(EditorSelectedText(Editor()), "second");
    EXPECT_EQ(GetFocus(), TextArea());
}

TEST_F(EditorInput, DragSelectsAndTheLineMarginSelectsLines) {
    Load("one\r\ntwo\r\nthree");
    HWND t = TextArea();
    POINT a = PointOf(1), b = PointOf(6);
    // The button messages are sent one by one because the move has to arrive between press and
    // release.
    SendMessageA(t, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x + 1, a.y + 2));
    SendMessageA(t, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x + 1, b.y + 2));
    SendMessageA(t, WM_LBUTTONUP, 0, MAKELPARAM(b.x + 1, b.y + 2));
    EXPECT_EQ(EditorSelectedText(Editor()), "ne\r\nt");
    EditorShowLineNumbers(Editor(), true);
    // Asked for after the line numbers are switched on, since they shift the text; only y is used,
    // and x = 2 lies in the margin.
    POINT l = PointOf(5);
    Click(2, l.y + 2);
    EXPECT_EQ(EditorSelectedText(Editor()), "two\r\n");
}

TEST_F(EditorInput, DraggingBelowTheTextScrollsAndExtends) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\r\n";
    Load(text);
    HWND t = TextArea();
    RECT rc;
    GetClientRect(t, &rc);
    POINT below{rc.right / 2, rc.bottom + 60};
    POINT screen = below;
    ClientToScreen(t, &screen);
    // The real pointer is moved as well as the message coordinates, and the test is skipped where
    // the session doesn't allow that.
    if (!SetCursorPos(screen.x, screen.y)) GTEST_SKIP() << "no pointer to move";
    const POINT a = PointOf(2);
    SendMessageA(t, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y + 2));
    SendMessageA(t, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(below.x, below.y));
    // No further mouse moves are sent. Pumping for 600 ms lets queued messages, timers among them,
    // reach the control while the button still counts as down.
    const DWORD until = GetTickCount() + 600;
    while (GetTickCount() < until) {
        Pump();
        Sleep(10);
    }
    SendMessageA(t, WM_LBUTTONUP, 0, MAKELPARAM(below.x, below.y));
    EXPECT_GT(SendMessageA(Editor(), EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "the view followed the mouse";
    const CHARRANGE r = EditorGetSelection(Editor());
    EXPECT_EQ(r.cpMin, 2);
    // Client height divided by row height is the number of rows that fit: 320 pixels at 16 each
    // give 20. The selection must end beyond that line, in text that was out of view when the drag
    // began.
    EXPECT_GT(EditorLineFromChar(Editor(), r.cpMax), rc.bottom / (PointOf(EditorLineIndex(Editor(), 1)).y - PointOf(0).y));
}

TEST_F(EditorInput, WheelScrollsTheView) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\r\n";
    Load(text);
    SendMessageA(Editor(), kEditorSetWheelLines, 3, 0);
    const int before = int(SendMessageA(Editor(), EM_GETFIRSTVISIBLELINE, 0, 0));
    // The wheel distance is a signed value in the high word, negative for scrolling down. Two
    // notches at 3 lines each move the view by 6.
    SendMessageA(TextArea(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA * 2)), 0);
    EXPECT_EQ(SendMessageA(Editor(), EM_GETFIRSTVISIBLELINE, 0, 0), before + 6);
    // Page Down moves the caret and the view; the caret stays in view.
    SetFocus(Editor());
    Key(VK_NEXT);
    const int caretLine = EditorLineFromChar(Editor(), Caret(Editor()));
    const int top = int(SendMessageA(Editor(), EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_GT(caretLine, 6);
    EXPECT_GE(caretLine, top);
    Key(VK_END, false, true);
    // The text has 301 lines counting the empty last one, so this expects a view of fewer than
    // about 50 rows.
    EXPECT_GT(SendMessageA(Editor(), EM_GETFIRSTVISIBLELINE, 0, 0), 250);
}

TEST_F(EditorInput, ArrowsStepOverFoldedBlocks) {
    Load("procedure p;\r\nbegin p;\r\nend p;\r\nafter\r\n");
    const EditorBlockDefinition d{"procedure", "end", nullptr, nullptr, 3};
    EditorAddBlock(Editor(), d);
    EditorBlocksDefined(Editor());
    ASSERT_TRUE(EditorFold(Editor(), 0));
    SetFocus(Editor());
    EditorSetSelection(Editor(), 0, 0);
    Key(VK_DOWN);
    EXPECT_EQ(EditorLineFromChar(Editor(), Caret(Editor())), 3);
    Key(VK_UP);
    EXPECT_EQ(EditorLineFromChar(Editor(), Caret(Editor())), 0);
    // From the end of the folded line, Right must cross the whole hidden block, not just the line
    // break, and Left must come back the same way.
    Key(VK_END);
    Key(VK_RIGHT);
    EXPECT_EQ(EditorLineFromChar(Editor(), Caret(Editor())), 3);
    Key(VK_LEFT);
    EXPECT_EQ(EditorLineFromChar(Editor(), Caret(Editor())), 0);
}

} // namespace
} // namespace tesk::test
