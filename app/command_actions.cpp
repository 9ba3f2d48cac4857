/*
 * Carries out menu and toolbar commands, mostly by passing them on to the code that does the work.
 * Those that act on an open project or a current document check for it first and otherwise do
 * nothing. Showing or hiding a bar is handled here, with a view flag in the settings as the state
 * that the window and the check mark follow.
 */
#include "app/command_actions.h"

#include <optional>
#include <string>

#include "app/about_window.h"
#include "app/command_states.h"
#include "editor/file_dialogs.h"
#include "app/main_window.h"
#include "app/recent_menu.h"
#include "build/launch.h"
#include "project/document.h"
#include "project/project.h"
#include "resources/resource_ids.h"
#include "store/recent_files.h"
#include "store/settings.h"
#include "store/show_environment.h"

namespace tesk {

namespace {
// Toolbar and status bar: the view flag, the window, the check mark, a relayout.
void ToggleBar(HWND main, uint32_t flag, unsigned command, int childId) {
    // A reference, so the flip below changes the flags in the settings and not a copy.
    uint32_t& flags = AppSettings().record.viewFlags;
    flags ^= flag;
    bool shown = (flags & flag) != 0;
    ShowWindow(GetDlgItem(main, childId), shown ? SW_SHOW : SW_HIDE);
    CheckMenuItem(GetMenu(main), command, MF_BYCOMMAND | (shown ? MF_CHECKED : MF_UNCHECKED));
    RequestLayout();
}

Document* CurrentDocument() { return Documents().current; }

// The job commands need a current document (a sent command bypasses the greying); a free
// document has no job, and its mode then builds the single file.
void LaunchForCurrentJob(LaunchMode mode) {
    if (Document* doc = CurrentDocument()) LaunchAction({.mode = mode, .job = doc->job});
}
} // namespace

void CommandExit(HWND main) { SendMessageA(main, WM_CLOSE, 0, 0); }

void CommandToggleToolbar(HWND main) { ToggleBar(main, kViewToolbar, IDM_VIEW_TOOLBAR, IDC_TOOLBAR); }

void CommandToggleStatusBar(HWND main) {
    ToggleBar(main, kViewStatusBar, IDM_VIEW_STATUSBAR, IDC_STATUSBAR);
}

void CommandAbout(HWND main) { ShowAboutWindow(main); }

void CommandShowEnvironment(HWND) { ShowEnvironment(); }

void CommandOpenProject(HWND) {
    std::optional<std::string> path = AskOpenFileName(kFilterProject, "Open Project", "hpr");
    // Without a path the recent list and the open project stay as they are.
    if (!path) return;
    AddRecentFile(AppSettings().user.Store(), *path);
    OpenProject(*path);
    // Comes after AddRecentFile, so that the menu can show the new entry. Mode 0 then updates
    // every row of the command table, those that depend on a project included.
    RebuildRecentMenu();
    UpdateCommandStates(0);
}

void CommandCloseProject(HWND) {
    if (ProjectIsOpen()) (void)CloseProject();
}

void CommandConsolidateHeader(HWND) {
    if (ProjectIsOpen()) ConsolidateWindowsHeader();
}

void CommandBuildActiveJob(HWND) { LaunchForCurrentJob(LaunchMode::BuildJob); }

void CommandBuildProject(HWND) {
    // A build also goes ahead with just a document open, whereas the rebuild below insists on a
    // project.
    if (ProjectIsOpen() || CurrentDocument()) LaunchAction({.mode = LaunchMode::BuildProject});
}

void CommandRebuildProject(HWND) {
    if (ProjectIsOpen()) LaunchAction({.mode = LaunchMode::RebuildProject});
}

void CommandRebuildActiveFile(HWND) {
    if (Document* doc = CurrentDocument())
        LaunchAction({.mode = LaunchMode::RebuildFile, .file = doc});
}

void CommandRebuildActiveJob(HWND) { LaunchForCurrentJob(LaunchMode::RebuildJob); }

} // namespace tesk
