// The windowed program builds the project it opened and shows what the build wrote.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/file_system.h"
#include "resources/resource_ids.h"
#include "tests/support/child_process.h"
#include "tests/support/standin_script.h"

namespace tesk {
namespace {

using test::StandinScript;
using test::StandinSession;

// Goes through EnumWindows as its LPARAM: main is the input, and found stays null when no
// top-level window matches.
struct PaneSearch {
    HWND main, found;
};

// Returning TRUE goes on to the next window and FALSE stops at the first match. The 16-byte buffer
// cuts a longer title to 15 characters, which still cannot equal the six of "Output".
BOOL CALLBACK FindOwnedOutput(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<PaneSearch*>(p);
    char title[16] = {};
    GetWindowTextA(w, title, sizeof title);
    if (GetWindow(w, GW_OWNER) != s->main || std::string(title) != "Output") return TRUE;
    s->found = w;
    return FALSE;
}

// The Output window: docked it is a child of the main window, floating one it owns.
HWND OutputPane(HWND main) {
    if (HWND docked = FindWindowExA(main, nullptr, "#32770", "Output")) return docked;
    PaneSearch search{main, nullptr};
    EnumWindows(FindOwnedOutput, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The view belongs to the child process, yet a local buffer works because the system carries
// WM_GETTEXT text across processes. At most 65,535 characters come back; without a pane or view,
// the placeholder shows up in the failure message.
std::string OutputText(HWND main) {
    HWND pane = OutputPane(main);
    HWND view = pane ? FindWindowExA(pane, nullptr, "RAEDIT", nullptr) : nullptr;
    if (!view) return "(no Output window)";
    char text[65536] = {};
    SendMessageA(view, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

TEST(WindowedBuild, BuildProjectShowsTheToolOutputAndTheSummary) {
    test::HomeCopy home;
    for (const char* tool : {"hlaparse", "porc", "polink", "polib"})
        ASSERT_TRUE(CopyFileTo(StandinSession::Tool(tool), home.File(std::string("bin\\") + tool + ".exe"), true));
    StandinScript script;
    // The one scripted failure: exit code 1 on demo.hla should appear below as "Return :1" and as
    // the single error in the summary.
    script.For("hlaparse", "\"demo.hla\"").Stdout("Error in file \"demo.hla\" at line 7\r\n").Exit(1);
    StandinSession tools(script);

    std::string shown;
    bool visible = false;
    test::ChildOptions o;
    o.program = home.Program();
    o.arguments = "Projects\\demo\\demo.hpr";
    o.closeWindowClass = "TESKClass";
    // Text and visibility are copied out here, while the child's windows still exist; the checks
    // run after RunChild has returned.
    o.onWindow = [&](void* window) {
        HWND main = static_cast<HWND>(window);
        // The build runs inside the command; SendMessage returns when it is over.
        SendMessageA(main, WM_COMMAND, IDM_BUILD_PROJECT, 0);
        shown = OutputText(main);
        visible = IsWindowVisible(OutputPane(main)) != FALSE;
    };
    test::ChildResult r = test::RunChild(o);
    ASSERT_TRUE(r.windowSeen);
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_NE(shown.find("Build: demo\r\n-demo.hla\r\nError in file \"demo.hla\" at line 7\r\nReturn :1\r\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Build: calc\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Build done\r\nProcesses launched : 6\r\nErrors Returned :1\r\n"), std::string::npos)
        << shown;
    EXPECT_EQ(tools.Runs().size(), 6u);
    EXPECT_TRUE(visible) << "the build showed the Output window";
}

} // namespace
} // namespace tesk
