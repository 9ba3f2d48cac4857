// Find and replace in the real main window: matches next to the selection, whole word and
// letter case on our control, the walk over free and hex documents to one "Search complete",
// Replace of the last match only, Replace All, the resets, and the modeless dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/message_loop.h"
#include "app/output_view.h"
#include "editor/documents.h"
#include "editor/find_dialog.h"
#include "editor/find_replace.h"
#include "platform/editor_control.h"
#include "platform/hex_control.h"
#include "project/document.h"
#include "resources/resource_ids.h"
#include "tests/support/main_window_driver.h"

namespace tesk {
namespace {

using test::MainWindowDriver;

class Find_ : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(d.Started());
        ResetFindModule();
        SetFindFlags(kFindFlagDown);
        SetFindScope(kScopeActiveFile);
    }
    Document* Open(const std::string& name, const std::string& text) {
        std::string path = dir.File(name);
        test::WriteFile(path, text);
        return OpenDocument(path);
    }
    HWND Editor() { return Documents().current ? EditorOf(*Documents().current) : nullptr; }
    CHARRANGE Sel() { return EditorGetSelection(Editor()); }
    std::string Output() { return OutputView() ? EditorGetText(OutputView()) : std::string(); }
    int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    void Click(HWND dialog, int id) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
        d.Pump();
    }
    std::string Text(HWND w) {
        char buf[300] = {};
        GetWindowTextA(w, buf, sizeof buf);
        return buf;
    }

    test::TempDir dir;
    MainWindowDriver d;
};

TEST_F(Find_, MatchesFromTheSelectionAsTheCommandsFindThem) {
    struct Case {
        const char* text;
        LONG selStart, selEnd;
        const char* find; // set before the command; the selection may replace it
        uint32_t flags;
        unsigned command;
        LONG expectStart, expectEnd;
    } cases[] = {
        // A match touching the selection is found both ways.
        {"abab", 2, 4, "", 0, IDM_EDIT_FIND_PREVIOUS, 0, 2},
        {"abab", 0, 2, "", 0, IDM_EDIT_FIND_NEXT, 2, 4},
        {"ab ab", 2, 2, "ab", 0, IDM_EDIT_FIND_PREVIOUS, 0, 2}, // empty selection: from the caret
        {"cat concat cat", 0, 3, "", kFindFlagWholeWord, IDM_EDIT_FIND_NEXT, 11, 14},
        {"cat concat cat", 0, 3, "", 0, IDM_EDIT_FIND_NEXT, 7, 10},
        {"Abc abc ABC", 0, 0, "abc", kFindFlagMatchCase, IDM_EDIT_FIND_NEXT, 4, 7},
        {"Abc abc ABC", 4, 7, "", 0, IDM_EDIT_FIND_NEXT, 8, 11},
        // Up from a selection at 0: nothing before it, the selection stays.
        {"ab ab", 0, 2, "", 0, IDM_EDIT_FIND_PREVIOUS, 0, 2},
    };
    int i = 0;
    for (const Case& c : cases) {
        ASSERT_NE(Open("case" + std::to_string(i++) + ".txt", c.text), nullptr);
        TheFindTexts().find = c.find;
        SetFindFlags(c.flags | kFindFlagDown);
        EditorSetSelection(Editor(), c.selStart, c.selEnd);
        d.Command(c.command);
        EXPECT_EQ(Sel().cpMin, c.expectStart) << c.text << " from " << c.selStart;
        EXPECT_EQ(Sel().cpMax, c.expectEnd) << c.text << " from " << c.selStart;
    }
    // The last case found nothing: the end is said once.
    EXPECT_EQ(Count(Output(), "Search complete\r\n"), 1);
}

TEST_F(Find_, OnlySelectionsUpTo255CharactersBecomeTheFindText) {
    std::string text = std::string(256, 'x') + " tail";
    ASSERT_NE(Open("long.txt", text), nullptr);
    TheFindTexts().find = "tail";
    EditorSetSelection(Editor(), 0, 256);
    d.Command(IDM_EDIT_FIND_NEXT);
    EXPECT_EQ(TheFindTexts().find, "tail");
    EXPECT_EQ(Sel().cpMin, 257);
    EditorSetSelection(Editor(), 0, 255);
    d.Command(IDM_EDIT_FIND_NEXT);
    EXPECT_EQ(TheFindTexts().find, std::string(255, 'x'));
}

