// An undoable edit whose undo record cannot be stored, through the window's messages and keys:
// the control changes nothing and tells its parent EN_ERRSPACE, once. The control's test-only
// undo limit stands in for memory running out.
#include "tests/code_editor/editor_window_fixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "controls/code_editor/editor_test_hooks.h"

namespace tesk::test {
namespace {

constexpr int kEditorId = 4321;

class EditorRefusedEdit : public EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        // The fixture creates the control without an ID. A known nonzero one lets the tests check
        // the low word of each WM_COMMAND as well as its notification code.
        SetWindowLongPtrA(Editor(), GWLP_ID, kEditorId);
    }
    // The limit stays in force until the next call. The tests pass -1 to give the control room
    // again.
    void LimitUndo(LONG bytes) {
        SendMessageA(Editor(), code_editor::kEditorTestLimitUndo, 0, bytes);
    }
};

// A failed ASSERT here leaves this helper but not its caller, so the test goes on and then fails
// on the text it expects.
void PutOnClipboard(HWND owner, const char* text) {
    // CF_TEXT data ends at a zero byte, so the terminator is copied too.
    const size_t n = std::strlen(text) + 1;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, n);
    ASSERT_NE(mem, nullptr);
    std::memcpy(GlobalLock(mem), text, n);
    GlobalUnlock(mem);
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    // Once SetClipboardData succeeds the system owns the block, so it is freed here on failure
    // alone.
    if (!SetClipboardData(CF_TEXT, mem)) GlobalFree(mem);
    CloseClipboard();
}

// A selection stream-in of "new"; the error it reports.
DWORD StreamNewOverSelection(HWND editor) {
    StringStream s;
    s.data = "new";
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&s), 0, StreamFromString};
    SendMessageA(editor, EM_STREAMIN, SF_TEXT | SFF_SELECTION, reinterpret_cast<LPARAM>(&es));
    return es.dwError;
}

// Each case runs twice from the same text and selection. The first run is refused and must leave
// text, selection, modified flag and undo list as they were. The second has room and must give the
// expected text, which shows that the first failed for lack of room and not because the edit does
// nothing.
TEST_F(EditorRefusedEdit, EveryUndoableEditPathRefusesAlikeAndTellsTheParentOnce) {
    const char words[] = "one two three\r\n";
    const char lines[] = "    a\r\n    b\r\n    c\r\n";
    struct Case {
        const char* name;
        const char* text;
        // In words, 4 to 7 is "two"; in lines, 0 to 21 is all three lines of 7 characters. Some
        // cases give start above end to select backwards, so the check below compares the smaller
        // and larger of the two.
        LONG start, end;
        std::function<void()> edit;
        const char* after; // with room
    } cases[] = {
        {"EM_REPLACESEL", words, 4, 7, [&] { EditorReplaceSelection(Editor(), "new", true); },
         "one new three\r\n"},
        {"typing", words, 4, 7, [&] { Type("x"); }, "one x three\r\n"},
        {"Enter", words, 4, 7, [&] { Key(VK_RETURN); }, "one \r\n three\r\n"},
        {"Backspace", words, 7, 4, [&] { Key(VK_BACK); }, "one  three\r\n"},
        {"Delete", words, 4, 7, [&] { Key(VK_DELETE); }, "one  three\r\n"},
        {"WM_CLEAR", words, 4, 7, [&] { EditorClear(Editor()); }, "one  three\r\n"},
        {"WM_CUT", words, 4, 7, [&] { EditorCut(Editor()); }, "one  three\r\n"},
        {"WM_PASTE", words, 4, 7,
         [&] {
             PutOnClipboard(Editor(), "new");
             EditorPaste(Editor());
         },
         "one new three\r\n"},
        {"selection stream-in", words, 4, 7, [&] { StreamNewOverSelection(Editor()); },
         "one new three\r\n"},
        {"Tab over lines", lines, 0, 21, [&] { Key(VK_TAB); }, "\t    a\r\n\t    b\r\n\t    c\r\n"},
        {"Shift+Tab over lines", lines, 21, 0, [&] { Key(VK_TAB, true); }, "a\r\nb\r\nc\r\n"},
    };
    const WPARAM errSpace = MAKEWPARAM(kEditorId, EN_ERRSPACE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        EditorSetSelection(Editor(), c.start, c.end);
        LimitUndo(2); // each edit here needs more
        // Load clears notes but not commands, so anything recorded before the edit is dropped
        // here. Comparing the whole vector afterwards then proves exactly one message.
        commands.clear();
        c.edit();
        EXPECT_EQ(Text(), c.text);
        const CHARRANGE r = EditorGetSelection(Editor());
        EXPECT_EQ(r.cpMin, std::min(c.start, c.end));
        EXPECT_EQ(r.cpMax, std::max(c.start, c.end));
        EXPECT_FALSE(EditorIsModified(Editor()));
        EXPECT_FALSE(EditorCanUndo(Editor()));
        EXPECT_EQ(commands, std::vector<WPARAM>{errSpace});

        LimitUndo(-1);
        EditorSetSelection(Editor(), c.start, c.end);
        commands.clear();
        c.edit();
        EXPECT_EQ(Text(), c.after);
        EXPECT_TRUE(EditorIsModified(Editor()));
        EXPECT_TRUE(commands.empty());
        EditorUndo(Editor());
        EXPECT_EQ(Text(), c.text);
    }
}

TEST_F(EditorRefusedEdit, EachRefusalIsToldAndTheStreamReportsIt) {
    Load("one two three");
    LimitUndo(2);
    // Both edits below are refused, so this selection of "one two" survives them. The replace
    // without undo further down still relies on it: "1" in place of 0 to 7 gives "1 three".
    EditorSetSelection(Editor(), 0, 7);
    EditorReplaceSelection(Editor(), "1", true);
    EXPECT_EQ(StreamNewOverSelection(Editor()), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(commands, std::vector<WPARAM>(2, MAKEWPARAM(kEditorId, EN_ERRSPACE)));

    // A replace that is not undoable keeps no record and needs no room.
    commands.clear();
    EditorReplaceSelection(Editor(), "1", false);
    EXPECT_EQ(Text(), "1 three");
    EXPECT_TRUE(commands.empty());
    EditorSetSelection(Editor(), 0, 1);
    LimitUndo(-1);
    EXPECT_EQ(StreamNewOverSelection(Editor()), 0u);
    EXPECT_EQ(Text(), "new three");
}

} // namespace
} // namespace tesk::test
