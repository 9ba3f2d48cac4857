// Autocompletion in the real main window: the popup, the keys of its list, the word file and
// the settings file.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/declaration_commands.h"
#include "editor/autocompletion.h"
#include "editor/documents.h"
#include "platform/editor_control.h"
#include "platform/file_system.h"
#include "platform/modal_dialogs.h"
#include "project/document.h"
#include "resources/resource_ids.h"
#include "store/ini_store.h"
#include "tests/support/main_window_driver.h"

namespace tesk {
namespace {

using test::MainWindowDriver;
using Words = std::vector<std::string>;

// Each test gets a driver, and so a main window, of its own. A test calls Start to put the files
// and a document in place, Open to raise the popup, and then Key, Char or Wheel to work its list.
// Text shows the document with the preview in it, and Selected shows the preview alone.
class Completion_ : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(d.Started()); }
    // The settings test installs an observer that holds references to its local variables, so it
    // must be gone before the next test.
    void TearDown() override { SetModalDialogObserver({}); }

    std::string WordFile() { return d.Home().File("Data\\autocompletionlist.txt"); }
    // The word file and settings as given, then an empty document holding text, caret at its end.
    void Start(const std::string& words, const std::string& text, int sort = 1, int matchCase = 0) {
        test::WriteFile(WordFile(), words);
        test::WriteFile(d.Home().File("Data\\Autocompletion.ini"), "[Settings]\r\nsort=" + std::to_string(sort) +
                                                                    "\r\ncase=" + std::to_string(matchCase) + "\r\n");
        // The settings file has to be on disk by now, because this call reads the sort and case
        // values from it.
        InitialiseCompletion(d.Home().Path());
        ASSERT_NE(NewUntitledDocument(), nullptr);
        EditorReplaceSelection(Editor(), text.c_str(), true);
        d.Pump();
    }
    // Looked up on each call, since Start makes a new document current; null while there is none.
    HWND Editor() { return Documents().current ? EditorOf(*Documents().current) : nullptr; }
    std::string Text() { return EditorGetText(Editor()); }
    CHARRANGE Sel() { return EditorGetSelection(Editor()); }
    std::string Selected() { return EditorSelectedText(Editor()); }
    // Ctrl+Space goes to the editor, whereas the keys of an open popup go to its list box.
    void Open() { d.Key(VK_SPACE, MOD_CONTROL, Editor()); }
    void Key(unsigned vk) { d.Key(vk, 0, CompletionList()); }
    void Char(char c) {
        // The cast keeps a character above 127 from being sign-extended into a huge code.
        SendMessageA(CompletionList(), WM_CHAR, static_cast<unsigned char>(c), 1);
        d.Pump();
    }
    void Wheel(int delta) {
        // The wheel distance travels in the high word; a negative delta keeps its sign there as a
        // 16-bit value. Positive turns move up the list.
        SendMessageA(CompletionList(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
        d.Pump();
    }
    std::string Item() {
        // A negative index means that nothing is selected and gives an empty string.
        int i = CompletionSelectedItem();
        return i >= 0 ? CompletionItems()[size_t(i)] : std::string();
    }

    MainWindowDriver d;
};

// The preview is the chosen word from the prefix's length onwards, put after what was typed. So
// "mo" with MOVSX gives "mo" + "VSX", and "q", which matches nothing, takes the first sorted word,
// alpha, and gives "q" + "lpha". With case ignored, "foo" stops at Foo, which adds no letters;
// with case respected Foo is passed over and foobar adds "bar".
TEST_F(Completion_, TheEdgeCases) {
    struct Case {
        const char* name;
        const char* words;
        const char* text;
        int matchCase;
        std::string after;    // the text once the popup is up
        std::string selected; // its selected part (the preview)
    } cases[] = {
        {"mov", "movsx\r\nadd\r\n", "mov", 0, "movsx", "sx"},
        {"case 0: the shorter word, nothing to add", "Foo\r\nfoobar\r\n", "foo", 0, "foo", ""},
        {"case 1: the word with the prefix's case", "Foo\r\nfoobar\r\n", "foo", 1, "foobar", "bar"},
        {"typed case kept", "MOVSX\r\n", "mo", 0, "moVSX", "VSX"},
        {"no prefix: the first word whole", "zeta\r\nalpha\r\n", "x ", 0, "x alpha", "alpha"},
        {"no match: the first word", "zeta\r\nalpha\r\n", "q", 0, "qlpha", "lpha"},
    };
    for (const Case& c : cases) {
        // A new document for each case, so text from the one before cannot act as a prefix.
        Start(c.words, c.text, 1, c.matchCase);
        Open();
        ASSERT_TRUE(CompletionShown()) << c.name;
        EXPECT_EQ(Text(), c.after) << c.name;
        EXPECT_EQ(Selected(), c.selected) << c.name;
        Key(VK_ESCAPE);
        EXPECT_FALSE(CompletionShown()) << c.name;
        EXPECT_EQ(Text(), c.text) << c.name << ": Escape leaves what was typed";
    }
    // Enter keeps the preview, unselected.
    Start("movsx\r\n", "mov");
    Open();
    Key(VK_RETURN);
    EXPECT_FALSE(CompletionShown());
    EXPECT_EQ(Text(), "movsx");
    // Five is the length of "movsx": both ends of the selection stand behind the word.
    EXPECT_EQ(Sel().cpMin, 5);
    EXPECT_EQ(Sel().cpMax, 5);
    // Undo takes the accepted word back: the replacements were undoable.
    EXPECT_TRUE(EditorCanUndo(Editor()));
}

// Characters 2 to 9 of "x myLabel y" are myLabel. The word file starts without a final line end,
// so the new word must not run on as "betamyLabel".
TEST_F(Completion_, ASelectionIsAddedOnceAndCollapsed) {
    Start("alpha\r\nbeta", "x myLabel y");
    EditorSetSelection(Editor(), 2, 9);
    Open();
    EXPECT_EQ(test::ReadFile(WordFile()), "alpha\r\nbeta\r\nmyLabel\r\n") << "after a CR LF of its own";
    // Only the first 11 characters, the length of the starting text, are compared, so a preview
    // behind them would not count.
    EXPECT_EQ(Text().substr(0, 11), "x myLabel y") << "the selection stays in the text";
    Key(VK_ESCAPE);
    EXPECT_EQ(Text(), "x myLabel y");
    // The selection is set again before each Open, because raising the popup collapses it.
    EditorSetSelection(Editor(), 2, 9);
    Open();
    Key(VK_ESCAPE);
    EditorSetSelection(Editor(), 2, 9);
    Open(); // known already, any case
    Key(VK_ESCAPE);
    EXPECT_EQ(test::ReadFile(WordFile()), "alpha\r\nbeta\r\nmyLabel\r\n");
    EXPECT_EQ(Text(), "x myLabel y");
    EXPECT_EQ(CompletionWords(), (Words{"alpha", "beta", "myLabel"}));
    // Over two lines: not a word.
    EditorSelectAll(Editor());
    EditorReplaceSelection(Editor(), "one\r\ntwo", true);
    EditorSelectAll(Editor());
    Open();
    Key(VK_ESCAPE);
    // Still the three words from before: a selection with a line break in it is not added.
    EXPECT_EQ(CompletionWords().size(), 3u);
    EXPECT_EQ(Text(), "one\r\ntwo");
}

// With an empty document there is no prefix, so the preview is the whole word, and the item, the
// text and the selection must agree after each step. The numbers have two digits so that sorted
// order is also number order.
TEST_F(Completion_, EachKeyOfTheList) {
    std::string words;
    for (int i = 0; i < 20; ++i) words += "w" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
    Start(words, "");
    Open();
    EXPECT_EQ(Item(), "w00");
    EXPECT_EQ(Text(), "w00");
    // A page is seven items: w01, w08, w15, then w19 because the list ends there, and back from
    // w19 to w12. Up on the first item and Down on the last stay where they are.
    struct Step {
        unsigned vk;
        const char* item;
    } steps[] = {
        {VK_UP, "w00"},   {VK_DOWN, "w01"}, {VK_NEXT, "w08"}, {VK_NEXT, "w15"}, {VK_NEXT, "w19"},
        {VK_DOWN, "w19"}, {VK_PRIOR, "w12"}, {VK_HOME, "w00"}, {VK_END, "w19"}, {VK_UP, "w18"},
    };
    for (const Step& s : steps) {
        Key(s.vk);
        EXPECT_EQ(Item(), s.item) << s.vk;
        EXPECT_EQ(Text(), s.item) << s.vk;
        EXPECT_EQ(Selected(), s.item) << s.vk;
    }
    // One notch moves one item: w18 to w17, then back.
    Wheel(WHEEL_DELTA);
    EXPECT_EQ(Item(), "w17");
    Wheel(-WHEEL_DELTA);
    EXPECT_EQ(Item(), "w18");
    // Without a prefix Backspace drops the preview.
    Key(VK_BACK);
    EXPECT_FALSE(CompletionShown());
    EXPECT_EQ(Text(), "");

    // Sorted, the list is mov, movsx, movzx, so "mo" finds mov first.
    Start("movsx\r\nmovzx\r\nmov\r\n", "mo");
    Open();
    EXPECT_EQ(Text(), "mov");
    EXPECT_EQ(Selected(), "v");
    Char('v'); // over the preview's first character
    EXPECT_EQ(Text(), "mov");
    // The prefix grows to "movz", which only movzx begins with, leaving "x" as the preview.
    Char('z');
    EXPECT_EQ(Text(), "movzx");
    EXPECT_EQ(Selected(), "x");
    Char('\x01'); // control characters do nothing
    EXPECT_EQ(Text(), "movzx");
    // Left hands the last prefix character back to the preview, and Right takes it again. The
    // chosen word stays movzx even though the shorter prefix "mov" would also fit mov. Backspace
    // acts like Left as long as there is a prefix.
    Key(VK_LEFT);
    EXPECT_EQ(Selected(), "zx");
    Key(VK_RIGHT);
    EXPECT_EQ(Selected(), "x");
    Key(VK_BACK);
    EXPECT_EQ(Selected(), "zx");
    Key(VK_RETURN);
    EXPECT_EQ(Text(), "movzx");
    EXPECT_EQ(Selected(), "");

    // A click previews; a double click accepts.
    Start("movsx\r\nmovzx\r\n", "mov");
    Open();
    HWND list = CompletionList();
    // LB_SETCURSEL does not notify the parent window, so the message a real click would cause is
    // sent by hand. Index 1 is movzx in the sorted list.
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    SendMessageA(CompletionPopup(), WM_COMMAND, MAKEWPARAM(IDC_COMPLETION_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(Text(), "movzx");
    SendMessageA(CompletionPopup(), WM_COMMAND, MAKEWPARAM(IDC_COMPLETION_LIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
    EXPECT_FALSE(CompletionShown());
    EXPECT_EQ(Text(), "movzx");
    EXPECT_EQ(Selected(), "");
}

// Delete first asks, and only Yes removes the word from both the list and the file. The first
// round answers No and finds all three words still listed.
TEST_F(Completion_, DeleteAsksAndRewritesTheFile) {
    Start("beta\r\nalpha\r\ngamma\r\n", "");
    Open();
    Key(VK_DOWN); // beta, in the sorted list
    ASSERT_EQ(Item(), "beta");
    d.Boxes().Answer(kAnswerNo);
    Key(VK_DELETE);
    ASSERT_EQ(d.Boxes().Shown().size(), 1u);
    EXPECT_EQ(d.Boxes().Shown()[0].text, "Delete word?");
    EXPECT_EQ(d.Boxes().Shown()[0].title, "Delete");
    // In a box style the second hex digit from the right holds the icon and the last one the
    // buttons, hence the two masks.
    EXPECT_EQ(d.Boxes().Shown()[0].style & 0xF0, kBoxIconQuestion);
    EXPECT_EQ(d.Boxes().Shown()[0].style & 0x0F, kBoxYesNo);
    EXPECT_EQ(CompletionItems().size(), 3u);
    d.Boxes().Answer(kAnswerYes);
    Key(VK_DELETE);
    EXPECT_EQ(CompletionItems(), (Words{"alpha", "gamma"}));
    EXPECT_EQ(test::ReadFile(WordFile()), "alpha\r\ngamma\r\n");
    Key(VK_ESCAPE);

    // A file that cannot be rewritten: a warning, and it keeps its words.
    ASSERT_TRUE(test::SetReadOnly(WordFile(), true));
    Open();
    // Dropping the earlier boxes lets the counts start again: entry 0 is then the question and
    // entry 1 the warning.
    d.Boxes().Clear();
    d.Boxes().Answer(kAnswerYes);
    Key(VK_DELETE);
    // Writing is allowed again before the first ASSERT, which could leave the test early.
    test::SetReadOnly(WordFile(), false);
    ASSERT_EQ(d.Boxes().Shown().size(), 2u);
    EXPECT_EQ(d.Boxes().Shown()[1].title, "TESK WARNING");
    EXPECT_EQ(test::ReadFile(WordFile()), "alpha\r\ngamma\r\n");
}

TEST_F(Completion_, TheSettingsDialogChangesSortingAndCase) {
    Start("zeta\r\nalpha\r\n", "");
    Open();
    EXPECT_EQ(CompletionItems(), (Words{"alpha", "zeta"}));
    std::string title;
    bool sortShown = false;
    // Runs while the F1 key below is still being handled, since the dialog is modal. It records
    // what the dialog shows, flips both check boxes and presses OK; without that last message the
    // dialog would stay open and the key call would not return.
    SetModalDialogObserver([&](void* dialog, int id) {
        HWND dlg = static_cast<HWND>(dialog);
        ASSERT_EQ(id, IDD_COMPLETION_SETTINGS);
        char text[64] = {};
        GetWindowTextA(dlg, text, sizeof text);
        title = text;
        GetDlgItemTextA(dlg, IDC_COMPLETION_SORT, text, sizeof text);
        EXPECT_STREQ(text, "&Sort words");
        sortShown = IsDlgButtonChecked(dlg, IDC_COMPLETION_SORT) == BST_CHECKED;
        CheckDlgButton(dlg, IDC_COMPLETION_SORT, BST_UNCHECKED);
        CheckDlgButton(dlg, IDC_COMPLETION_CASE, BST_CHECKED);
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    Key(VK_F1);
    EXPECT_EQ(title, "Autocompletion settings");
    EXPECT_TRUE(sortShown);
    EXPECT_FALSE(CompletionSortSetting());
    EXPECT_TRUE(CompletionCaseSetting());
    // Sorting is now off, so zeta comes first, as in the file.
    EXPECT_EQ(CompletionItems(), (Words{"zeta", "alpha"})) << "file order";
    EXPECT_EQ(CompletionWords(), (Words{"zeta", "alpha"})) << "read into an emptied list";
    IniStore ini;
    ASSERT_TRUE(ini.Open(CompletionSettingsFile()));
    EXPECT_EQ(ini.ReadInt("Settings", "sort"), 0);
    EXPECT_EQ(ini.ReadInt("Settings", "case"), 1);
    // A Delete now writes each word once.
    SendMessageA(CompletionList(), LB_SETCURSEL, 0, 0);
    d.Boxes().Answer(kAnswerYes);
    Key(VK_DELETE);
    EXPECT_EQ(test::ReadFile(WordFile()), "alpha\r\n");
    // Cancel changes nothing.
    SetModalDialogObserver([](void* dialog, int) { SendMessageA(static_cast<HWND>(dialog), WM_COMMAND, IDCANCEL, 0); });
    Key(VK_F1);
    // Sorting stays off, as the first visit to the dialog left it.
    EXPECT_FALSE(CompletionSortSetting());
}

// The preview "sx" is real text in the document until it is accepted, so each way of closing the
// popup has to take it out again and leave "mov".
TEST_F(Completion_, NothingUnacceptedStaysWhenTheFocusLeavesOrTheWindowMoves) {
    Start("movsx\r\n", "mov");
    Open();
    ASSERT_EQ(Text(), "movsx");
    SetFocus(d.Window());
    d.Pump();
    EXPECT_FALSE(CompletionShown());
    EXPECT_EQ(Text(), "mov");

    Open();
    ASSERT_EQ(Text(), "movsx");
    // The message is sent without moving the window; SendMessageA returns once it is handled, so
    // no pumping is needed before the checks.
    SendMessageA(d.Window(), WM_MOVE, 0, MAKELPARAM(10, 10));
    EXPECT_FALSE(CompletionShown());
    EXPECT_EQ(Text(), "mov");
    Open();
    SendMessageA(d.Window(), WM_SIZE, 0, MAKELPARAM(800, 600));
    EXPECT_FALSE(CompletionShown());
    EXPECT_EQ(Text(), "mov");
    // The scripted question of Delete keeps the popup up.
    Open();
    d.Boxes().Answer(kAnswerNo);
    Key(VK_DELETE);
    EXPECT_TRUE(CompletionShown());
    Key(VK_ESCAPE);
}

TEST_F(Completion_, ThePopupIsPlacedUnderTheCaretLineAndStaysOnTheScreen) {
    Start("movsx\r\n", "mov");
    Open();
    RECT r{};
    GetWindowRect(CompletionPopup(), &r);
    EXPECT_EQ(r.right - r.left, 203);
    EXPECT_EQ(r.bottom - r.top, 110);
    EXPECT_EQ(GetWindowLongA(CompletionPopup(), GWL_STYLE) & WS_CAPTION, 0);
    HWND list = CompletionList();
    // The list box drops its scroll bar's style bit while it needs no bar.
    EXPECT_EQ(DWORD(GetWindowLongA(list, GWL_STYLE)) & ~DWORD(WS_VSCROLL), (0x50200141u | LBS_SORT) & ~DWORD(WS_VSCROLL));
    EXPECT_EQ(GetWindowLongA(list, GWL_EXSTYLE) & 0x200, 0x200);
    // The text is a single line, so character 0 is as high as the caret. The position is relative
    // to the editor and has to become a screen position before it is compared with the popup's
    // rectangle.
    POINT caret = EditorPosFromChar(Editor(), 0);
    ClientToScreen(Editor(), &caret);
    EXPECT_GT(r.top, caret.y);
    d.Screenshot("completion");
    Key(VK_ESCAPE);
    // Near the bottom of the screen it opens above the line.
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT main{};
    GetWindowRect(d.Window(), &main);
    // The window's top goes 200 pixels above the end of the work area while its height is 400, so
    // its lower half hangs over the edge and little room is left for the popup's 110 pixels below
    // the text.
    MoveWindow(d.Window(), main.left, work.bottom - 200, main.right - main.left, 400, TRUE);
    d.Pump();
    Open();
    GetWindowRect(CompletionPopup(), &r);
    EXPECT_LE(r.bottom, work.bottom);
    Key(VK_ESCAPE);
}

// Works without the fixture, whose Start would write both files and hide what a first start
// creates.
TEST(CompletionFiles, StartUpAndMissingFiles) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    // A fresh home: the settings file made with the defaults.
    IniStore ini;
    ASSERT_TRUE(ini.Open(d.Home().File("Data\\Autocompletion.ini")));
    EXPECT_EQ(ini.ReadInt("Settings", "sort"), 1);
    EXPECT_EQ(ini.ReadInt("Settings", "case"), 0);
    // The shipped word list has the keywords, once each.
    std::string shipped = test::ReadFile(d.Home().File("Data\\autocompletionlist.txt"));
    EXPECT_NE(shipped.find("stdout\r\n"), std::string::npos);
    // Values that are not numbers read as 0.
    test::WriteFile(d.Home().File("Data\\Autocompletion.ini"), "[Settings]\r\nsort=yes\r\ncase=x\r\n");
    InitialiseCompletion(d.Home().Path());
    EXPECT_FALSE(CompletionSortSetting());
    EXPECT_FALSE(CompletionCaseSetting());

    // No word file: the warning, and the words of this run only, never a file of them.
    DeleteFileAt(d.Home().File("Data\\autocompletionlist.txt"));
    ASSERT_NE(NewUntitledDocument(), nullptr);
    HWND e = EditorOf(*Documents().current);
    EditorReplaceSelection(e, "fresh", true);
    EditorSelectAll(e);
    // The word file is first missed here, when the popup opens. The selected word still joins the
    // list in memory.
    d.Key(VK_SPACE, MOD_CONTROL, e);
    ASSERT_EQ(d.Boxes().Shown().size(), 1u);
    EXPECT_EQ(d.Boxes().Shown()[0].text, "AutoComplete: Can't open file of word list!");
    EXPECT_EQ(d.Boxes().Shown()[0].title, "TESK WARNING");
    EXPECT_EQ(CompletionWords(), (Words{"fresh"}));
    EXPECT_FALSE(FileExists(d.Home().File("Data\\autocompletionlist.txt")));

    // A settings file that cannot be made: the warning, the defaults in force.
    d.Boxes().Clear();
    test::TempDir elsewhere; // no Data folder in it
    InitialiseCompletion(elsewhere.Path());
    ASSERT_EQ(d.Boxes().Shown().size(), 1u);
    EXPECT_EQ(d.Boxes().Shown()[0].text, "AutoComplete: Couldn't create ini file for autocompletion!");
    // The unreadable value above had turned sorting off, so finding it on shows that the default
    // was put back and not just left over.
    EXPECT_TRUE(CompletionSortSetting());
    EXPECT_FALSE(CompletionCaseSetting());
}

} // namespace
} // namespace tesk
