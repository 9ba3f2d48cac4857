// A tool's output in the real Output window: byte for byte as a blocking run gives it, live
// while the tool still runs with the window answering, and Stop by command and by Esc.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/message_loop.h"
#include "build/launch.h"
#include "build/output_pane.h"
#include "build/process_runner.h"
#include "platform/editor_control.h"
#include "platform/file_system.h"
#include "project/project.h"
#include "resources/resource_ids.h"
#include "store/process_state.h"
#include "store/settings.h"
#include "tests/support/main_window_driver.h"
#include "tests/support/standin_script.h"

namespace tesk {
namespace {

using test::MainWindowDriver;
using test::StandinScript;
using test::StandinSession;

// Called on the test's own thread once an action has returned. The watcher thread uses TextOf
// instead, whose sends give up after a time limit.
std::string OutText() { return EditorGetText(OutputPaneEditor()); }

// Each test gets a window and an open project with two jobs, p1 and p2, one source apiece. The
// second job makes a stop visible: after it, nothing of p2 may have been started.
class LiveOutput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(d.Started());
        for (const char* tool : {"hlaparse", "polink", "userprog"})
            ASSERT_TRUE(CopyFileTo(StandinSession::Tool(tool), d.Home().File(std::string("bin\\") + tool + ".exe"), true));
        std::string p = project.Path();
        test::WriteFile(JoinPath(p, "one.hla"), "program one;\r\n");
        test::WriteFile(JoinPath(p, "two.hla"), "program two;\r\n");
        test::WriteFile(JoinPath(p, "live.hpr"),
                        "[HPR Settings]\r\nProject Version=10\r\n\r\n[HPR Jobs]\r\np1\r\np2\r\n"
                        "\r\n[p1.files]\r\none.hla,,hlaprogram\r\n"
                        "\r\n[p1]\r\nconsole=true\r\noutput=one.exe\r\ntype=program\r\n"
                        "\r\n[p2.files]\r\ntwo.hla,,hlaprogram\r\n"
                        "\r\n[p2]\r\nconsole=true\r\noutput=two.exe\r\ntype=program\r\n");
        OpenProject(JoinPath(p, "live.hpr"));
        ASSERT_TRUE(ProjectIsOpen());
        // A free function holds this limit, so it outlasts the fixture object and TearDown has to
        // set it back to 0.
        SetRunWaitLimitForTests(30000);
    }
    // Runs even when an assertion ends a test early. That matters for the message pump, which one
    // test replaces with an empty one.
    void TearDown() override {
        SetRunWaitLimitForTests(0);
        SetRunMessagePump(PumpWhileBusy);
    }
    MainWindowDriver d;
    test::TempDir project;
};

// Compares the whole pane, so text left over from the case before would fail the next one. A
// tool's exit code 0 adds no Return line, other codes do, and output without a line end gets one:
// "half" is shown as "half\r\n".
TEST_F(LiveOutput, ByteForByteForEachWayARunEnds) {
    struct Case {
        const char* what;
        // Unsigned, so that 3000000000 is shown as it is. Read as a signed 32-bit number it would
        // be -1294967296.
        uint32_t exit;
        const char* out;
        bool verbose;
        const char* command;
        // Empty marks the missing tool: its message contains the home folder and has to be put
        // together at run time.
        const char* shown;
    } cases[] = {
        {"pass", 0, "ok\r\n", false, "hlaparse x", "ok\r\n"},
        {"fail", 1, "bad\r\n", false, "hlaparse x", "bad\r\nReturn :1\r\n"},
        {"high exit", 3000000000u, "", false, "hlaparse x", "Return :3000000000\r\n"},
        {"no line end", 0, "half", false, "hlaparse x", "half\r\n"},
        {"verbose", 2, "v\r\n", true, "hlaparse x", "=> hlaparse x\r\nv\r\nReturn :2\r\n"},
        {"missing", 0, "", false, "nosuchtool x", ""},
    };
    // No tool runs in this case, so the 2 comes from the launch code and not from the script,
    // whose exit code here is 0.
    const std::string missing = "Tool not found: nosuchtool.exe (looked in " + JoinPath(Process().home, "bin") +
                                " and on PATH)\r\nReturn :2\r\n";
    for (const Case& c : cases) {
        StandinScript script;
        script.For("hlaparse").Stdout(c.out).Exit(c.exit);
        StandinSession tools(script);
        AppSettings().working.optionFlags = c.verbose ? uint32_t{kOptVerboseOutput} : 0u;
        // The pane is read directly afterwards, so a captured run must be over, with all its text
        // shown, when this call returns.
        LaunchAction({.mode = LaunchMode::RunCommand, .commandLine = c.command, .captured = true});
        EXPECT_EQ(OutText(), *c.shown ? std::string(c.shown) : missing) << c.what;
    }
}

