#include "app/commands.h"

#include <algorithm>

#include "app/command_actions.h"
#include "app/file_commands.h"
#include "resources/resource_ids.h"

namespace tesk {

namespace {
using R = EnableRule;

// In menu order. Rows whose action is nullptr come with the features they belong to.
constexpr CommandRow kCommands[] = {
    // File
    {IDM_FILE_NEW, CommandNewFile, R::Always},
    {IDM_FILE_NEW_PROGRAM, CommandNewProgram, R::Always},
    {IDM_FILE_NEW_ASM, CommandNewAsmSource, R::Always},
    {IDM_FILE_OPEN, CommandOpenFile, R::Always},
    {IDM_FILE_OPEN_HEX, CommandOpenAsHex, R::Always},
    {IDM_FILE_INSERT, CommandInsertFile, R::Always},
    {IDM_FILE_SAVE, CommandSaveFile, R::Always},
    {IDM_FILE_SAVE_AS, CommandSaveFileAs, R::Always},
    {IDM_FILE_SAVE_ALL, CommandSaveAllFiles, R::Always},
    {IDM_FILE_CLOSE, CommandCloseFile, R::Always},
    {IDM_FILE_CLOSE_ALL, CommandCloseAllFiles, R::Always},
    {IDM_FILE_PAGE_SETUP, nullptr, R::Always},
    {IDM_FILE_PRINT, nullptr, R::Always},
    {IDM_FILE_EXIT, CommandExit, R::Always},
    // Edit
    {IDM_EDIT_UNDO, nullptr, R::CanUndo},
    {IDM_EDIT_REDO, nullptr, R::CanRedo},
    {IDM_EDIT_CUT, nullptr, R::Selection},
    {IDM_EDIT_COPY, nullptr, R::Selection},
    {IDM_EDIT_PASTE, nullptr, R::CanPaste},
    {IDM_EDIT_DELETE, nullptr, R::Selection},
    {IDM_EDIT_SELECT_ALL, nullptr, R::Document},
    {IDM_EDIT_MARK_SET, nullptr, R::Always},
    {IDM_EDIT_MARK_END, nullptr, R::Always},
    {IDM_EDIT_DECLARE_1, nullptr, R::Always},
    {IDM_EDIT_DECLARE_2, nullptr, R::Always},
    {IDM_EDIT_DECLARE_3, nullptr, R::Always},
    {IDM_EDIT_DECLARE_4, nullptr, R::Always},
    {IDM_EDIT_FIND, nullptr, R::DocumentOrProject},
    {IDM_EDIT_FIND_NEXT, nullptr, R::Document},
    {IDM_EDIT_FIND_PREVIOUS, nullptr, R::Document},
    {IDM_EDIT_REPLACE, nullptr, R::Document},
    {IDM_EDIT_GOTO_LINE, nullptr, R::Document},
    {IDM_EDIT_GOTO_BEGIN, nullptr, R::Project},
    {IDM_EDIT_INDENT, nullptr, R::Document},
    {IDM_EDIT_OUTDENT, nullptr, R::Document},
    {IDM_EDIT_COMMENT, nullptr, R::Document},
    {IDM_EDIT_UNCOMMENT, nullptr, R::Document},
    {IDM_EDIT_TOGGLE_BOOKMARK, nullptr, R::Document},
    {IDM_EDIT_NEXT_BOOKMARK, nullptr, R::BookmarkAfter},
    {IDM_EDIT_PREVIOUS_BOOKMARK, nullptr, R::BookmarkBefore},
    {IDM_EDIT_CLEAR_BOOKMARKS, nullptr, R::AnyBookmark},
    {IDM_EDITOR_REQUEST_1, nullptr, R::Always},
    {IDM_EDITOR_REQUEST_2, nullptr, R::Always},
    // View
    {IDM_VIEW_TOOLBAR, CommandToggleToolbar, R::Always},
    {IDM_VIEW_STATUSBAR, CommandToggleStatusBar, R::Always},
    {IDM_VIEW_OUTPUT, nullptr, R::Always},
    {IDM_VIEW_DOCK_OUTPUT, nullptr, R::Always},
    {IDM_VIEW_PANEL, nullptr, R::Always},
    {IDM_VIEW_HIDE_WINDOWS, nullptr, R::Always},
    {IDM_VIEW_TOGGLE_WINDOWS, nullptr, R::Always},
    {IDM_VIEW_CYCLE_PANEL, nullptr, R::Always},
    // Project
    {IDM_PROJECT_NEW, nullptr, R::Always},
    {IDM_PROJECT_OPEN, CommandOpenProject, R::Always},
    {IDM_PROJECT_CLOSE, CommandCloseProject, R::Project},
    {IDM_PROJECT_MANAGER, nullptr, R::Project},
    {IDM_PROJECT_TO_TEMPLATE, nullptr, R::Project},
    {IDM_PROJECT_CONSOLIDATE, CommandConsolidateHeader, R::Project},
    // Make
    {IDM_BUILD_JOB, CommandBuildActiveJob, R::Document},
    {IDM_BUILD_PROJECT, CommandBuildProject, R::DocumentOrProject},
    {IDM_REBUILD_PROJECT, CommandRebuildProject, R::Project},
    {IDM_REBUILD_FILE, CommandRebuildActiveFile, R::Project},
    {IDM_REBUILD_JOB, CommandRebuildActiveJob, R::Document},
    {IDM_RUN, nullptr, R::Document},
    {IDM_BUILD_AND_RUN, nullptr, R::Document},
    {IDM_RUN_DEBUG, nullptr, R::Document},
    // Project panel context menu
    {1501, nullptr, R::Always},
    {1502, nullptr, R::Always},
    {1503, nullptr, R::Always},
    {1504, nullptr, R::Always},
    {1505, nullptr, R::Always},
    {1506, nullptr, R::Always},
    {1507, nullptr, R::Always},
    {1508, nullptr, R::Always},
    {1509, nullptr, R::Always},
    {1510, nullptr, R::Always},
    {1511, nullptr, R::Always},
    {1512, nullptr, R::Always},
    // Tools
    {IDM_TOOL_DEBUG_WINDOW, nullptr, R::Always},
    {IDM_TOOL_RESOURCE_EDITOR, nullptr, R::Always},
    {IDM_TOOL_BITMASKS, nullptr, R::Always},
    {IDM_TOOL_ASCII, nullptr, R::Always},
    {IDM_TOOL_CALCULATOR, nullptr, R::Always},
    {IDM_TOOL_COLOR_PICKER, nullptr, R::Always},
    {IDM_TOOL_CONSOLE, nullptr, R::Always},
    {IDM_TOOL_RUN_PROGRAM, nullptr, R::Always},
    // Option
    {IDM_OPTION_CODE_FONT, nullptr, R::Always},
    {IDM_OPTION_LINE_FONT, nullptr, R::Always},
    {IDM_OPTION_COLORS, nullptr, R::Always},
    {IDM_OPTION_SETTINGS, nullptr, R::Always},
    {IDM_OPTION_PATHS, nullptr, R::Always},
    // Help
    {IDM_HELP_WIN32, nullptr, R::Always},
    {IDM_HELP_QUICKSTART, nullptr, R::Always},
    {IDM_HELP_MANUAL, nullptr, R::Always},
    {IDM_HELP_TOOLS, nullptr, R::Always},
    {IDM_HELP_LIBRARY, nullptr, R::Always},
    {IDM_HELP_SHOW_ENVIRONMENT, CommandShowEnvironment, R::Always},
    {IDM_HELP_ABOUT, CommandAbout, R::Always},
    // Keys only
    {IDM_NEXT_TAB, CommandNextTab, R::Always},
    {IDM_COMPLETION, nullptr, R::Always},
};
} // namespace

std::span<const CommandRow> CommandTable() { return kCommands; }

const CommandRow* FindCommand(unsigned id) {
    auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                           [id](const CommandRow& r) { return r.id == id; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

bool DispatchCommand(HWND main, unsigned id, unsigned code) {
    if (code > 1) return false; // a control's notification, not a command
    // Open Recent (1600-1699) and the User menu (1700-1799) arrive with the recent-files and
    // user-menu feature.
    if (id >= IDM_RECENT_FIRST && id <= IDM_USER_LAST) return false;
    const CommandRow* row = FindCommand(id);
    if (!row || !row->action) return false;
    row->action(main);
    return true;
}

} // namespace tesk
