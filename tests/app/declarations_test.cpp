// The Properties panel and the jumps to declarations in the real main window, over one small
// project: job "app" with a program, a unit and an include, job "other" with a program, and a
// free document.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/declaration_commands.h"
#include "editor/documents.h"
#include "navigation/properties_panel.h"
#include "platform/editor_control.h"
#include "platform/file_system.h"
#include "project/document.h"
#include "project/project.h"
#include "resources/resource_ids.h"
#include "store/settings.h"
#include "tests/support/main_window_driver.h"

namespace tesk {
namespace {

using test::MainWindowDriver;

// The order of the app.files entries matters: main.hla stands before util.hla, and for a name
// declared in both the jump tests expect main.hla. free.hla is left out on purpose, so it belongs
// to no job.
constexpr char kProjectText[] =
    "[HPR Settings]\r\nProject Version=10\r\nmainfile=main.hla\r\n"
    "\r\n[HPR Jobs]\r\napp\r\nother\r\n"
    "\r\n[app.files]\r\nmain.hla,,hlaprogram\r\nutil.hla,,hlaunit\r\ndefs.hhf,,include\r\n"
    "\r\n[app]\r\ntype=modular\r\nmain=main.hla\r\n"
    "\r\n[other.files]\r\nother.hla,,hlaprogram\r\n"
    "\r\n[other]\r\ntype=program\r\nmain=other.hla\r\n";

// The numbers at the right are zero-based lines, the same count CaretLine() returns, so inserting
// a line shifts the expectations of many tests. helper is only declared external here and has its
// body in util.hla, dup has a body in both files, and nowhere is declared in none.
constexpr char kMain[] =
    "program main;\r\n"                       // 0
    "#include( \"defs.hhf\" )\r\n"             // 1
    "static\r\n"                               // 2
    "    counter: int32;\r\n"                  // 3
    "procedure helper; @external;\r\n"         // 4
    "procedure dup;\r\n"                       // 5
    "begin dup;\r\n"                           // 6
    "end dup;\r\n"                             // 7
    "begin main;\r\n"                          // 8
    "    helper(); outside( counter );\r\n"    // 9
    "    dup(); nowhere();\r\n"                // 10
    "done:\r\n"                                // 11
    "end main;\r\n";                           // 12

// The call of dup stands above util.hla's own dup, so a test can ask from here which of the two
// declarations wins.
constexpr char kUtil[] =
    "unit util;\r\n"                           // 0
    "#include( \"defs.hhf\" )\r\n"             // 1
    "procedure helper;\r\n"                    // 2
    "begin helper;\r\n"                        // 3
    "    dup();\r\n"                           // 4
    "end helper;\r\n"                          // 5
    "procedure dup;\r\n"                       // 6
    "begin dup;\r\n"                           // 7
    "end dup;\r\n"                             // 8
    "end util;\r\n";                           // 9

// Supplies one name each for the const, type, readonly, external and macro views. outside has no
// body in any of the files, so a jump to it can end only at this external line.
constexpr char kDefs[] =
    "const\r\n"                                // 0
    "    limit: int32 := 10;\r\n"              // 1
    "type\r\n"                                 // 2
    "    point: record x: int32; y: int32; endrecord;\r\n" // 3
    "readonly\r\n"                             // 4
    "    banner: string := \"hi\";\r\n"        // 5
    "procedure outside( n:int32 ); @external;\r\n" // 6
    "#macro twice(a);\r\n"                     // 7
    "    a a\r\n"                              // 8
    "#endmacro\r\n";                           // 9

// Belongs to the second job, so shared and total may show up under the whole project but not under
// the active job app.
constexpr char kOther[] =
    "program other;\r\n"
    "static\r\n"
    "    total: int32;\r\n"
    "procedure shared;\r\n"
    "begin shared;\r\n"
    "end shared;\r\n"
    "begin other;\r\n"
    "end other;\r\n";

constexpr char kFree[] =
    "program free;\r\n"
    "var\r\n"
    "    loose: int32;\r\n"
    "procedure lonely;\r\n"
    "begin lonely;\r\n"
    "end lonely;\r\n"
    "begin free;\r\n"
    "    lonely();\r\n"
    "end free;\r\n";

// Each test gets its own main window and home folder, with the project open, free.hla open beside
// it and main.hla current. The tests count on that start, for example when scope 2 is expected to
// list main.hla's names.
class Declarations_ : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(d.Started());
        // The return slots are reached through free functions and not through the window, so they
        // could carry over from an earlier test in the same process.
        ResetDeclarationCommands();
        CreateDirectoryAt(Folder());
        Write("main.hla", kMain);
        Write("util.hla", kUtil);
        Write("defs.hhf", kDefs);
        Write("other.hla", kOther);
        Write("decl.hpr", kProjectText);
        freePath = dir.File("free.hla");
        test::WriteFile(freePath, kFree);
        OpenProject(Folder() + "\\decl.hpr");
        ASSERT_TRUE(ProjectIsOpen());
        ASSERT_NE(OpenDocument(freePath), nullptr);
        ASSERT_TRUE(ActivateDocument(*Doc("main.hla")));
        d.Pump();
    }