// What the watcher thread saw while the main thread ran the action.
struct Seen {
    // All fields start false and stay so when the watcher never finds its trigger, so a test that
    // expects them true then fails.
    std::atomic<bool> first{false};     // "first" while "second" was not there yet
    std::atomic<bool> answered{false};  // WM_NULL within 200 ms
    std::atomic<bool> painted{false};   // an invalidated window was painted meanwhile
    std::atomic<bool> greyed{false};    // Build Project greyed, Stop enabled
    std::atomic<bool> waitCursor{false}; // the main window answers WM_SETCURSOR itself
};

// Reads the editor from the watcher thread. Each send gives up after 2000 ms, so a main thread
// that handles no messages cannot hold the watcher for good. If the length cannot be read, the
// result is empty and matches no trigger.
std::string TextOf(HWND editor) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(editor, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 2000, &length)) return {};
    std::string text(length + 1, '\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutA(editor, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                        2000, &got);
    // The buffer has one byte more for the terminator, which the returned count leaves out. The
    // text may grow between the two sends; the copy is then cut to the buffer.
    text.resize(got);
    return text;
}

enum class Then { Nothing, StopCommand, Escape, Close };

// Runs on a second thread while the main thread is inside the action. It polls the pane about
// every 20 ms, for at most 20 seconds, until the trigger appears, makes its observations once,
// then posts the chosen end. Without the trigger it returns having posted nothing, and the run
// ends by itself.
void Watch(HWND main, HWND editor, HWND textArea, Seen& seen, Then then,
           const char* trigger) {
    DWORD end = GetTickCount() + 20000;
    while (GetTickCount() < end) {
        std::string text = TextOf(editor);
        if (text.find(trigger) == std::string::npos) {
            Sleep(20);
            continue;
        }
        seen.first = text.find("second") == std::string::npos;
        DWORD_PTR r = 0;
        // WM_NULL has no effect of its own, so this measures only whether the main thread still
        // takes sent messages during the run.
        seen.answered = SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 200, &r) != 0;
        // Idle, the main window leaves its cursor to the default handling (result 0).
        DWORD_PTR cursorSet = 0;
        SendMessageTimeoutA(main, WM_SETCURSOR, reinterpret_cast<WPARAM>(main), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE),
                            SMTO_NORMAL, 1000, &cursorSet);
        seen.waitCursor = cursorSet == TRUE;
        HMENU menu = GetMenu(main);
        // Must be read before the end is posted, because the menu goes back to its idle state with
        // the run. GetMenuState gives all bits set for an unknown id, so a missing Stop item
        // counts as greyed and fails the check.
        seen.greyed = (GetMenuState(menu, IDM_BUILD_PROJECT, MF_BYCOMMAND) & MF_GRAYED) &&
                      !(GetMenuState(menu, IDM_BUILD_STOP, MF_BYCOMMAND) & MF_GRAYED);
        // A second build, posted and sent, must not start.
        PostMessageA(main, WM_COMMAND, IDM_BUILD_PROJECT, 0);
        // The posted command goes through the message pump, the sent one straight to the window
        // procedure, so both ways in are tried. The tests count the tool's runs afterwards.
        SendMessageTimeoutA(main, WM_COMMAND, IDM_BUILD_PROJECT, 0, SMTO_NORMAL, 1000, &r);
        InvalidateRect(main, nullptr, FALSE);
        // An empty update region means the window has repainted. The loop allows 50 times 20 ms,
        // one second in all.
        for (int i = 0; i < 50 && !seen.painted; ++i) {
            Sleep(20);
            RECT u{};
            seen.painted = !GetUpdateRect(main, &u, FALSE);
        }
        // Posted, not sent, so the watcher need not wait while the run is taken down. Esc goes to
        // the inner text area, as a real key press there would.
        if (then == Then::StopCommand) PostMessageA(main, WM_COMMAND, IDM_BUILD_STOP, 0);
        if (then == Then::Escape) PostMessageA(textArea, WM_KEYDOWN, VK_ESCAPE, 1);
        if (then == Then::Close) PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
}

