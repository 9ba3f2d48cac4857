// The Output window in the real main window: showing, docking and its geometry, the timed
// close, where text goes in, and the double click on an error line.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_states.h"
#include "build/launch.h"
#include "build/output_pane.h"
#include "build/process_runner.h"
#include "editor/documents.h"
#include "platform/append.h"
#include "platform/editor_control.h"
#include "platform/file_system.h"
#include "project/document.h"
#include "project/project.h"
#include "resources/resource_ids.h"
#include "store/settings.h"
#include "tests/support/main_window_driver.h"
#include "tests/support/standin_script.h"

namespace tesk {
namespace {

using test::DriverOptions;
using test::MainWindowDriver;
using test::StandinScript;
using test::StandinSession;

// Read anew at each call, so a check after a command sees the flags that command left.
uint32_t Flags() { return AppSettings().record.viewFlags; }
HWND Pane() { return OutputPaneWindow(); }
HWND OutEditor() { return OutputPaneEditor(); }
std::string OutText() { return OutEditor() ? EditorGetText(OutEditor()) : std::string(); }

// Keeps the message loop turning for up to ms milliseconds, which is what lets timers fire during
// a test. With a condition it returns as soon as that holds, without telling the caller which of
// the two ended it, so callers check the state again. Without one it waits the full time, to show
// that something does not happen.
void PumpFor(MainWindowDriver& d, DWORD ms, bool (*until)() = nullptr) {
    DWORD end = GetTickCount() + ms;
    while (GetTickCount() < end) {
        d.Pump();
        if (until && until()) return;
        Sleep(10);
    }
}

// Floating and hidden, whatever the saved layout said.
void MakeFloatingAndHidden(MainWindowDriver& d) {
    // Both commands are toggles, so each is sent just when its state is on. Docking is undone
    // first, and visibility is then asked again, after that change.
    if (OutputDocked()) d.Command(IDM_VIEW_DOCK_OUTPUT);
    if (OutputVisible()) d.Command(IDM_VIEW_OUTPUT);
}

// The window's screen rectangle in the client coordinates of parent. The count of 2 maps both
// corners in one call, taking the RECT as two POINTs.
RECT RectIn(HWND parent, HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST(OutputPane, OutputAndDockOutputSwitchChecksFlagsParentBorderAndSplitter) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    ASSERT_NE(Pane(), nullptr);
    ASSERT_NE(OutEditor(), nullptr);
    MakeFloatingAndHidden(d);
    HWND main = d.Window();
    HWND splitter = d.Child(IDC_OUTPUT_SPLITTER);
    // A layout before gives the splitter a place that has nothing to do with the height.
    AppSettings().record.outputSplitterY = 30;
    // Sized while still hidden and floating. The height of 150 reaches the settings record at
    // once, and it is the height the docked pane is expected to have further down.
    SetWindowPos(Pane(), nullptr, 50, 60, 400, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(AppSettings().record.outputWindow.height, 150);
    // Each row is a toggle and the state expected after it, starting from hidden and floating. The
    // rows pass through all four combinations of visible and docked, and the last one returns to
    // the start, so reordering them means working out the states again.
    struct Step {
        unsigned command;
        bool visible, docked;
    } steps[] = {
        {IDM_VIEW_OUTPUT, true, false},      {IDM_VIEW_DOCK_OUTPUT, true, true},
        {IDM_VIEW_OUTPUT, false, true},      {IDM_VIEW_OUTPUT, true, true},
        {IDM_VIEW_DOCK_OUTPUT, true, false}, {IDM_VIEW_OUTPUT, false, false},
        {IDM_VIEW_DOCK_OUTPUT, false, true}, {IDM_VIEW_DOCK_OUTPUT, false, false},
    };
    int n = 0;
    for (const Step& s : steps) {
        d.Command(s.command);
        SCOPED_TRACE("step " + std::to_string(n++));
        EXPECT_EQ(d.MenuItem(IDM_VIEW_OUTPUT).checked, s.visible);
        EXPECT_EQ(d.MenuItem(IDM_VIEW_DOCK_OUTPUT).checked, s.docked);
        EXPECT_EQ((Flags() & kViewOutput) != 0, s.visible);
        EXPECT_EQ((Flags() & kViewOutputDocked) != 0, s.docked);
        // The splitter follows from the other two states: docking a hidden pane, as in step 6,
        // must not bring it up.
        EXPECT_EQ((Flags() & kViewOutputSplitter) != 0, s.visible && s.docked);
        EXPECT_EQ(IsWindowVisible(Pane()) != FALSE, s.visible);
        // GA_PARENT gives the desktop for a floating window even when the main window owns it, so
        // this tells a real child from an owned window.
        EXPECT_EQ(GetAncestor(Pane(), GA_PARENT) == main, s.docked);
        EXPECT_EQ((GetWindowLongA(Pane(), GWL_STYLE) & WS_THICKFRAME) != 0, !s.docked);
        EXPECT_EQ(IsWindowVisible(splitter) != FALSE, s.visible && s.docked);
        if (s.visible && s.docked) {
            // At the bottom of the editor area, at its saved height, the splitter on top.
            RECT pane = RectIn(main, Pane()), bar = RectIn(main, splitter), status = RectIn(main, d.Child(IDC_STATUSBAR));
            RECT client{};
            GetClientRect(main, &client);
            // The status bar may be hidden; the pane then reaches down to the edge of the client
            // area.
            int bottom = IsWindowVisible(d.Child(IDC_STATUSBAR)) ? status.top : client.bottom;
            EXPECT_EQ(pane.left, 0);
            EXPECT_EQ(pane.bottom, bottom);
            EXPECT_EQ(pane.bottom - pane.top, 150);
            // Stacked without a gap: the splitter's lower edge is the pane's upper edge, and the
            // splitter itself is 3 pixels high.
            EXPECT_EQ(bar.bottom, pane.top);
            EXPECT_EQ(bar.bottom - bar.top, 3);
            EXPECT_EQ(pane.right, bar.right);
        }
    }
}

TEST(OutputPane, TheEndOfAMoveWhileDockedFloatsItAndDockingKeepsItsHeight) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    MakeFloatingAndHidden(d);
    d.Command(IDM_VIEW_OUTPUT);
    d.Command(IDM_VIEW_DOCK_OUTPUT);
    ASSERT_TRUE(OutputDocked());
    // The user drags the splitter: the Output gets another height.
    AppSettings().record.outputSplitterY -= 40;
    SendMessageA(d.Window(), WM_SIZE, 0, 0);
    int height = RectIn(d.Window(), Pane()).bottom - RectIn(d.Window(), Pane()).top;
    EXPECT_EQ(OutputDockedHeight(), height);
    // Windows sends this at the end of a move or size loop. Sent directly, it stands for a user
    // who has just dragged the docked pane away.
    SendMessageA(Pane(), WM_EXITSIZEMOVE, 0, 0);
    d.Pump();
    EXPECT_FALSE(OutputDocked());
    EXPECT_FALSE(d.MenuItem(IDM_VIEW_DOCK_OUTPUT).checked);
    EXPECT_TRUE(IsWindowVisible(Pane()));
    EXPECT_NE(GetAncestor(Pane(), GA_PARENT), d.Window());
    EXPECT_FALSE(IsWindowVisible(d.Child(IDC_OUTPUT_SPLITTER)));
    // Docking again brings back the height set with the splitter before the pane floated.
    d.Command(IDM_VIEW_DOCK_OUTPUT);
    RECT again = RectIn(d.Window(), Pane());
    EXPECT_EQ(again.bottom - again.top, height);
    d.Screenshot("output_docked");
}

// Three runs of the program linked by the settings text alone: what one run leaves in TESK.ini is
// handed to the next as its starting file. Each driver lives in its own block, so a window is gone
// before the next one is made, and the file is read after Close.
TEST(OutputPane, GeometryAndStateSurviveARestart) {
    std::string ini;
    RECT floating{};
    {
        MainWindowDriver d;
        ASSERT_TRUE(d.Started());
        MakeFloatingAndHidden(d);
        d.Command(IDM_VIEW_OUTPUT);
        SetWindowPos(Pane(), nullptr, 100, 120, 420, 210, SWP_NOZORDER | SWP_NOACTIVATE);
        d.Pump();
        // The timed close hides it the way the user would; the place is kept.
        SendMessageA(d.Window(), WM_TESK_SHOW_OUTPUT, 0, 50);
        // The wait of 2 seconds is an upper limit for a close due after 50 milliseconds; the
        // assertion below decides whether it came.
        PumpFor(d, 2000, [] { return !OutputVisible(); });
        ASSERT_FALSE(OutputVisible());
        // Shown again before closing, so the saved state is "visible" and the next run has
        // something to restore.
        d.Command(IDM_VIEW_OUTPUT);
        GetWindowRect(Pane(), &floating);
        d.Screenshot("output_floating");
        ASSERT_TRUE(d.Close());
        ini = test::ReadFile(d.Home().File("Data\\TESK.ini"));
    }
    ASSERT_FALSE(ini.empty());
    EXPECT_EQ(floating.left, 100);
    EXPECT_EQ(floating.top, 120);
    {
        MainWindowDriver d(DriverOptions{ini, {}});
        ASSERT_TRUE(d.Started());
        EXPECT_TRUE(OutputVisible());
        EXPECT_TRUE(IsWindowVisible(Pane()));
        EXPECT_TRUE(d.MenuItem(IDM_VIEW_OUTPUT).checked);
        RECT r{};
        GetWindowRect(Pane(), &r);
        EXPECT_EQ(r.left, 100);
        EXPECT_EQ(r.top, 120);
        EXPECT_EQ(r.right - r.left, 420);
        EXPECT_EQ(r.bottom - r.top, 210);
        d.Command(IDM_VIEW_DOCK_OUTPUT);
        AppSettings().record.outputSplitterY -= 30; // the user drags the splitter
        SendMessageA(d.Window(), WM_SIZE, 0, 0);
        // The floating height of 210 became the docked height, and moving the splitter up by 30
        // makes it 240. The third run expects this same number.
        EXPECT_EQ(OutputDockedHeight(), 240);
        ASSERT_TRUE(d.Close());
        ini = test::ReadFile(d.Home().File("Data\\TESK.ini"));
    }
    {
        MainWindowDriver d(DriverOptions{ini, {}});
        ASSERT_TRUE(d.Started());
        // No command is sent in this run before the checks, so docking, parent and splitter come
        // from the saved settings.
        EXPECT_TRUE(OutputDocked()) << "docked at creation";
        EXPECT_TRUE(d.MenuItem(IDM_VIEW_DOCK_OUTPUT).checked);
        EXPECT_EQ(GetAncestor(Pane(), GA_PARENT), d.Window());
        EXPECT_TRUE(IsWindowVisible(d.Child(IDC_OUTPUT_SPLITTER)));
        RECT r{};
        GetWindowRect(Pane(), &r);
        EXPECT_EQ(r.bottom - r.top, 240) << "the docked height it had";
    }
}

TEST(OutputPane, TimedShowingClosesUnlessTheUserClicksIn) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    MakeFloatingAndHidden(d);

