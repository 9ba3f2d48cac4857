// The "Colors & Key Words" dialog in the real main window, driven while it is up, with the
// colour chooser scripted: what Apply, OK and Cancel leave in the user settings, the group
// files and the editors; themes; and the font commands.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "editor/colours.h"
#include "editor/documents.h"
#include "editor/keyword_groups.h"
#include "platform/editor_control.h"
#include "project/document.h"
#include "resources/resource_ids.h"
#include "store/process_state.h"
#include "store/settings.h"
#include "tests/support/main_window_driver.h"
#include "tests/support/modal_dialog_script.h"

namespace tesk {
namespace {

using test::MainWindowDriver;
using Script = std::function<void(HWND)>;

// Sends the notification a control would send to its dialog. SendMessage returns after the handler
// has run, so the next line of a script can already check the result.
void Click(HWND dlg, int id, WORD code = BN_CLICKED) {
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}
// LB_SETCURSEL changes the selection without telling the parent, so the notification has to follow
// by hand or the dialog would keep working on the old entry.
void Pick(HWND dlg, int list, int index) {
    SendMessageA(GetDlgItem(dlg, list), LB_SETCURSEL, index, 0);
    Click(dlg, list, LBN_SELCHANGE);
}
// Word lists allow several selected entries, which LB_SETSEL handles; here the index goes in
// lParam and wParam says select.
void PickWords(HWND dlg, int list, int index) {
    SendMessageA(GetDlgItem(dlg, list), LB_SETSEL, TRUE, index);
    Click(dlg, list, LBN_SELCHANGE);
}
void AddWord(HWND dlg, const char* word) {
    SetDlgItemTextA(dlg, IDC_COL_WORD, word);
    Click(dlg, IDC_COL_ADD);
}
// As a click on an automatic box: the check flips, then the parent hears of it.
void Toggle(HWND dlg, int id) {
    CheckDlgButton(dlg, id, IsDlgButtonChecked(dlg, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    Click(dlg, id);
}
bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

class Colours_ : public ::testing::Test {
public:
    // The current keywords are shared by the whole process. They are dropped before and after each
    // test so that words from one test's home folder do not show up in the next.
    void SetUp() override {
        ASSERT_TRUE(d.Started());
        ForgetCurrentKeywords();
    }
    void TearDown() override { ForgetCurrentKeywords(); }
    std::string GroupFile(int group) { return KeywordFilePath(Process().home, group); }
    const IniStore& User() { return AppSettings().user.Store(); }
    // Opens the dialog through its menu command and runs the script in it. The script has to be
    // set up first, since the command returns only when the modal dialog has closed, and the
    // script itself must close it. The count also catches a dialog that never opened.
    void Run(Script script) {
        test::ModalDialogScript s(IDD_COLOURS, std::move(script));
        d.Command(IDM_OPTION_COLORS);
        EXPECT_EQ(s.Shown(), 1);
    }
    // An accepted answer for the scripted chooser. The first custom colour is a recognisable value
    // that tests look for later in the next request and in the settings.
    ColourDialogResult Chosen(uint32_t colour) {
        ColourDialogResult r;
        r.accepted = true;
        r.colour = colour;
        r.custom[0] = 0x123456;
        return r;
    }
    // The colour painted in the middle of an editor that shows one short line.
    COLORREF Background(HWND e) {
        // Painting is forced to happen now; otherwise GetPixel could read what was on the screen
        // before the colour changed.
        RedrawWindow(e, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        d.Pump();
        RECT r;
        GetClientRect(e, &r);
        HDC dc = GetDC(e);
        COLORREF c = GetPixel(dc, r.right / 2, r.bottom / 2);
        ReleaseDC(e, dc);
        return c;
    }

    // Members are destroyed in reverse order, so the main window is gone before the folder that
    // holds its open documents.
    test::TempDir dir;
    MainWindowDriver d;
};

// The cases run in order on the same settings and build on each other, so their order matters. A
// case without a check function is one that must leave everything as it was.
TEST_F(Colours_, EditsAgainstApplyOkAndCancel) {
    enum class End { Ok, Cancel, ApplyThenCancel };
    struct Case {
        const char* name;
        Script edit;
        End end;
        // What the user settings and the group files then say.
        std::function<void(Colours_&)> check;
    };
    // Taken before any case runs; the Namespaces case compares the group file with it after adding
    // a word.
    const std::string ns = test::ReadFile(GroupFile(10));
    ASSERT_FALSE(ns.empty());
    Case cases[] = {
        {"add to User #00", [](HWND dlg) { AddWord(dlg, "zzfirst  zzsecond program"); }, End::Ok,
         [](Colours_& t) {
             std::string c0;
             t.User().ReadString("KeyWords", "C0", c0);
             // The compared ending is 17 characters long: two added words with one blank before
             // each. The double blank in the input has collapsed and the known word was not added
             // again.
             EXPECT_EQ(c0.substr(c0.size() - 17), " zzfirst zzsecond"); // "program" is there already
         }},
        {"add to Namespaces", [](HWND dlg) { Pick(dlg, IDC_COL_GROUPS, 10); AddWord(dlg, "zzns"); }, End::ApplyThenCancel,
         [&ns](Colours_& t) {
             std::string want;
             // The file is expected to be written with single blanks between words: "a  b" on disk
             // would come back as "a b zzns".
             for (const std::string& w : SplitWords(ns)) want += w + " ";
             EXPECT_EQ(test::ReadFile(t.GroupFile(10)), want + "zzns");
         }},
        {"word to hold", [](HWND dlg) { PickWords(dlg, IDC_COL_ACTIVE, 0); Click(dlg, IDC_COL_TO_HOLD); }, End::Ok,
         [](Colours_& t) {
             std::string held, c0;
             t.User().ReadString("KeyWords", "OnHold", held);
             t.User().ReadString("KeyWords", "C0", c0);
             EXPECT_EQ(held, "program");
             // rfind with position 0 matches only at the very start, so this says that the list no
             // longer begins with the word moved to hold.
             EXPECT_EQ(c0.rfind("program ", 0), std::string::npos);
         }},
        {"bold off, colour kept", [](HWND dlg) { Pick(dlg, IDC_COL_GROUPS, 0); Toggle(dlg, IDC_COL_BOLD); }, End::Ok,
         [](Colours_& t) {
             int32_t g[kGroupColourWords] = {};
             ASSERT_TRUE(ReadColourWords(t.User(), "Colors", "usrcol", g, kGroupColourWords));
             // The top byte is zero, so the bold flag is gone while the colour itself is
             // unchanged. Word 14 shows that an unused group keeps its spare marker.
             EXPECT_EQ(uint32_t(g[0]), 0x00FF0000u);
             EXPECT_EQ(uint32_t(g[14]), kSpareGroupWord);
         }},
        {"added then cancelled after a group switch",
         [](HWND dlg) { AddWord(dlg, "zzgone"); Pick(dlg, IDC_COL_GROUPS, 11); AddWord(dlg, "zzgone2"); }, End::Cancel,
         nullptr},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew in each pass, because the earlier cases have changed the settings on purpose.
        const std::string before = User().Text();
        const std::string stdlib = test::ReadFile(GroupFile(11));
        Run([&c](HWND dlg) {
            c.edit(dlg);
            // Cancel after Apply must not take back what was applied, which is what the Namespaces
            // case relies on.
            if (c.end == End::ApplyThenCancel) Click(dlg, IDC_COL_APPLY);
            Click(dlg, c.end == End::Ok ? IDOK : IDCANCEL);
        });
        if (c.check) {
            c.check(*this);
        } else {
            EXPECT_EQ(User().Text(), before);
            EXPECT_EQ(test::ReadFile(GroupFile(11)), stdlib);
            // The words in memory are checked too; unchanged files alone would not show that a
            // cancelled word is still in use.
            EXPECT_EQ(CurrentKeywords().groups[0].find("zzgone"), std::string::npos);
        }
    }
}

TEST_F(Colours_, AChosenColourReachesEveryEditorAndKeepsItsFlags) {
    std::string path = dir.File("a.hla");
    test::WriteFile(path, "x");
    ASSERT_NE(OpenDocument(path), nullptr);
    HWND e = EditorOf(*Documents().current);
    // Answers are used up in order: the first goes to the basic colour, the second to the bold
    // keyword group.
    d.Dialogs().colour.answers.push_back(Chosen(0x00102030));
    d.Dialogs().colour.answers.push_back(Chosen(0x000000AA));
    Run([](HWND dlg) {
        // Nothing has been changed, selected or typed yet, so these buttons have nothing to act
        // on.
        EXPECT_FALSE(Enabled(dlg, IDC_COL_APPLY));
        EXPECT_FALSE(Enabled(dlg, IDC_COL_TO_HOLD));
        EXPECT_FALSE(Enabled(dlg, IDC_COL_ADD));
        Pick(dlg, IDC_COL_COLOURS, 0);
        Click(dlg, IDC_COL_COLOURS, LBN_DBLCLK);
        EXPECT_TRUE(Enabled(dlg, IDC_COL_APPLY));
        Pick(dlg, IDC_COL_GROUPS, 0); // a bold group
        Click(dlg, IDC_COL_GROUPS, LBN_DBLCLK);
        Click(dlg, IDC_COL_APPLY);
        EXPECT_FALSE(Enabled(dlg, IDC_COL_APPLY));
        Click(dlg, IDCANCEL);
    });
    ASSERT_EQ(d.Dialogs().colour.requests.size(), 2u);
    EXPECT_EQ(d.Dialogs().colour.requests[0].flags & kColourFullOpen, kColourFullOpen);
    EXPECT_EQ(d.Dialogs().colour.requests[1].custom[0], 0x123456u); // the customs carried on
    EXPECT_EQ(uint32_t(AppSettings().colors[0]) & kColourRgbMask, 0x00102030u);
    // The chooser returns a plain colour, so the bold flag must be carried over from the old value
    // and combined with the new one.
    EXPECT_EQ(uint32_t(AppSettings().groupColors[0]), kGroupBold | 0x000000AAu);
    // Colours are stored with blue in the high byte: 0x00102030 is blue 0x10, green 0x20 and red
    // 0x30, hence the reversed order here.
    EXPECT_EQ(Background(e), RGB(0x30, 0x20, 0x10));
    int32_t custom[kCustomColourWords] = {};
    ASSERT_TRUE(ReadColourWords(User(), "Colors", "user", custom, kCustomColourWords));
    EXPECT_EQ(custom[0], 0x123456);
}

// Walks through a theme's life in one dialog session, then closes the program and reads the
// settings file back to see that the loaded colours were really written.
TEST_F(Colours_, ThemesLoadSaveAndDeleteAndTheLoadedOneIsKept) {
    std::string path = dir.File("a.hla");
    test::WriteFile(path, "x");
    ASSERT_NE(OpenDocument(path), nullptr);
    HWND e = EditorOf(*Documents().current);
    Run([this](HWND dlg) {
        HWND box = GetDlgItem(dlg, IDC_COL_THEMES);
        // Starting at -1 searches the whole list from its first entry.
        int midnight = int(SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("Midnight")));
        ASSERT_GE(midnight, 0);
        EXPECT_EQ(SendMessageA(box, CB_GETITEMDATA, midnight, 0), 0); // a system theme
        SendMessageA(box, CB_SETCURSEL, midnight, 0);
        Click(dlg, IDC_COL_THEMES, CBN_SELCHANGE);
        EXPECT_TRUE(Enabled(dlg, IDC_COL_THEME_LOAD));
        EXPECT_FALSE(Enabled(dlg, IDC_COL_THEME_DELETE));
        EXPECT_FALSE(Enabled(dlg, IDC_COL_THEME_SAVE));
        Click(dlg, IDC_COL_THEME_LOAD);
        // Loading takes effect in the running settings at once, before OK is pressed.
        EXPECT_EQ(uint32_t(AppSettings().colors[0]), 0x001E1E1Eu);
        // A bad name is refused; a good one becomes a user theme beside the system ones.
        SetWindowTextA(box, "bad[name");
        Click(dlg, IDC_COL_THEMES, CBN_EDITCHANGE);
        EXPECT_TRUE(Enabled(dlg, IDC_COL_THEME_SAVE));
        Click(dlg, IDC_COL_THEME_SAVE);
        // One message box is the sign of the refusal; the dialog stays open and the next name can
        // be tried.
        EXPECT_EQ(d.Boxes().Shown().size(), 1u);
        SetWindowTextA(box, "Mine");
        Click(dlg, IDC_COL_THEMES, CBN_EDITCHANGE);
        Click(dlg, IDC_COL_THEME_SAVE);
        int mine = int(SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("Mine")));
        ASSERT_GE(mine, 0);
        // Item data tells the two kinds apart: 1 marks a user theme, which can be deleted, and 0 a
        // system theme, which cannot.
        EXPECT_EQ(SendMessageA(box, CB_GETITEMDATA, mine, 0), 1);
        SendMessageA(box, CB_SETCURSEL, mine, 0);
        Click(dlg, IDC_COL_THEMES, CBN_SELCHANGE);
        EXPECT_TRUE(Enabled(dlg, IDC_COL_THEME_DELETE));
        Click(dlg, IDC_COL_THEME_DELETE);
        EXPECT_LT(SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("Mine")), 0);
        ShowWindow(dlg, SW_SHOW); // shown by the modal loop only once its queue is empty
        RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        d.Pump();
        d.Screenshot("colours_dialog");
        Click(dlg, IDOK);
    });
    EXPECT_FALSE(User().HasSection("Mine.theme"));
    EXPECT_EQ(Background(e), RGB(0x1E, 0x1E, 0x1E));
    const std::string ini = d.Home().File("Data\\TESK.ini");
    // Closing comes before the file is opened, and a new store is used, so the value below comes
    // from disk and not from memory.
    ASSERT_TRUE(d.Close());
    IniStore saved;
    ASSERT_TRUE(saved.Open(ini));
    int32_t col[kBasicColourWords] = {};
    ASSERT_TRUE(ReadColourWords(saved, "Colors", "col", col, kBasicColourWords));
    EXPECT_EQ(uint32_t(col[0]), 0x001E1E1Eu);
}

// Follows one font choice to the three places it must reach: the running settings, the stored font
// and the editor's text colour.
TEST_F(Colours_, TheCodeFontCommandRemakesTheFontAndTakesTheTextColour) {
    std::string path = dir.File("a.hla");
    test::WriteFile(path, "x");
    ASSERT_NE(OpenDocument(path), nullptr);
    FontDialogResult chosen;
    chosen.accepted = true;
    chosen.font.height = -20;
    chosen.font.weight = 700;
    std::strcpy(chosen.font.faceName, "Courier New");
    chosen.colour = 0x00336699;
    d.Dialogs().font.answers.push_back(chosen);
    d.Command(IDM_OPTION_CODE_FONT);
    ASSERT_EQ(d.Dialogs().font.requests.size(), 1u);
    // The chooser is opened with the font in use, so this is the height before the choice, not the
    // -20 that comes back.
    EXPECT_EQ(d.Dialogs().font.requests[0].font.height, -13);
    EXPECT_EQ(d.Dialogs().font.requests[0].flags, kFontScreenFonts | kFontEffects);
    EXPECT_EQ(AppSettings().codeFont.height, -20);
    EXPECT_EQ(uint32_t(AppSettings().colors[kColourText]) & kColourRgbMask, 0x00336699u);
    FontDescription stored{};
    ASSERT_TRUE(AppSettings().user.ReadFont("code", stored));
    EXPECT_EQ(stored.height, -20);
    EXPECT_STREQ(stored.faceName, "Courier New");
    // A cancelled chooser changes nothing.
    d.Command(IDM_OPTION_LINE_FONT);
    // No second answer was queued, so the chooser counts as cancelled and the line number font
    // keeps its height.
    EXPECT_EQ(AppSettings().lineNumberFont.height, -12);
}

} // namespace
} // namespace tesk