    std::string Folder() const { return d.Home().File("Projects\\decl"); }
    void Write(const std::string& name, const char* text) { test::WriteFile(Folder() + "\\" + name, text); }

    // Finds by display name, not by path, and gives null once the document is gone, which the test
    // of a closed document uses.
    Document* Doc(const std::string& name) {
        for (auto& doc : Documents().items)
            if (doc->displayName == name) return doc.get();
        return nullptr;
    }
    Document* Current() { return Documents().current; }
    std::string CurrentName() { return Current() ? Current()->displayName : std::string(); }
    // Looked up on every call, because a jump changes the current document; a window handle kept
    // across a jump would belong to the document left behind.
    HWND Editor() { return Current() ? EditorOf(*Current()) : nullptr; }
    CHARRANGE Selection() { return EditorGetSelection(Editor()); }
    // Taken from the end of the selection, which is the caret itself when nothing is selected.
    // Lines count from zero.
    int CaretLine() { return EditorLineFromChar(Editor(), Selection().cpMax); }
    // The caret inside the n-th occurrence of word in the current document.
    void CaretIn(const std::string& word, int occurrence = 0) {
        std::string text = EditorGetText(Editor());
        size_t at = text.find(word);
        while (at != std::string::npos && occurrence-- > 0) at = text.find(word, at + 1);
        ASSERT_NE(at, std::string::npos) << word;
        LONG pos = LONG(at + 1);
        EditorSetSelection(Editor(), pos, pos);
    }