    // 3025 with a short time: shown, then closed as by the user.
    SendMessageA(d.Window(), WM_TESK_SHOW_OUTPUT, 0, 150);
    EXPECT_TRUE(OutputVisible());
    EXPECT_TRUE(OutputTimedClosePending());
    PumpFor(d, 3000, [] { return !OutputVisible(); });
    EXPECT_FALSE(OutputVisible());
    EXPECT_FALSE(IsWindowVisible(Pane()));
    // The menu item is checked along with the window, since a pane hidden behind the command's
    // back would leave the check mark on.
    EXPECT_FALSE(d.MenuItem(IDM_VIEW_OUTPUT).checked);
    EXPECT_FALSE(OutputTimedClosePending());

    // A click into it keeps it up.
    SendMessageA(d.Window(), WM_TESK_SHOW_OUTPUT, 0, 300);
    // What Windows sends when an inactive window is clicked: the top-level window, then the hit
    // place and the mouse message. It cancels the pending close before any text is touched.
    SendMessageA(Pane(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(d.Window()),
                 MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_FALSE(OutputTimedClosePending());
    // Well past the 300 milliseconds asked for, so a close that was still pending would have
    // happened by now.
    PumpFor(d, 700);
    EXPECT_TRUE(OutputVisible());

    // Text written while it is hidden pops it up for a while.
    d.Command(IDM_VIEW_OUTPUT);
    ASSERT_FALSE(OutputVisible());
    Append("hello\r\n");
    EXPECT_TRUE(OutputVisible());
    EXPECT_TRUE(OutputTimedClosePending());

    // The frame: an action that had to show it starts the close; one that found it up none.
    // A starting action kills a pending close.
    const LaunchRequest nothing{.mode = static_cast<LaunchMode>(99), .clear = ClearOutput::No};
    // The Append above left the pane visible with a close pending. The action kills that close
    // and, having found the pane up, starts none of its own.
    LaunchAction(nothing);
    EXPECT_TRUE(OutputVisible());
    EXPECT_FALSE(OutputTimedClosePending()) << "the action found it visible";
    // Hides the pane, so the next action has to show it and therefore starts the timed close.
    d.Command(IDM_VIEW_OUTPUT);
    LaunchAction(nothing);
    EXPECT_TRUE(OutputVisible());
    EXPECT_TRUE(OutputTimedClosePending()) << "the action showed it";
    EXPECT_EQ(OutText(), "hello\r\n") << "an action that does not clear keeps the text";
    // The clear member is left at its default here, and the text goes; the request above set
    // ClearOutput::No and kept it.
    LaunchAction({.mode = static_cast<LaunchMode>(99)});
    EXPECT_EQ(OutText(), "") << "emptied at the start";
}

// The editor keeps a pointer to its state record at offset 0 of its extra window bytes. Mouse
// messages have to go to the text area named there, not to the editor window around it.
HWND TextArea() {
    auto* r = reinterpret_cast<const EditorStateRecord*>(GetWindowLongA(OutEditor(), 0));
    return r ? r->textArea : nullptr;
}

// The position of the line's first character, moved 2 pixels in and down so that the point falls
// inside the character and not on its edge.
LPARAM PointOfLine(int line) {
    POINT p = EditorPosFromChar(OutEditor(), EditorLineIndex(OutEditor(), line));
    return MAKELPARAM(p.x + 2, p.y + 2);
}

void Click(int line) {
    HWND area = TextArea();
    SendMessageA(area, WM_LBUTTONDOWN, MK_LBUTTON, PointOfLine(line));
    SendMessageA(area, WM_LBUTTONUP, 0, PointOfLine(line));
}

// The order in which Windows delivers a double click: down, up, double click, up. The first click
// has its own effect on the caret, as it would for a user.
void DoubleClick(int line) {
    Click(line);
    HWND area = TextArea();
    SendMessageA(area, WM_LBUTTONDBLCLK, MK_LBUTTON, PointOfLine(line));
    SendMessageA(area, WM_LBUTTONUP, 0, PointOfLine(line));
}

TEST(OutputPane, TextGoesInAtTheEndAsWrittenAndTheSelectionStays) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    ClearOutputText();
    InsertOutputText("one\r\ntwo\r\n");
    // Selects "one", away from the end, so an insertion that went through the selection would
    // replace that word or move the selection.
    EditorSetSelection(OutEditor(), 0, 3);
    Append("three\r\n");
    EXPECT_EQ(OutText(), "one\r\ntwo\r\nthree\r\n");
    CHARRANGE sel = EditorGetSelection(OutEditor());
    EXPECT_EQ(sel.cpMin, 0);
    EXPECT_EQ(sel.cpMax, 3) << "the user's selection is kept";
    // A caret at the end follows the end.
    int end = EditorTextLength(OutEditor());
    EditorSetSelection(OutEditor(), end, end);
    // The length is given because the literal holds a NUL, at which a plain C string would end. Of
    // the 9 bytes the NUL alone is dropped; the lone carriage return and the two bytes above 0x7F
    // arrive unchanged.
    InsertOutputText(std::string_view("a\0b\rc\xE9\xFF\r\n", 9));
    EXPECT_EQ(OutText(), "one\r\ntwo\r\nthree\r\nab\rc\xE9\xFF\r\n") << "a NUL is dropped alone";
    sel = EditorGetSelection(OutEditor());
    EXPECT_EQ(sel.cpMax, EditorTextLength(OutEditor()));
    // A click into the first line moves the caret there; what comes after still goes last.
    Click(0);
    // Positions 0 to 3 belong to "one", so anything below 4 proves the click really moved the
    // caret away from the end before the next insertion.
    ASSERT_LT(EditorGetSelection(OutEditor()).cpMax, 4);
    InsertOutputText("later");
    EXPECT_EQ(OutText().substr(0, 5), "one\r\n");
    EXPECT_EQ(OutText().substr(OutText().size() - 5), "later");
    // A 1 MB line goes in whole.
    ClearOutputText();
    // 1,048,576 characters without a line break, checked by length; a limit or a split on the way
    // in would change the count.
    std::string big(1 << 20, 'x');
    InsertOutputText(big);
    EXPECT_EQ(EditorTextLength(OutEditor()), 1 << 20);
}

// A small project: entries a.hla (folder of the project) and src\b.hla, and files beside it
// that are no entries.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(d.Started());
        std::string p = project.Path();
        CreateDirectoryAt(JoinPath(p, "src"));
        CreateDirectoryAt(JoinPath(other.Path(), "run"));
        // Five lines, the last with its line break, so an editor shows a sixth, empty line with
        // index 5.
        const std::string five = "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\n";
        for (const char* f : {"a.hla", "src\\b.hla", "disk.hla", "x.asm", "c.rc"})
            test::WriteFile(JoinPath(p, f), five);
        test::WriteFile(other.File("out.hla"), five);
        test::WriteFile(other.File("run\\s.hla"), five);
        // Just a.hla and src\b.hla are listed as entries. The other files exist on disk alone, so
        // they are reached by a different way of looking them up.
        test::WriteFile(JoinPath(p, "nav.hpr"),
                        "[HPR Settings]\r\nProject Version=10\r\n\r\n[HPR Jobs]\r\np\r\n"
                        "\r\n[p.files]\r\na.hla,,hlaprogram\r\nb.hla,src,hlaprogram\r\n"
                        "\r\n[p]\r\nconsole=true\r\noutput=p.exe\r\ntype=program\r\n");
        OpenProject(JoinPath(p, "nav.hpr"));
        ASSERT_TRUE(ProjectIsOpen());
        // Drops whatever opening the project may have written, so the tests start from an empty
        // Output.
        ClearOutputText();
    }
    // The line's index after it was written to the Output.
    int Write(const std::string& line) {
        // As long as the text ends in a line break, the last line is empty and the new text fills
        // it. With two lines written the count is 3 and the next line gets index 2. Text without a
        // closing break would make the index wrong.
        int at = EditorLineCount(OutEditor()) - 1;
        InsertOutputText(line + "\r\n");
        return at;
    }
    int CaretLine() {
        Document* doc = Documents().current;
        HWND e = doc ? EditorOf(*doc) : nullptr;
        return e ? EditorLineFromChar(e, EditorGetSelection(e).cpMin) : -1;
    }
    std::string CurrentPath() { return Documents().current ? Documents().current->fullPath : ""; }