// The editor keeps a pointer to its record in its window bytes at offset 0. It is read as a 32-bit
// value, so this relies on a 32-bit process.
HWND TextArea() {
    auto* r = reinterpret_cast<const EditorStateRecord*>(GetWindowLongA(OutputPaneEditor(), 0));
    return r ? r->textArea : nullptr;
}

TEST_F(LiveOutput, TextShowsWhileTheToolRunsAndTheWindowAnswers) {
    StandinScript script;
    script.For("hlaparse", "one.hla").Stdout("first\r\n").Sleep(3000).Stdout("second\r\n").Exit(1);
    StandinSession tools(script);
    Seen seen;
    // The handles are fetched here, on the main thread, before the build occupies it. std::thread
    // copies its arguments, hence std::ref; the join keeps seen alive for as long as the watcher
    // uses it.
    std::thread watcher(Watch, d.Window(), OutputPaneEditor(), TextArea(), std::ref(seen), Then::Nothing, "first");
    d.Command(IDM_REBUILD_PROJECT);
    watcher.join();
    std::string live = OutText();
    EXPECT_TRUE(seen.first) << "the first line showed before the tool ended";
    EXPECT_TRUE(seen.answered);
    EXPECT_TRUE(seen.painted);
    EXPECT_TRUE(seen.greyed);
    EXPECT_TRUE(seen.waitCursor);
    int compiles = 0;
    for (const auto& run : tools.Runs()) compiles += run.tool == "hlaparse";
    // p1 ends with exit code 1 and p2 is compiled all the same, which makes two.
    EXPECT_EQ(compiles, 2) << "one per job: the posted and the sent build started nothing";
    EXPECT_FALSE(ActionRunning());
    EXPECT_TRUE(d.MenuItem(IDM_BUILD_PROJECT).enabled);
    EXPECT_FALSE(d.MenuItem(IDM_BUILD_STOP).enabled);

    // The same build with no messages handled while it waits.
    SetRunMessagePump({});
    d.Command(IDM_REBUILD_PROJECT);
    // Equal text shows that neither the pumped messages nor the watcher's extra build commands
    // left a trace in the pane.
    EXPECT_EQ(OutText(), live);
    EXPECT_NE(live.find("first\r\nsecond\r\nReturn :1\r\n"), std::string::npos) << live;
}

TEST_F(LiveOutput, AFiveMegabyteWriterArrivesWholeAndInOrder) {
    constexpr std::size_t kSize = 5u << 20;
    StandinScript script;
    script.For("hlaparse").StdoutBytes(kSize);
    StandinSession tools(script);
    LaunchAction({.mode = LaunchMode::RunCommand, .commandLine = "hlaparse big", .captured = true});
    std::string text = OutText();
    ASSERT_EQ(text.size(), kSize);
    // Compared with EXPECT_TRUE, since EXPECT_EQ would print both strings of 5242880 bytes on a
    // failure. The size is asserted first and tells lost bytes from misplaced ones.
    EXPECT_TRUE(text == test::StandinPattern(kSize));
}

