// TESK.exe started as a real process from a fresh copy of the home folder.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "resources/resource_ids.h"
#include "tests/support/child_process.h"

namespace tesk {
namespace {

using test::ChildOptions;
using test::ChildResult;
using test::HomeCopy;
using test::RunChild;

// Runs the program from the given home copy to its end and returns what was seen of it: windows,
// message boxes, output and exit code. With no input given, the child finds its standard input
// already at the end.
ChildResult Start(const HomeCopy& home, const std::string& args, const std::string& input = "") {
    ChildOptions o;
    o.program = home.Program();
    o.arguments = args;
    o.input = input;
    o.closeWindowClass = "TESKClass";
    return RunChild(o);
}

TEST(Startup, FreshInstallationWritesTheUserFileAtTheFirstClose) {
    HomeCopy home;
    // The copy must start without the user file, or the text read below might not come from this
    // run.
    ASSERT_FALSE(FileExists(home.File("Data\\TESK.ini")));
    ChildResult r = Start(home, "");
    ASSERT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_TRUE(r.windowSeen);
    EXPECT_EQ(r.exitCode, 0u);
    // The streamed front() is evaluated only when the check fails, and then the list has at least
    // one entry.
    EXPECT_TRUE(r.boxTexts.empty()) << r.boxTexts.front();
    std::string text = test::ReadFile(home.File("Data\\TESK.ini"));
    // Searching backwards from position 0 can only match at the very start, so this checks what
    // the file begins with.
    EXPECT_EQ(text.rfind("\r\n[TESK Settings]\r\niniversion=5\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("\r\npos="), std::string::npos);
    EXPECT_NE(text.find("[default libs]"), std::string::npos) << "copied from the system file";
}

TEST(Startup, OldUserFileLosesHomepath) {
    HomeCopy home;
    // Version 3 must be brought up to 5 and lose homepath, while ToolBarSize stands for the keys
    // that have to survive.
    test::WriteFile(home.File("Data\\TESK.ini"),
                    "[TESK Settings]\r\niniversion=3\r\nhomepath=C:\\old\r\nToolBarSize=1\r\n");
    ChildResult r = Start(home, "");
    EXPECT_TRUE(r.windowSeen);
    std::string text = test::ReadFile(home.File("Data\\TESK.ini"));
    EXPECT_EQ(text.find("homepath"), std::string::npos) << text;
    EXPECT_NE(text.find("iniversion=5"), std::string::npos);
    EXPECT_NE(text.find("ToolBarSize=1"), std::string::npos);
}

TEST(Startup, BadConsoleArgumentsFallBackToTheWindow) {
    struct Case {
        const char* args;
        // Null means that the row expects no particular message.
        const char* box;
    } cases[] = {
        {"-b main.hla", "Must specify a project for building"},
        {"-x demo.hpr", "unrecognized switch"},
        {"-b a.hpr b.hpr", nullptr}, // three arguments never build
    };
    for (const auto& c : cases) {
        // A new copy for each row, so the user file written by one run cannot affect the next.
        HomeCopy home;
        ChildResult r = Start(home, c.args);
        EXPECT_TRUE(r.windowSeen) << c.args;
        EXPECT_FALSE(r.timedOut) << c.args;
        if (c.box) {
            // Further boxes may follow the first, but there must be one before the list is
            // indexed.
            ASSERT_GE(r.boxTexts.size(), 1u) << c.args;
            EXPECT_EQ(r.boxTexts[0], c.box);
            EXPECT_EQ(r.boxTitles[0], "TESK FATAL ERROR");
        }
        // The prompt belongs to the console build, so its absence shows that the run did not go
        // that way.
        EXPECT_EQ(r.output.find("press enter"), std::string::npos) << c.args;
    }
}

TEST(Startup, ConsoleBuildPromptsAndEndsWithoutAWindow) {
    HomeCopy home;
    for (const char* input : {"\r\n", ""}) { // Enter, or input already at its end
        ChildResult r = Start(home, "-b Projects\\demo\\demo.hpr", input);
        // Waiting for Enter must also stop when the input has ended; otherwise the second round
        // would hang until the time limit.
        EXPECT_FALSE(r.timedOut);
        EXPECT_FALSE(r.windowSeen);
        EXPECT_NE(r.output.find("\r\npress enter to exit\r\n"), std::string::npos) << r.output;
    }
}

TEST(Startup, TheFirstProjectNamedIsOpenedLastAndStaysOpen) {
    HomeCopy home;
    // A second project file under another name, so that the stored path tells which of the two
    // stayed open.
    ASSERT_TRUE(CopyFileTo(home.File("Projects\\demo\\demo.hpr"), home.File("Projects\\demo\\other.hpr"), false));
    ChildResult r = Start(home, "Projects\\demo\\other.hpr Projects\\demo\\demo.hpr");
    EXPECT_TRUE(r.windowSeen);
    EXPECT_EQ(r.exitCode, 0u);
    std::string text = test::ReadFile(home.File("Data\\TESK.ini"));
    // The line break is part of the search, so the whole value has to match and not just its
    // beginning.
    EXPECT_NE(text.find("LastProject=" + home.File("Projects\\demo\\other.hpr") + "\r\n"), std::string::npos) << text;
}

TEST(Startup, ExitFromTheMenuKeepsTheLayoutForTheNextStart) {
    HomeCopy home;
    // First run: hide the toolbar and leave by File > Exit.
    std::string title;
    ChildOptions o;
    o.program = home.Program();
    o.onWindow = [&](void* window) {
        HWND main = static_cast<HWND>(window);
        char text[64] = {};
        GetWindowTextA(main, text, sizeof text);
        title = text;
        // Sent, so that the toolbar is hidden before the exit is queued. The exit is posted, so
        // the callback returns without waiting for the window to close.
        SendMessageA(main, WM_COMMAND, IDM_VIEW_TOOLBAR, 0);
        PostMessageA(main, WM_COMMAND, IDM_FILE_EXIT, 0);
    };
    o.closeWindowClass = "TESKClass";
    ChildResult r = RunChild(o);
    ASSERT_TRUE(r.windowSeen);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(title, "TESK");
    EXPECT_TRUE(r.boxTexts.empty()) << r.boxTexts.front();
    EXPECT_NE(test::ReadFile(home.File("Data\\TESK.ini")).find("\r\npos="), std::string::npos);
    // Second run: the toolbar is still hidden.
    bool toolbarShown = true;
    // The same options and home serve again, so this run reads the layout saved by the first.
    // Replacing the callback also drops the exit command.
    o.onWindow = [&](void* window) {
        toolbarShown = IsWindowVisible(GetDlgItem(static_cast<HWND>(window), IDC_TOOLBAR)) != FALSE;
    };
    r = RunChild(o);
    ASSERT_TRUE(r.windowSeen);
    EXPECT_FALSE(toolbarShown);
}

TEST(Startup, BrokenInstallationsEndWithAnError) {
    struct Case {
        const char* remove;
        const char* box;
    } cases[] = {
        {"Data\\tesk_system.ini", "Could not open Data\\tesk_system.ini: the installation is incomplete."},
        {"Data\\RAEdit.dll", "Data\\RAEdit.dll not found"},
        {"Data\\RAHexed.dll", "Data\\RAHexEd.dll not found"},
    };
    for (const auto& c : cases) {
        HomeCopy home;
        ASSERT_TRUE(DeleteFileAt(home.File(c.remove))) << c.remove;
        ChildResult r = Start(home, "");
        EXPECT_FALSE(r.windowSeen) << c.remove;
        // A failed start has to report 1, show exactly one box, open no window and leave no user
        // file behind.
        EXPECT_EQ(r.exitCode, 1u) << c.remove;
        ASSERT_EQ(r.boxTexts.size(), 1u) << c.remove;
        EXPECT_EQ(r.boxTexts[0], c.box);
        EXPECT_FALSE(FileExists(home.File("Data\\TESK.ini"))) << "nothing is written";
    }
}

} // namespace
} // namespace tesk