    void ShowPanel() {
        HWND tabs = d.Child(IDC_PANEL_TABS);
        // TCM_SETCURSEL changes the tab without sending TCN_SELCHANGE, so the notification a click
        // would cause is sent by hand.
        SendMessageA(tabs, TCM_SETCURSEL, 2, 0);
        NMHDR h{tabs, IDC_PANEL_TABS, static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageA(d.Window(), WM_NOTIFY, IDC_PANEL_TABS, reinterpret_cast<LPARAM>(&h));
        d.Pump();
    }
    void HidePanel() {
        HWND tabs = d.Child(IDC_PANEL_TABS);
        SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
        NMHDR h{tabs, IDC_PANEL_TABS, static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageA(d.Window(), WM_NOTIFY, IDC_PANEL_TABS, reinterpret_cast<LPARAM>(&h));
        d.Pump();
    }
    // The toolbar's handle must go along as the sender. Scopes 1 and 2 have the same numbers as
    // IDOK and IDCANCEL, and only the sender tells a scope button from those.
    void PressScope(int scope) {
        SendMessageA(PropertiesPanelWindow(), WM_COMMAND, MAKEWPARAM(scope, BN_CLICKED),
                     reinterpret_cast<LPARAM>(PropertiesToolbarWindow()));
        d.Pump();
    }
    void ChooseView(int view) {
        HWND combo = PropertiesViewWindow();
        // CB_SETCURSEL sends no CBN_SELCHANGE either, so the panel would not learn of the new view
        // without the message below.
        SendMessageA(combo, CB_SETCURSEL, view, 0);
        SendMessageA(PropertiesPanelWindow(), WM_COMMAND, MAKEWPARAM(IDC_PROPERTIES_VIEW, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
        d.Pump();
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        HWND list = PropertiesListWindow();
        int n = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            // LB_GETTEXT takes no buffer size, so each entry must be shorter than this array; the
            // names used here are far below that.
            char text[300] = {};
            SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    void DoubleClick(int index) {
        HWND list = PropertiesListWindow();
        // The double-click message carries no index, so the entry has to be selected first.
        SendMessageA(list, LB_SETCURSEL, index, 0);
        SendMessageA(PropertiesPanelWindow(), WM_COMMAND, MAKEWPARAM(IDC_PROPERTIES_LIST, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(list));
        d.Pump();
    }

    // Declared before the driver and so destroyed after it: the folder of free.hla outlives the
    // window that has the file open.
    test::TempDir dir;
    MainWindowDriver d;
    std::string freePath;
};

using List = std::vector<std::string>;

TEST_F(Declarations_, EachScopeAndViewListsExactlyItsNamesSorted) {
    ShowPanel();
    // scope is the toolbar button and view the index in the combo box. In {0, 0} dup comes from
    // main.hla and util.hla, helper from util.hla, lonely from free.hla and shared from other.hla.
    // In {3, 0} only main.hla and free.hla count, as the other files are not open. Scope 5 lists
    // external declarations even under the procedure view, where scope 0 leaves them out.
    struct Case {
        int scope;
        int view;
        List names;
    } cases[] = {
        {0, 0, {"dup", "dup", "helper", "lonely", "shared"}},
        {0, 1, {"counter", "total"}},
        {0, 2, {"limit"}},
        {0, 4, {"banner"}},
        {0, 5, {"twice"}},
        {0, 6, {"helper", "outside"}},
        {0, 7, {"point"}},
        {0, 8, {"loose"}},
        {0, 10, {"done"}},
        {1, 0, {"dup", "dup", "helper"}},
        {1, 6, {"helper", "outside"}},
        {2, 0, {"dup"}},
        {2, 6, {"helper"}},
        {3, 0, {"dup", "lonely"}},
        {4, 0, {}},
        {4, 2, {"limit"}},
        {4, 6, {"outside"}},
        {5, 0, {"helper", "outside"}},
        {5, 1, {}},
    };
    for (const Case& c : cases) {
        PressScope(c.scope);
        ChooseView(c.view);
        EXPECT_EQ(Names(), c.names) << "scope " << c.scope << " view " << c.view;
        // Both choices must reach the user settings at once, not only when the window closes.
        EXPECT_EQ(AppSettings().user.PropertyMode(), c.scope);
        EXPECT_EQ(AppSettings().user.PropertyView(), c.view);
    }
    // Each entry carries its own record: the two dup lead to their own files.
    PressScope(1);
    ChooseView(0);
    DoubleClick(0);
    EXPECT_EQ(CurrentName(), "main.hla");
    EXPECT_EQ(CaretLine(), 5);
    DoubleClick(1);
    EXPECT_EQ(CurrentName(), "util.hla");
    EXPECT_EQ(CaretLine(), 6);
    d.Screenshot("properties_list");
}

TEST_F(Declarations_, ScopesOtherThanAllFollowTheCurrentDocument) {
    ShowPanel();
    ChooseView(0);
    PressScope(2);
    EXPECT_EQ(Names(), (List{"dup"}));
    ASSERT_TRUE(ActivateDocument(*Doc("free.hla")));
    // No button is pressed between the two checks, so the change of document alone must have
    // rebuilt the list.
    EXPECT_EQ(Names(), (List{"lonely"}));
    d.Command(IDM_NEXT_TAB); // Ctrl+Tab: back to main.hla
    EXPECT_EQ(Names(), (List{"dup"}));
    PressScope(1);
    ASSERT_TRUE(ActivateDocument(*Doc("free.hla")));
    EXPECT_EQ(Names(), List{}) << "a free document has no job";
    // Close File: the current document changes to what is left.
    d.Boxes().Answer(kAnswerNo);
    d.Command(IDM_FILE_CLOSE);
    EXPECT_EQ(CurrentName(), "main.hla");
    EXPECT_EQ(Names(), (List{"dup", "dup", "helper"}));

    // Scope 0 is not rebuilt by a tab change: the selection stays.
    PressScope(0);
    // A rebuild would drop the selection, so finding entry 2 still selected at the end shows that
    // the list was left alone.
    SendMessageA(PropertiesListWindow(), LB_SETCURSEL, 2, 0);
    ShowDocumentTab(*Doc("util.hla"));
    ASSERT_TRUE(ActivateDocument(*Doc("main.hla")));
    EXPECT_EQ(SendMessageA(PropertiesListWindow(), LB_GETCURSEL, 0, 0), 2);
}

TEST_F(Declarations_, AScopeButtonSavesModifiedDocumentsBeforeTheList) {
    ShowPanel();
    ChooseView(0);
    EditorSetSelection(Editor(), 0, 0);
    // Declared external, so the name appears in view 6 and not among the procedures of view 0.
    EditorReplaceSelection(Editor(), "procedure added; @external;\r\n", true);
    ASSERT_TRUE(EditorIsModified(Editor()));
    PressScope(2);
    EXPECT_FALSE(EditorIsModified(Editor()));
    // rfind() with position 0 can match only at the start, so this asks whether the saved file
    // begins with the new line.
    EXPECT_EQ(test::ReadFile(Folder() + "\\main.hla").rfind("procedure added;", 0), 0u);
    ChooseView(6);
    EXPECT_EQ(Names(), (List{"added", "helper"}));
}

TEST_F(Declarations_, F2JumpsAcrossTheJobAndReturnsToTheSavedSelection) {
    CaretIn("helper();");
    const CHARRANGE before = Selection();
    d.Key(VK_F2, 0, Editor());
    EXPECT_EQ(CurrentName(), "util.hla");
    EXPECT_EQ(CaretLine(), 2);
    // The caret lands on the first character of the line, not on the name.
    EXPECT_EQ(Selection().cpMin, EditorLineIndex(Editor(), 2));
    EXPECT_TRUE(d.MenuItem(IDM_EDIT_DECLARE_1).checked);
    EXPECT_TRUE(ReturnSlot(0).set);

    // Position 2 meanwhile: dup is declared in main.hla and util.hla; main.hla comes first.
    CaretIn("dup();");
    const CHARRANGE inUtil = Selection();
    // Shift+F2 works on the second position while the first still holds its place in main.hla.
    // util.hla's own dup is passed over, since main.hla comes first in the job.
    d.Key(VK_F2, MOD_SHIFT, Editor());
    EXPECT_EQ(CurrentName(), "main.hla");
    EXPECT_EQ(CaretLine(), 5);
    EXPECT_TRUE(d.MenuItem(IDM_EDIT_DECLARE_2).checked);

    // While its menu item is checked, the same command returns instead of searching. The slots are
    // independent: this one goes back to util.hla, the next one to main.hla.
    d.Command(IDM_EDIT_DECLARE_2);
    EXPECT_EQ(CurrentName(), "util.hla");
    EXPECT_EQ(Selection().cpMin, inUtil.cpMin);
    EXPECT_FALSE(d.MenuItem(IDM_EDIT_DECLARE_2).checked);
    d.Command(IDM_EDIT_DECLARE_1);
    EXPECT_EQ(CurrentName(), "main.hla");
    // Both ends are compared, as the whole selection is saved and not just a caret position.
    EXPECT_EQ(Selection().cpMin, before.cpMin);
    EXPECT_EQ(Selection().cpMax, before.cpMax);
    EXPECT_FALSE(d.MenuItem(IDM_EDIT_DECLARE_1).checked);
    EXPECT_FALSE(ReturnSlot(0).set);
}

TEST_F(Declarations_, WhatEachPositionFindsOrLeaves) {
    struct Case {
        const char* word;
        unsigned command;
        const char* file; // nullptr: nothing found, the caret stays
        int line;
    } cases[] = {
        {"outside(", IDM_EDIT_DECLARE_3, "defs.hhf", 6}, // an external-table hit
        {"counter )", IDM_EDIT_DECLARE_4, "main.hla", 3},
        {"nowhere", IDM_EDIT_DECLARE_1, nullptr, 0},
        {"dup();", IDM_EDIT_DECLARE_2, "main.hla", 5},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ActivateDocument(*Doc("main.hla")));
        CaretIn(c.word);
        const CHARRANGE before = Selection();
        d.Command(c.command);
        const int slot = int(c.command == IDM_EDIT_DECLARE_1   ? 0
                             : c.command == IDM_EDIT_DECLARE_2 ? 1
                             : c.command == IDM_EDIT_DECLARE_3 ? 2
                                                               : 3);
        // A search that finds nothing must leave no trace: same document, same caret, no jump
        // recorded and the menu item unchecked.
        if (!c.file) {
            EXPECT_EQ(CurrentName(), "main.hla") << c.word;
            EXPECT_EQ(Selection().cpMin, before.cpMin) << c.word;
            EXPECT_FALSE(ReturnSlot(slot).jumped) << c.word;
            EXPECT_FALSE(d.MenuItem(c.command).checked) << c.word;
            continue;
        }
        EXPECT_EQ(CurrentName(), c.file) << c.word;
        EXPECT_EQ(CaretLine(), c.line) << c.word;
        EXPECT_TRUE(ReturnSlot(slot).jumped) << c.word;
        d.Command(c.command);
        EXPECT_EQ(CurrentName(), "main.hla") << c.word;
        EXPECT_EQ(Selection().cpMin, before.cpMin) << c.word;
    }
    // An empty word: nothing.
    EditorSetSelection(Editor(), 0, 0);
    // With three blanks inserted and the caret after the first, there is a blank on either side
    // and so no word to look up.
    EditorReplaceSelection(Editor(), "   ", true);
    EditorSetSelection(Editor(), 1, 1);
    d.Command(IDM_EDIT_DECLARE_1);
    EXPECT_FALSE(ReturnSlot(0).jumped);
    EXPECT_FALSE(ReturnSlot(0).set);
}

TEST_F(Declarations_, GotoProgramBeginFindsTheJobsMainEntry) {
    // Starts in the unit, which has no main block of its own, so the answer must come from another
    // file of the same job.
    ShowDocumentTab(*Doc("util.hla"));
    d.Command(IDM_EDIT_GOTO_BEGIN);
    EXPECT_EQ(CurrentName(), "main.hla");
    EXPECT_EQ(CaretLine(), 8);
    // A free document: its own.
    ASSERT_TRUE(ActivateDocument(*Doc("free.hla")));
    EditorSetSelection(Editor(), 0, 0);
    d.Command(IDM_EDIT_GOTO_BEGIN);
    EXPECT_EQ(CurrentName(), "free.hla");
    EXPECT_EQ(CaretLine(), 6);
    // A job without a main entry: nothing moves.
    ShowDocumentTab(*Doc("other.hla"));
    // Only the record is removed; the text still has its "begin other;". That the caret stays at 3
    // shows the command goes by the records and does not search the text.
    Doc("other.hla")->declarations.declarations.erase(std::string(kJobMainName));
    EditorSetSelection(Editor(), 3, 3);
    d.Command(IDM_EDIT_GOTO_BEGIN);
    EXPECT_EQ(CurrentName(), "other.hla");
    EXPECT_EQ(Selection().cpMin, 3);
}

TEST_F(Declarations_, ARecordLineBeyondTheTextGoesToTheLastLine) {
    ShowDocumentTab(*Doc("util.hla"));
    // Unsaved edits shortened the text; the records are the file's.
    EditorSelectAll(Editor());
    EditorReplaceSelection(Editor(), "unit util;\r\nend util;", true);
    ASSERT_TRUE(ActivateDocument(*Doc("main.hla")));
    CaretIn("dup();");
    // dup of util.hla is on line 6; that is past the end now.
    const DeclarationRecord* r = Doc("util.hla")->declarations.Find("dup");
    ASSERT_NE(r, nullptr);
    // Called with util.hla's own record, because F2 on this word would choose the dup of main.hla.
    ASSERT_TRUE(GoToDeclaration(*r));
    EXPECT_EQ(CurrentName(), "util.hla");
    EXPECT_EQ(CaretLine(), 1);
}

TEST_F(Declarations_, TheStatusBarNamesTheDeclarationByKind) {
    // The text is the kind followed by what comes after the name in the declaration: "counter:
    // int32;" gives "static: " and then ": int32; ". A procedure without parameters shows only its
    // kind, and a label or an unknown name shows nothing.
    struct Case {
        const char* word;
        const char* status;
    } cases[] = {
        {"counter", "static: : int32; "},
        {"limit", "const: : int32 := 10; "},
        {"banner", "rd.only: : string := \"hi\"; "},
        {"point", "type: record "},
        {"outside", "proc: n:int32 ) "},
        {"dup", "proc: "},
        {"twice", "macro: a "},
        {"done", ""},
        {"nowhere", ""},
    };
    for (const Case& c : cases) {
        // Fills the field first, so the empty results prove that it was cleared and not just never
        // written.
        ShowDeclarationInStatus("counter"); // something there before
        ShowDeclarationInStatus(c.word);
        EXPECT_EQ(d.StatusText(4), c.status) << c.word;
    }
    // Moving the caret onto a word shows it, through the editor's notification.
    CaretIn("counter )");
    // The editor's notification must be handled before the field is read; no direct call is made
    // here.
    d.Pump();
    EXPECT_EQ(d.StatusText(4), "static: : int32; ");
    CaretIn("nowhere");
    d.Pump();
    EXPECT_EQ(d.StatusText(4), "");
}

TEST_F(Declarations_, AListMadeStaleWhileHiddenIsRebuiltBeforeItIsUsed) {
    ShowPanel();
    ChooseView(0);
    PressScope(2);
    ASSERT_EQ(Names(), (List{"dup"}));
    HidePanel();
    // Saved while hidden: the rescan frees the records the list still holds.
    EditorSetSelection(Editor(), 0, 0);
    EditorReplaceSelection(Editor(), "procedure first;\r\n", true);
    ASSERT_TRUE(SaveDocument(*Current()));
    EXPECT_TRUE(PropertiesListStale());
    // A double click on the old entry follows the new record of that name.
    DoubleClick(0);
    EXPECT_FALSE(PropertiesListStale());
    EXPECT_EQ(Names(), (List{"dup", "first"}));
    EXPECT_EQ(CaretLine(), 6);
    // Shown again by any path: rebuilt.
    EditorSetSelection(Editor(), 0, 0);
    EditorReplaceSelection(Editor(), "procedure again;\r\n", true);
    ASSERT_TRUE(SaveDocument(*Current()));
    ASSERT_TRUE(PropertiesListStale());
    // No entry is used this time; showing the tab must be enough to rebuild the list.
    ShowPanel();
    EXPECT_FALSE(PropertiesListStale());
    EXPECT_EQ(Names(), (List{"again", "dup", "first"}));
}

TEST_F(Declarations_, ADestroyedDocumentTakesItsSlotsAndEntriesAlong) {
    ShowPanel();
    ChooseView(0);
    PressScope(0);
    ASSERT_TRUE(ActivateDocument(*Doc("free.hla")));
    CaretIn("lonely();");
    // The jump stays inside free.hla, so closing that file takes away both the place to return to
    // and the place jumped to.
    d.Command(IDM_EDIT_DECLARE_1); // a slot naming free.hla
    ASSERT_TRUE(ReturnSlot(0).set);
    ASSERT_TRUE(d.MenuItem(IDM_EDIT_DECLARE_1).checked);
    d.Boxes().Answer(kAnswerNo);
    d.Command(IDM_FILE_CLOSE);
    ASSERT_EQ(Doc("free.hla"), nullptr);
    EXPECT_FALSE(ReturnSlot(0).set);
    EXPECT_FALSE(ReturnSlot(0).jumped);
    EXPECT_FALSE(d.MenuItem(IDM_EDIT_DECLARE_1).checked);
    // lonely has gone with its file, and the names of the project files remain.
    EXPECT_EQ(Names(), (List{"dup", "dup", "helper", "shared"}));
    // The next F2 jumps again instead of returning to the freed document.
    ASSERT_TRUE(ActivateDocument(*Doc("main.hla")));
    CaretIn("helper();");
    // A slot still marked as jumped would try to return here; arriving in util.hla shows that it
    // searched afresh.
    d.Command(IDM_EDIT_DECLARE_1);
    EXPECT_EQ(CurrentName(), "util.hla");

    ASSERT_TRUE(ReturnSlot(0).set);
    // A project close: every slot goes, the list is rebuilt empty.
    ASSERT_EQ(CloseProject(), CloseResult::Closed);
    d.Pump();
    for (int s = 0; s < kReturnSlotCount; ++s) EXPECT_FALSE(ReturnSlot(s).set) << s;
    EXPECT_EQ(Names(), List{});
}

TEST_F(Declarations_, AMissingDocumentIsReportedAfterSaving) {
    DeclarationRecord orphan;
    orphan.kind = DeclarationKind::Procedure;
    DocumentDeclarations nobody;
    // Points the record at declarations that belong to no open document. The local object outlives
    // the call, so the pointer itself stays valid.
    orphan.document = &nobody;
    EditorSetSelection(Editor(), 0, 0);
    // Leaves an unsaved edit, so the last check can show that the documents were saved although
    // the jump failed.
    EditorReplaceSelection(Editor(), "// x\r\n", true);
    EXPECT_FALSE(GoToDeclaration(orphan));
    ASSERT_EQ(d.Boxes().Shown().size(), 1u);
    EXPECT_EQ(d.Boxes().Shown()[0].title, "TESK FATAL ERROR");
    EXPECT_EQ(d.Boxes().Shown()[0].text, "Missing node in property table, files have been saved!");
    EXPECT_FALSE(EditorIsModified(Editor()));
}

// Builds its own driver instead of using the fixture, because the stored values must be in the ini
// file before the window starts.
TEST(DeclarationsPanel, SetUpLayoutAndStoredValuesOutsideTheirRanges) {
    test::DriverOptions options;
    // The twelve views are numbered 0 to 11, so 12 is the first value beyond the end and -1 is one
    // below the scopes. Both must fall back to 0, in the panel and in the settings.
    options.userIni = "[TESK Settings]\r\nProperty_View=12\r\nProperty_Mode=-1\r\n";
    MainWindowDriver d(options);
    ASSERT_TRUE(d.Started());
    HWND panel = PropertiesPanelWindow();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(PropertiesScope(), 0);
    EXPECT_EQ(PropertiesView(), 0);
    EXPECT_EQ(AppSettings().user.PropertyView(), 0);
    EXPECT_EQ(AppSettings().user.PropertyMode(), 0);

    // Twelve views in order; six enabled scope buttons 0-5 with images 0-5.
    HWND view = PropertiesViewWindow();
    // The position in this list is the number ChooseView() takes and the settings store, so a new
    // order would change the meaning of saved values: 0 is procedure, 6 external, 10 label.
    const char* views[] = {"procedure", "static", "const", "storage", "readonly", "macro",
                           "external",  "type",   "var",   "val",     "label",    "class"};
    ASSERT_EQ(SendMessageA(view, CB_GETCOUNT, 0, 0), 12);
    for (int i = 0; i < 12; ++i) {
        char text[64] = {};
        SendMessageA(view, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, views[i]);
    }
    HWND toolbar = PropertiesToolbarWindow();
    ASSERT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 6);
    for (int i = 0; i < 6; ++i) {
        TBBUTTON b{};
        SendMessageA(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b));
        // The command id of a button is the scope itself, which is why PressScope() can send the
        // scope number directly.
        EXPECT_EQ(b.idCommand, i);
        EXPECT_EQ(b.iBitmap, i);
        EXPECT_TRUE(SendMessageA(toolbar, TB_ISBUTTONENABLED, i, 0));
    }
    // The tooltips come from the scope table.
    const char* tips[] = {"All Project", "Active Job", "Current File", "Open Files", "Include Files", "External"};
    for (int i = 0; i < 6; ++i) {
        // Zeroed, so a text pointer that is set afterwards must have come from the panel's answer
        // to the tooltip request.
        NMTTDISPINFOA info{};
        info.hdr = {toolbar, UINT_PTR(i), UINT(TTN_GETDISPINFOA)};
        SendMessageA(panel, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        ASSERT_NE(info.lpszText, nullptr);
        EXPECT_STREQ(info.lpszText, tips[i]);
    }
    // IDOK and IDCANCEL from anything but the toolbar are no scope buttons.
    SendMessageA(panel, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    SendMessageA(panel, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(PropertiesScope(), 0);

    // Layout: toolbar 28 high, the view list below it, the list from 48 to the bottom.
    MoveWindow(panel, 0, 0, 180, 300, TRUE);
    // Turns a window's screen rectangle into panel coordinates; the count 2 converts the
    // rectangle's two corner points in one call.
    auto box = [&](HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    RECT client{};
    GetClientRect(panel, &client);
    RECT t = box(toolbar), l = box(PropertiesListWindow()), v = box(view);
    EXPECT_EQ(t.top, 0);
    EXPECT_EQ(t.bottom, 28);
    EXPECT_EQ(v.top, 28);
    EXPECT_EQ(l.top, 48);
    EXPECT_EQ(l.bottom, client.bottom);
    EXPECT_EQ(l.right - l.left, client.right);
    d.Screenshot("properties_panel");
}

TEST_F(Declarations_, EnterInTheListJumpsAsADoubleClickDoes) {
    ShowPanel();
    ChooseView(10);
    PressScope(2);
    ASSERT_EQ(Names(), (List{"done"}));
    HWND list = PropertiesListWindow();
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    EditorSetSelection(Editor(), 0, 0);
    // Sent to the list itself and not to the panel, because Enter arrives at the control with the
    // focus and a plain list box does not turn it into a double click.
    SendMessageA(list, WM_KEYDOWN, VK_RETURN, 1);
    d.Pump();
    EXPECT_EQ(CaretLine(), 11);
}

} // namespace
} // namespace tesk