    MainWindowDriver d;
    test::TempDir project, other;
};

TEST_F(Navigation, EachLineOpensItsFileAtItsLineOrSaysItIsNotFound) {
    const std::string p = project.Path(), o = other.Path();
    const std::string none = "(nothing)", notFound = "(not found)";
    // Each row is one line of tool output with what following it should do. The rows cover a file
    // found as an entry, as an open tab and on disk, names that can't be opened, such as devices,
    // folders and overlong ones, and lines that differ slightly from the known form and must do
    // nothing.
    struct Row {
        std::string line;
        // Entries of the project keep their relative path, such as "src\b.hla", while files found
        // on disk have a full one. The two bracketed words are outcomes and not paths.
        std::string path; // the document then current; none, or notFound
        // Used just by the rows that open a file. A line number of 0 stays on the first line, and
        // 99999999999, which does not fit in 32 bits, ends on the last one, index 5.
        int caret;
    } rows[] = {
        {"Error in file \"a.hla\" at line 3 [errid:4442/hlaparse.bsn]:", "a.hla", 2}, // entry by path
        {"Error in file \"a.hla\" at line 4 [x]", "a.hla", 3},                       // its tab
        {"Error in file \"src\\b.hla\" at line 2 [x]", "src\\b.hla", 1},
        {"Error in file \"src/b.hla\" at line 4 [x]", "src\\b.hla", 3},
        {"Error in file \"b.hla\" at line 1 [x]", "src\\b.hla", 0},                  // entry by name
        {"Error in file \"disk.hla\" at line 2 [x]", JoinPath(p, "disk.hla"), 1},     // disk, relative
        {"Error in file \"" + o + "\\out.hla\" at line 5 [x]", o + "\\out.hla", 4}, // disk, absolute
        {"Error in file \"" + o + "\\out.hla\" at line 2 [x]", o + "\\out.hla", 1}, // now a tab
        {"Error in file \"a.hla\" at line 0 [x]", "a.hla", 0},
        {"Error in file \"a.hla\" at line 99999999999 [x]", "a.hla", 5},
        {"Error in file \"nothere.hla\" at line 1 [x]", notFound, 0},
        {"Error in file \"CON\" at line 1 [x]", notFound, 0},
        {"Error in file \"\\\\.\\COM1\" at line 1 [x]", notFound, 0},
        {"Error in file \"src\" at line 1 [x]", notFound, 0},
        {"Error in file \"a<>.hla\" at line 1 [x]", notFound, 0},
        {"Error in file \"" + std::string(400, 'n') + ".hla\" at line 1 [x]", notFound, 0},
        {"Error in file \"a.hla\" at line  [x]", none, 0},
        {"Error in file \"a.hla\" at line 2", none, 0},
        {"Error in file a.hla at line 2 [x]", none, 0},
        {"error in file \"a.hla\" at line 2 [x]", none, 0},
        {"Return :1", none, 0},
        {"=> hlaparse \"a.hla\"", none, 0},
        {"x.asm [3]:", JoinPath(p, "x.asm"), 2},
        {"c.rc(2): error RC2104", JoinPath(p, "c.rc"), 1},
        {"POLINK: error: Unresolved external symbol '_f'.", none, 0},
    };
    // Each row starts from another document, so the one it selects shows.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line.substr(0, 80));
        OpenDocument(o + "\\out.hla");
        std::string before = CurrentPath();
        // Counted after out.hla was opened, so the tab this adds in the first round is not taken
        // for one made by the navigation.
        int tabs = TabCount();
        int line = Write(r.line);
        // Taken after the row's own line went in; what differs from it later was written by the
        // navigation.
        std::string text = OutText();
        NavigateFromOutputLine(line);
        if (r.path == notFound) {
            // The opening words with their quote are 15 characters long, so the name starts at 15
            // and runs to the next quote. This holds because each not-found row starts with those
            // words.
            std::string name = r.line.substr(15, r.line.find('"', 15) - 15);
            EXPECT_EQ(OutText(), text + "\r\n\r\nFile not found :" + name + "\r\n\r\n");
            EXPECT_EQ(CurrentPath(), before);
            EXPECT_EQ(TabCount(), tabs);
        } else if (r.path == none) {
            EXPECT_EQ(OutText(), text);
            EXPECT_EQ(CurrentPath(), before);
        } else {
            EXPECT_EQ(OutText(), text);
            EXPECT_EQ(CurrentPath(), r.path);
            EXPECT_EQ(CaretLine(), r.caret);
        }
    }
    // Opened once each: out.hla, a.hla, src\b.hla, disk.hla, x.asm, c.rc.
    EXPECT_EQ(TabCount(), 6);
}