TEST_F(Find_, AllFilesWalksOnceRoundToOneSearchComplete) {
    // The start file's only match lies before its caret; the hex file's bytes match too.
    Document* a = Open("a.hla", "needle first\r\nthen nothing");
    ASSERT_NE(Open("b.txt", "hay only"), nullptr);
    std::string bin = dir.File("c.bin");
    test::WriteFile(bin, std::string("\x01needle\x02", 8));
    Document* hex = OpenDocumentAsHex(bin);
    ASSERT_NE(hex, nullptr);
    ASSERT_TRUE(ActivateDocument(*a));
    SetFindScope(kScopeAllFiles);
    TheFindTexts().find = "needle";
    EditorSetSelection(Editor(), 20, 20);
    ResetFindState();

    d.Command(IDM_EDIT_FIND_NEXT);
    ASSERT_EQ(Documents().current, hex);
    HexRange r = HexGetSelection(EditorOf(*hex));
    EXPECT_EQ(r.start, 1);
    EXPECT_EQ(r.end, 7);
    d.Command(IDM_EDIT_FIND_NEXT);
    ASSERT_EQ(Documents().current, a); // back to the start file, its earlier part
    EXPECT_EQ(Sel().cpMin, 0);
    EXPECT_EQ(Sel().cpMax, 6);
    EXPECT_EQ(Count(Output(), "Search complete"), 0);
    d.Command(IDM_EDIT_FIND_NEXT);
    EXPECT_EQ(Count(Output(), "Search complete\r\n"), 1);
    // After the reset the search goes round again.
    d.Command(IDM_EDIT_FIND_NEXT);
    EXPECT_EQ(Documents().current, hex);
}

TEST_F(Find_, ReplaceGoesOnAfterWhatItInsertedAndTouchesOnlyTheLastMatch) {
    ASSERT_NE(Open("a.txt", "aaaa"), nullptr);
    TheFindTexts() = {"a", "b"};
    EditorSetSelection(Editor(), 0, 0);
    ASSERT_TRUE(FindNext());
    for (int i = 0; i < 4; ++i) ReplaceAndFindOn(true);
    EXPECT_EQ(EditorGetText(Editor()), "bbbb");

    ASSERT_NE(Open("b.txt", "x a y a"), nullptr);
    TheFindTexts() = {"a", "Q"};
    EditorSetSelection(Editor(), 0, 0);
    ASSERT_TRUE(FindNext());
    EditorSetSelection(Editor(), 0, 1); // the user selects "x": no match, not replaced
    ReplaceAndFindOn(true);
    EXPECT_EQ(EditorGetText(Editor()), "x a y a");
    EXPECT_EQ(Sel().cpMin, 2); // searched on from the selection instead
    ReplaceAndFindOn(true);
    EXPECT_EQ(EditorGetText(Editor()), "x Q y a");
    EXPECT_EQ(Sel().cpMin, 6);
    // Up: the search goes on before what was inserted.
    ReplaceAndFindOn(false);
    EXPECT_EQ(EditorGetText(Editor()), "x Q y Q");
    EXPECT_EQ(Sel().cpMax, Sel().cpMin); // nothing before it: "Search complete"
}

TEST_F(Find_, ReplaceAllCountsEachOldMatchOnceAndLeavesHexAlone) {
    Document* a = Open("a.hla", "a-a");
    ASSERT_NE(Open("b.txt", "cat a"), nullptr);
    std::string bin = dir.File("c.bin");
    test::WriteFile(bin, "a a");
    Document* hex = OpenDocumentAsHex(bin);
    ASSERT_NE(hex, nullptr);
    TheFindTexts() = {"a", "aa"};
    ASSERT_TRUE(ActivateDocument(*a));
    SetFindScope(kScopeActiveFile);
    EXPECT_EQ(ReplaceAll(), 2);
    EXPECT_EQ(EditorGetText(EditorOf(*a)), "aa-aa");
    SetFindScope(kScopeAllFiles);
    TheFindTexts() = {"A", "b"};
    SetFindFlags(kFindFlagDown | kFindFlagMatchCase);
    EXPECT_EQ(ReplaceAll(), 0);
    SetFindFlags(kFindFlagDown);
    EXPECT_EQ(ReplaceAll(), 6);
    EXPECT_EQ(EditorGetText(EditorOf(*a)), "bb-bb");
    EXPECT_EQ(EditorGetText(EditorOf(*Documents().items.begin()->get())), "bb-bb");
    EXPECT_NE(Output().find("\r\nReplaced :6\r\n"), std::string::npos);
    EXPECT_NE(Output().find("\r\nReplaced :0\r\n"), std::string::npos);
    std::string bytes(3, '\0');
    SendMessageA(EditorOf(*hex), WM_GETTEXT, 4, reinterpret_cast<LPARAM>(bytes.data()));
    EXPECT_EQ(bytes, "a a");
    // Each replace is undoable.
    HWND e = EditorOf(*a);
    EXPECT_TRUE(EditorCanUndo(e));
    TheFindTexts() = {"", "x"};
    EXPECT_EQ(ReplaceAll(), 0);
}

TEST_F(Find_, TheStateIsResetByTabChangesSaveAsAndClosingTheStart) {
    Document* a = Open("a.txt", "one");
    Document* b = Open("b.txt", "two");
    ResetFindState();
    EXPECT_EQ(TheFindState().start, b);
    d.Command(IDM_NEXT_TAB); // Ctrl+Tab
    EXPECT_EQ(TheFindState().start, a);
    TheFindState().wrapped = true;
    FileDialogResult as;
    as.accepted = true;
    as.paths = {dir.File("c.txt")};
    d.Dialogs().save.answers.push_back(as);
    d.Command(IDM_FILE_SAVE_AS);
    EXPECT_FALSE(TheFindState().wrapped);
    EXPECT_EQ(TheFindState().start, a);
    d.Command(IDM_FILE_CLOSE);
    EXPECT_NE(TheFindState().start, a);
    EXPECT_EQ(Documents().current, b);
}

