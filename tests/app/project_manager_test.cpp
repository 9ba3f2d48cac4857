// The Project Manager as a user meets it: Ctrl+M's command on an open project, the real dialog
// driven while it is up, and the project file afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "platform/file_system.h"
#include "project/project.h"
#include "project/project_hooks.h"
#include "project/project_manager_dialog.h"
#include "resources/resource_ids.h"
#include "tests/support/main_window_driver.h"

namespace tesk {
namespace {

// Opens a small project with one job, runs the command that shows the modal Project Manager, and
// checks the result once that command returns. Each test stores its steps in a shared static
// action and starts a timer before the command; the dialog's own message loop then delivers the
// tick that runs them. The steps only record what they see in the test's locals and end by closing
// the dialog, which lets the command return.
constexpr char kText[] =
    "[HPR Settings]\r\nProject Version=10\r\n"
    "\r\n[HPR Jobs]\r\napp\r\n"
    "\r\n[app.files]\r\napp.hla,,hlaprogram\r\n"
    "\r\n[app]\r\ntype=program\r\nmain=app.hla\r\nconsole=true\r\n";

// Runs f on the dialog once it is up (from a timer of this thread: the dialog is modal).
struct WhileUp {
    // Static because a timer callback gets no pointer of the caller's; it holds one action at a
    // time.
    static inline std::function<void(HWND)> action;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        HWND dlg = ProjectManagerWindow();
        // Ticks that come before the dialog exists leave the timer running, so the next one tries
        // again.
        if (!dlg || !action) return;
        KillTimer(nullptr, id);
        // Emptied before the call: if f pumps messages, a nested tick finds nothing to run twice.
        auto f = std::move(action);
        action = nullptr;
        f(dlg);
    }
};

// The fixture project in the driver's home, opened; its folder.
std::string OpenFixtureProject(const test::MainWindowDriver& d) {
    std::string folder = d.Home().File("Projects\\pm");
    CreateDirectoryAt(folder);
    test::WriteFile(folder + "\\app.hla", "program app;\r\n");
    test::WriteFile(folder + "\\pm.hpr", kText);
    OpenProject(folder + "\\pm.hpr");
    return folder;
}

TEST(ProjectManagerDialog, OpensOverTheProjectAndDoneLeavesAnUnchangedFile) {
    test::MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    std::string folder = OpenFixtureProject(d);
    ASSERT_TRUE(ProjectIsOpen());

    std::string name, path, caption;
    bool jobListed = false, addJobGreyed = false;
    WhileUp::action = [&](HWND dlg) {
        char t[300] = {};
        GetWindowTextA(dlg, t, sizeof t);
        caption = t;
        GetDlgItemTextA(dlg, IDC_PM_NAME, t, sizeof t);
        name = t;
        GetDlgItemTextA(dlg, IDC_PM_PATH, t, sizeof t);
        path = t;
        jobListed = SendDlgItemMessageA(dlg, IDC_PM_JOBS, LB_GETCOUNT, 0, 0) == 1;
        addJobGreyed = !IsWindowEnabled(GetDlgItem(dlg, IDC_PM_ADD_JOB));
        d.Screenshot("project_manager");
        // Posted, not sent, so the dialog closes only after this callback has returned.
        PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    };
    // Without a window SetTimer ignores the id passed in and returns a new one, which KillTimer
    // needs.
    UINT_PTR timer = SetTimer(nullptr, 0, 100, WhileUp::Tick);
    d.Command(IDM_PROJECT_MANAGER);
    KillTimer(nullptr, timer);
    EXPECT_EQ(ProjectManagerWindow(), nullptr);
    EXPECT_EQ(caption, "Project Manager");
    EXPECT_EQ(name, "pm.hpr");
    EXPECT_EQ(path, CurrentProject().folder);
    EXPECT_TRUE(jobListed);
    EXPECT_TRUE(addJobGreyed);
    // Compared with the text first written: Done on an untouched project must not alter a byte.
    EXPECT_EQ(test::ReadFile(folder + "\\pm.hpr"), kText);
}

TEST(ProjectManagerDialog, LinkOptionsOpensForTheSelectedJob) {
    test::MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    OpenFixtureProject(d);
    ASSERT_TRUE(ProjectIsOpen());
    std::vector<Job*> asked;
    // A reference, so the assignment below replaces the installed hook itself; the copy is for
    // putting it back.
    auto& hook = InstalledProjectHooks().showLinkOptions;
    auto previous = hook;
    hook = [&](Job* job) { asked.push_back(job); };
    bool greyedBefore = false, enabledAfter = false;
    WhileUp::action = [&](HWND dlg) {
        greyedBefore = !IsWindowEnabled(GetDlgItem(dlg, IDC_PM_LINK_OPTIONS));
        // LB_SETCURSEL sends no LBN_SELCHANGE, so the notification is sent by hand for the dialog
        // to update its buttons.
        SendDlgItemMessageA(dlg, IDC_PM_JOBS, LB_SETCURSEL, 0, 0);
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_PM_JOBS, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_PM_JOBS)));
        enabledAfter = IsWindowEnabled(GetDlgItem(dlg, IDC_PM_LINK_OPTIONS)) != FALSE;
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_PM_LINK_OPTIONS, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_PM_LINK_OPTIONS)));
        PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    };
    UINT_PTR timer = SetTimer(nullptr, 0, 100, WhileUp::Tick);
    d.Command(IDM_PROJECT_MANAGER);
    KillTimer(nullptr, timer);
    // Restored before the ASSERT, which may leave the test, and while the captured vector still
    // exists.
    hook = previous;
    EXPECT_TRUE(greyedBefore) << "no job selected yet";
    EXPECT_TRUE(enabledAfter) << "a program job has link options";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], FindJob("app"));
}

} // namespace
} // namespace tesk