TEST_F(Navigation, NeighbouringLinesAndTheMacroTrailLeadToTheUsersOwnLine) {
    int trail = Write("Error in file \"hla.hhf\" at line 661 [errid:2990/hla.flx]:");
    Write("Macro called in file \"stdout.hhf\" at line 794");
    Write("Macro called in file \"a.hla\" at line 4");
    // The same kind of trail without a file of the project in it. It ends at the x.asm line below,
    // so the navigation must not run on and pick that file up.
    int header = Write("Error in file \"hla.hhf\" at line 12 [errid:2990/hla.flx]:");
    Write("Macro called in file \"stdout.hhf\" at line 794");
    // Here the place comes first and the message last: following "error:" has to search upwards
    // past two lines that name no file.
    int fasm = Write("x.asm [5] mac [1]:");
    Write("        mov eax,");
    Write("processed: mov eax,");
    int error = Write("error: invalid operand.");

    NavigateFromOutputLine(trail);
    EXPECT_EQ(CurrentPath(), "a.hla");
    EXPECT_EQ(CaretLine(), 3);
    std::string text = OutText();
    // The not-found text is added at the end of the Output, so the indices saved above still point
    // to their lines.
    NavigateFromOutputLine(header);
    EXPECT_EQ(OutText(), text + "\r\n\r\nFile not found :hla.hhf\r\n\r\n")
        << "no line of the trail lies in the project: the header's own line";
    NavigateFromOutputLine(error);
    EXPECT_EQ(CurrentPath(), JoinPath(project.Path(), "x.asm"));
    EXPECT_EQ(CaretLine(), 4);
    // Moves to another document first; x.asm is already current, and the next check would
    // otherwise pass without any navigation.
    OpenDocument(other.File("out.hla"));
    NavigateFromOutputLine(fasm + 1);
    EXPECT_EQ(CurrentPath(), JoinPath(project.Path(), "x.asm"));
}