TEST_F(LiveOutput, StopByCommandOrEscEndsTheToolAndWhatItStartedAndTheBuild) {
    for (Then how : {Then::StopCommand, Then::Escape}) {
        SCOPED_TRACE(how == Then::StopCommand ? "Stop" : "Esc");
        // Both passes share the project folder, so a file from the first would be held against the
        // second.
        DeleteFileAt(JoinPath(project.Path(), "late.txt"));
        StandinScript script;
        script.For("hlaparse", "one.hla")
            .Stdout("first\r\n")
            .Spawn("\"" + d.Home().File("bin\\userprog.exe") + "\" grandchild")
            .Sleep(20000)
            .Stdout("never\r\n");
        // The grandchild would create the file after 3000 ms. The 4000 ms sleep at the end of the
        // pass outlasts that, so a survivor would be noticed.
        script.For("userprog").Sleep(3000).Create("late.txt");
        StandinSession tools(script);
        Seen seen;
        std::thread watcher(Watch, d.Window(), OutputPaneEditor(), TextArea(), std::ref(seen), how, "first");
        DWORD start = GetTickCount();
        d.Command(IDM_BUILD_PROJECT);
        DWORD took = GetTickCount() - start;
        watcher.join();
        std::string text = OutText();
        EXPECT_LT(took, 10000u) << "the grandchild's pipe does not hold the stop";
        EXPECT_NE(text.find("first\r\nStopped by the user\r\nReturn :1223\r\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("never"), std::string::npos);
        EXPECT_EQ(text.find("Build: p2"), std::string::npos) << "no further job";
        // The stopped tool counts as one process and one error, and the summary is still written.
        EXPECT_NE(text.find("Build done\r\nProcesses launched : 1\r\nErrors Returned :1\r\n"), std::string::npos)
            << text;
        Sleep(4000);
        EXPECT_FALSE(FileExists(JoinPath(project.Path(), "late.txt"))) << "the grandchild was ended too";
    }
}

TEST_F(LiveOutput, StopDuringAWaitForAProgramEndsOnlyTheWait) {
    StandinScript script;
    script.For("userprog").Sleep(6000).Create("waited.txt");
    StandinSession tools(script);
    Seen seen;
    std::thread watcher(Watch, d.Window(), OutputPaneEditor(), TextArea(), std::ref(seen), Then::StopCommand,
                        "Process Created");
    DWORD start = GetTickCount();
    LaunchAction({.mode = LaunchMode::RunCommandAndWait,
                  .commandLine = "\"" + d.Home().File("bin\\userprog.exe") + "\" wait"});
    DWORD took = GetTickCount() - start;
    watcher.join();
    EXPECT_TRUE(seen.answered);
    // Below the program's own 6000 ms, so the early return can only come from the stop.
    EXPECT_LT(took, 5000u);
    std::string text = OutText();
    // Position 0 means the pane starts with this text, with nothing from before in front of it.
    EXPECT_EQ(text.find("Waiting for return...\r\n\r\nRunning... "), 0u) << text;
    EXPECT_NE(text.find("Process Created\r\n\r\nStopped waiting for return\r\n"), std::string::npos) << text;
    // The program itself goes on.
    DWORD end = GetTickCount() + 10000;
    while (!FileExists(JoinPath(project.Path(), "waited.txt")) && GetTickCount() < end) Sleep(100);
    EXPECT_TRUE(FileExists(JoinPath(project.Path(), "waited.txt")));
}

TEST_F(LiveOutput, ClosingDuringABuildStopsItThenCloses) {
    StandinScript script;
    script.For("hlaparse", "one.hla").Stdout("first\r\n").Sleep(20000);
    StandinSession tools(script);
    Seen seen;
    std::thread watcher(Watch, d.Window(), OutputPaneEditor(), TextArea(), std::ref(seen), Then::Close, "first");
    DWORD start = GetTickCount();
    d.Command(IDM_BUILD_PROJECT);
    watcher.join();
    EXPECT_LT(GetTickCount() - start, 10000u);
    // The window may outlast the command that ran the build, so the remaining messages are handled
    // before its handle is checked.
    d.Pump();
    EXPECT_EQ(d.Window(), nullptr) << "closed once the build was over";
    std::string runs;
    for (const auto& run : tools.Runs()) runs += run.commandLine + "\n";
    EXPECT_EQ(tools.Runs().size(), 1u) << "the next job did not start:\n" << runs;
}

} // namespace
} // namespace tesk