TEST_F(Find_, TheDialogModesStatesAndRouting) {
    // No document and no project: greyed, as Find Next, Find Previous and Replace are.
    for (unsigned id : {IDM_EDIT_FIND, IDM_EDIT_FIND_NEXT, IDM_EDIT_FIND_PREVIOUS, IDM_EDIT_REPLACE})
        EXPECT_FALSE(d.MenuItem(id).enabled) << id;

    ASSERT_NE(Open("a.txt", "word and word"), nullptr);
    EXPECT_TRUE(d.MenuItem(IDM_EDIT_FIND).enabled);
    EditorSetSelection(Editor(), 0, 4);
    d.Command(IDM_EDIT_FIND);
    HWND dlg = FindDialogWindow();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(RegisteredModeless(ModelessSlot::FindReplace), dlg);
    EXPECT_EQ(Text(dlg), "Find ...");
    EXPECT_EQ(Text(GetDlgItem(dlg, IDC_FIND_TEXT)), "word");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_FIND_REPLACE_TEXT)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_FIND_REPLACE_ALL)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));

    const char* labels[] = {"All Files", "In Project", "Active Job", "Active File"};
    for (const char* l : labels) {
        Click(dlg, IDC_FIND_SCOPE);
        EXPECT_EQ(Text(GetDlgItem(dlg, IDC_FIND_SCOPE)), l);
    }
    // Enter in the field is Find.
    d.Key(VK_RETURN, 0, GetDlgItem(dlg, IDC_FIND_TEXT));
    EXPECT_EQ(Sel().cpMin, 9);
    // Typing a text stores it and resets the state.
    TheFindState().wrapped = true;
    SetDlgItemTextA(dlg, IDC_FIND_TEXT, "and");
    d.Pump();
    EXPECT_EQ(TheFindTexts().find, "and");
    EXPECT_FALSE(TheFindState().wrapped);
    Click(dlg, IDC_FIND_UP);
    EXPECT_EQ(FindFlagsInForce() & kFindFlagDown, 0u);
    Click(dlg, IDC_FIND_DOWN);

    // The first Replace only switches modes.
    Click(dlg, IDC_FIND_REPLACE);
    EXPECT_EQ(Text(dlg), "Replace ...");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_FIND_REPLACE_TEXT)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_FIND_REPLACE_ALL)));
    EXPECT_EQ(EditorGetText(Editor()), "word and word");

    // The buttons follow the current document.
    d.Command(IDM_FILE_CLOSE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_FIND_REPLACE_ALL)));
    ASSERT_NE(Open("b.txt", "b"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));

    // Esc closes it and clears the slot; Replace opens it in replace mode at once.
    d.Key(VK_ESCAPE, 0, GetDlgItem(dlg, IDC_FIND_TEXT));
    EXPECT_EQ(FindDialogWindow(), nullptr);
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_EQ(RegisteredModeless(ModelessSlot::FindReplace), nullptr);
    d.Command(IDM_EDIT_REPLACE);
    ASSERT_NE(FindDialogWindow(), nullptr);
    EXPECT_EQ(Text(FindDialogWindow()), "Replace ...");
    EXPECT_EQ(Text(GetDlgItem(FindDialogWindow(), IDC_FIND_TEXT)), "and"); // the texts outlive it
    d.Screenshot("find_dialog");
}

TEST_F(Find_, CtrlFOnASelectionThenF3ToSearchComplete) {
    ASSERT_NE(Open("a.hla", "x := y; x := z;"), nullptr);
    EditorSetSelection(Editor(), 0, 1);
    d.Key('F', MOD_CONTROL, Editor());
    ASSERT_NE(FindDialogWindow(), nullptr);
    EXPECT_EQ(TheFindTexts().find, "x");
    d.Key(VK_F3, 0, Editor());
    EXPECT_EQ(Sel().cpMin, 8);
    d.Key(VK_F3, 0, Editor());
    EXPECT_EQ(Count(Output(), "Search complete\r\n"), 1);
    d.Key(VK_F3, MOD_CONTROL, Editor());
    EXPECT_EQ(Sel().cpMin, 0);
}

TEST_F(Find_, FindAllListsEveryMatchWithItsPlace) {
    Document* a = Open("a.txt", "one\r\n two one");
    ASSERT_NE(a, nullptr);
    TheFindTexts().find = "one";
    EditorSetSelection(Editor(), 5, 5);
    EXPECT_EQ(FindAll(), 2);
    EXPECT_NE(Output().find("Found in file \"" + a->fullPath + "\" at line 1 [1]: one\r\n"), std::string::npos);
    EXPECT_NE(Output().find("Found in file \"" + a->fullPath + "\" at line 2 [6]:  two one\r\n"), std::string::npos);
    EXPECT_NE(Output().find("Found :2\r\n"), std::string::npos);
    EXPECT_EQ(Sel().cpMin, 5); // no caret moved
}

} // namespace
} // namespace tesk