TEST_F(Navigation, ARealDoubleClickOpensTheLineAndTheNotFoundTextGoesAtTheEnd) {
    int good = Write("Error in file \"src\\b.hla\" at line 3 [x]");
    int bad = Write("Error in file \"gone.hla\" at line 3 [x]");
    // A line below the bad one, so text put in at the caret would show up in the middle and not at
    // the end.
    Write("after");
    DoubleClick(good);
    EXPECT_EQ(CurrentPath(), "src\\b.hla");
    EXPECT_EQ(CaretLine(), 2);
    // Read after the first double click, so it also holds as the starting point for what the
    // second one adds.
    std::string text = OutText();
    DoubleClick(bad);
    EXPECT_EQ(OutText(), text + "\r\n\r\nFile not found :gone.hla\r\n\r\n")
        << "the text does not land inside the clicked line";
    // Its own line is checked as well: the double click put the caret there, and an insertion at
    // the caret would have split it.
    EXPECT_EQ(EditorGetLine(OutEditor(), bad, 200), "Error in file \"gone.hla\" at line 3 [x]");
}

TEST_F(Navigation, NamesAreLookedUpWhereTheirToolRan) {
    ASSERT_TRUE(CopyFileTo(StandinSession::Tool("hlaparse"), d.Home().File("bin\\hlaparse.exe"), true));
    StandinScript script;
    script.For("hlaparse").Stdout("Error in file \"s.hla\" at line 2 [x]\r\n").Exit(1);
    StandinSession tools(script);
    // A single-file build runs its tool in the file's folder; the IDE's own directory is the
    // project's, where a namesake lies.
    test::WriteFile(JoinPath(project.Path(), "s.hla"), "namesake\r\n");
    std::string back = CurrentDirectory();
    // The directory is changed for the run alone and put back before navigating, so the right file
    // can't be found through the current directory at the time of the click.
    SetCurrentDirectoryTo(other.File("run"));
    RunCaptured("hlaparse \"s.hla\"");
    SetCurrentDirectoryTo(back);
    // The line count stands for "no such line". A match sets it to an index that has been passed,
    // which also ends the loop, so the first match is kept.
    int line = EditorLineCount(OutEditor());
    for (int i = 0; i < line; ++i)
        if (EditorGetLine(OutEditor(), i, 100).rfind("Error in file", 0) == 0) line = i;
    ASSERT_LT(line, EditorLineCount(OutEditor())) << OutText();
    NavigateFromOutputLine(line);
    EXPECT_EQ(CurrentPath(), other.File("run\\s.hla"));
    EXPECT_EQ(CaretLine(), 1);
}

TEST(OutputPane, EndToEndBuildThenDoubleClickTheError) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    for (const char* tool : {"hlaparse", "porc", "polink", "polib"})
        ASSERT_TRUE(CopyFileTo(StandinSession::Tool(tool), d.Home().File(std::string("bin\\") + tool + ".exe"), true));
    StandinScript script;
    // The reply is tied to the argument "demo.hla"; the other tools are copied without a scripted
    // reply.
    script.For("hlaparse", "\"demo.hla\"")
        .Stdout("Error in file \"demo.hla\" at line 7 [errid:4442/hlaparse.bsn]:\r\nsyntax error\r\n")
        .Exit(1);
    StandinSession tools(script);
    OpenProject(d.Home().File("Projects\\demo\\demo.hpr"));
    ASSERT_TRUE(ProjectIsOpen());
    d.Command(IDM_BUILD_PROJECT);
    std::string text = OutText();
    // One joined piece of text, so the order is checked too: the file's own heading, the tool's
    // output unchanged, then its return value.
    EXPECT_NE(text.find("-demo.hla\r\nError in file \"demo.hla\" at line 7 [errid:4442/hlaparse.bsn]:\r\n"
                        "syntax error\r\nReturn :1\r\n"),
              std::string::npos)
        << text;
    // The closing line is expected even though the tool returned 1.
    EXPECT_NE(text.find("Build done\r\n"), std::string::npos) << text;
    // Starts at -1, which no line can have, so a missing error line ends the test before the
    // double click.
    int line = -1;
    for (int i = 0; i < EditorLineCount(OutEditor()); ++i)
        if (EditorGetLine(OutEditor(), i, 200).rfind("Error in file", 0) == 0) line = i;
    ASSERT_GE(line, 0);
    DoubleClick(line);
    ASSERT_NE(Documents().current, nullptr);
    EXPECT_EQ(Documents().current->displayName, "demo.hla");
    HWND e = EditorOf(*Documents().current);
    EXPECT_EQ(EditorLineFromChar(e, EditorGetSelection(e).cpMin), 6);
    EXPECT_NE(d.Title().find("demo.hla"), std::string::npos) << d.Title();
    // The tab control has its own selection, so it is checked apart from the current document; the
    // two must name the same file.
    int tab = int(SendMessageA(d.Child(IDC_DOCUMENT_TABS), TCM_GETCURSEL, 0, 0));
    EXPECT_EQ(TabDocument(tab), Documents().current);
}

TEST(OutputPane, RunKeysRunTheBuiltProgramOrWarnOfNoDebugger) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    test::TempDir dir;
    test::WriteFile(dir.File("prog.hla"), "program prog;\r\n");
    // The program the build would have made, beside its source.
    ASSERT_TRUE(CopyFileTo(StandinSession::Tool("userprog"), dir.File("prog.exe"), true));
    StandinScript script;
    script.For("*").Stdout("hello from prog\r\n").Exit(3); // the stand-in is named after its file
    StandinSession tools(script);
    ASSERT_NE(OpenDocument(dir.File("prog.hla")), nullptr);
    // Refreshes the enabled states after the document was opened, because the check below and the
    // key both depend on Run being available.
    UpdateCommandStates(0);
    ASSERT_TRUE(d.MenuItem(IDM_RUN).enabled);
    // Sends the program's console output to the Output window, where the next check reads it.
    AppSettings().working.optionFlags |= kOptConsoleToOutput;
    d.Key(VK_F6, 0, d.Window());
    EXPECT_EQ(OutText(), "hello from prog\r\nReturn :3\r\n");
    ASSERT_EQ(tools.Runs().size(), 1u);
    // The full path in quotes and no arguments: the program is found from the source's name,
    // prog.hla to prog.exe.
    EXPECT_EQ(tools.Runs()[0].commandLine, "\"" + dir.File("prog.exe") + "\"");

    // Removes any debugger set in the user's settings, so the key has to end in the message.
    AppSettings().user.Store().DeleteKey(kSettingsSection, "debugger");
    // Drops earlier boxes, so the count of one below belongs to Ctrl+D alone.
    d.Boxes().Clear();
    d.Key('D', MOD_CONTROL, d.Window());
    ASSERT_EQ(d.Boxes().Texts().size(), 1u);
    EXPECT_EQ(d.Boxes().Texts()[0], "No debugger is selected\r\nOption > Set Paths > Debugger");
    // Still the one run from F6: without a debugger the key starts no program.
    EXPECT_EQ(tools.Runs().size(), 1u);
}

} // namespace
} // namespace tesk
