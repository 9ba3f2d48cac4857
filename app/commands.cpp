/*
 * Turns command identifiers into calls of the functions that carry them out. A constant table
 * pairs each identifier with an action and an enable rule. DispatchCommand first takes out two
 * identifier ranges that have no rows, recent files and the User menu, then asks FindCommand for
 * the row and calls its action. The table never changes, so pointers to rows stay good for the
 * whole run. An action receives only the main window; the project panel rows therefore put their
 * own number into a lambda without captures, which converts to the plain function pointer a row
 * stores.
 */
#include "app/commands.h"

#include <algorithm>

#include "app/command_actions.h"
#include "app/declaration_commands.h"
#include "app/edit_commands.h"
#include "app/output_commands.h"
#include "app/file_commands.h"
#include "app/find_commands.h"
#include "app/font_commands.h"
#include "app/project_template_commands.h"
#include "app/printing.h"
#include "app/recent_menu.h"
#include "app/settings_dialog.h"
#include "app/tool_commands.h"
#include "app/user_menu.h"
#include "project/panel_commands.h"
#include "project/project_manager_dialog.h"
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
    {IDM_FILE_PAGE_SETUP, PageSetup, R::Always},
    {IDM_FILE_PRINT, PrintDocument, R::Document},
    {IDM_FILE_EXIT, CommandExit, R::Always},
    // Edit
    {IDM_EDIT_UNDO, CommandUndo, R::CanUndo},
    {IDM_EDIT_REDO, CommandRedo, R::CanRedo},
    {IDM_EDIT_CUT, CommandCut, R::Selection},
    {IDM_EDIT_COPY, CommandCopy, R::Selection},
    {IDM_EDIT_PASTE, CommandPaste, R::CanPaste},
    {IDM_EDIT_DELETE, CommandDelete, R::Selection},
    {IDM_EDIT_SELECT_ALL, CommandSelectAll, R::Document},
    {IDM_EDIT_MARK_SET, CommandMarkSet, R::Always},
    {IDM_EDIT_MARK_END, CommandMarkEnd, R::Always},
    {IDM_EDIT_DECLARE_1, CommandPosition1, R::Always},
    {IDM_EDIT_DECLARE_2, CommandPosition2, R::Always},
    {IDM_EDIT_DECLARE_3, CommandPosition3, R::Always},
    {IDM_EDIT_DECLARE_4, CommandPosition4, R::Always},
    {IDM_EDIT_FIND, CommandFind, R::DocumentOrProject},
    {IDM_EDIT_FIND_NEXT, CommandFindNext, R::Document},
    {IDM_EDIT_FIND_PREVIOUS, CommandFindPrevious, R::Document},
    {IDM_EDIT_REPLACE, CommandReplace, R::Document},
    {IDM_EDIT_GOTO_LINE, CommandGotoLine, R::Document},
    {IDM_EDIT_GOTO_BEGIN, CommandGotoProgramBegin, R::Project},
    {IDM_EDIT_INDENT, CommandIndent, R::Document},
    {IDM_EDIT_OUTDENT, CommandOutdent, R::Document},
    {IDM_EDIT_COMMENT, CommandComment, R::Document},
    {IDM_EDIT_UNCOMMENT, CommandUncomment, R::Document},
    {IDM_EDIT_TOGGLE_BOOKMARK, CommandToggleBookmark, R::Document},
    {IDM_EDIT_NEXT_BOOKMARK, CommandNextBookmark, R::BookmarkAfter},
    {IDM_EDIT_PREVIOUS_BOOKMARK, CommandPreviousBookmark, R::BookmarkBefore},
    {IDM_EDIT_CLEAR_BOOKMARKS, CommandClearBookmarks, R::AnyBookmark},
    {IDM_EDITOR_REQUEST_1, CommandUnfoldAll, R::Always},
    {IDM_EDITOR_REQUEST_2, CommandFoldAll, R::Always},
    // View
    {IDM_VIEW_TOOLBAR, CommandToggleToolbar, R::Always},
    {IDM_VIEW_STATUSBAR, CommandToggleStatusBar, R::Always},
    {IDM_VIEW_OUTPUT, CommandOutput, R::Always},
    {IDM_VIEW_DOCK_OUTPUT, CommandDockOutput, R::Always},
    {IDM_VIEW_PANEL, nullptr, R::Always},
    {IDM_VIEW_HIDE_WINDOWS, nullptr, R::Always},
    {IDM_VIEW_TOGGLE_WINDOWS, nullptr, R::Always},
    {IDM_VIEW_CYCLE_PANEL, nullptr, R::Always},
    // Project
    {IDM_PROJECT_NEW, CommandNewProject, R::Always},
    {IDM_PROJECT_OPEN, CommandOpenProject, R::Always},
    {IDM_PROJECT_CLOSE, CommandCloseProject, R::Project},
    {IDM_PROJECT_MANAGER, [](HWND main) { ShowProjectManager(main); }, R::Project},
    {IDM_PROJECT_TO_TEMPLATE, CommandProjectToTemplate, R::Project},
    {IDM_PROJECT_CONSOLIDATE, CommandConsolidateHeader, R::Project},
    // Make
    {IDM_BUILD_JOB, CommandBuildActiveJob, R::Document},
    {IDM_BUILD_PROJECT, CommandBuildProject, R::DocumentOrProject},
    {IDM_REBUILD_PROJECT, CommandRebuildProject, R::Project},
    {IDM_REBUILD_FILE, CommandRebuildActiveFile, R::Project},
    {IDM_REBUILD_JOB, CommandRebuildActiveJob, R::Document},
    {IDM_RUN, CommandRun, R::Document},
    {IDM_BUILD_AND_RUN, CommandBuildAndRun, R::Document},
    {IDM_RUN_DEBUG, CommandRunDebug, R::Document},
    {IDM_BUILD_STOP, CommandStop, R::Always}, // only while an action runs
    // Project panel context menu
    {1501, [](HWND) { RunPanelCommand(1501); }, R::Always},
    {1502, [](HWND) { RunPanelCommand(1502); }, R::Always},
    {1503, [](HWND) { RunPanelCommand(1503); }, R::Always},
    {1504, [](HWND) { RunPanelCommand(1504); }, R::Always},
    {1505, [](HWND) { RunPanelCommand(1505); }, R::Always},
    {1506, [](HWND) { RunPanelCommand(1506); }, R::Always},
    {1507, [](HWND) { RunPanelCommand(1507); }, R::Always},
    {1508, nullptr, R::Always},
    {1509, [](HWND) { RunPanelCommand(1509); }, R::Always},
    {1510, [](HWND) { RunPanelCommand(1510); }, R::Always},
    {1511, [](HWND) { RunPanelCommand(1511); }, R::Always},
    {1512, [](HWND) { RunPanelCommand(1512); }, R::Always},
    // Tools
    {IDM_TOOL_DEBUG_WINDOW, CommandDebugWindow, R::Always},
    {IDM_TOOL_RESOURCE_EDITOR, CommandResourceEditor, R::Always},
    {IDM_TOOL_BITMASKS, CommandBitmasks, R::Always},
    {IDM_TOOL_ASCII, CommandAsciiTable, R::Always},
    {IDM_TOOL_CALCULATOR, CommandCalculator, R::Always},
    {IDM_TOOL_COLOR_PICKER, CommandColorPicker, R::Always},
    {IDM_TOOL_CONSOLE, CommandOpenConsole, R::Always},
    {IDM_TOOL_RUN_PROGRAM, CommandRunProgram, R::Always},
    {IDM_TOOL_USER_MENU, CommandUserMenuEditor, R::Always},
    // Option
    {IDM_OPTION_CODE_FONT, CommandCodeFont, R::Always},
    {IDM_OPTION_LINE_FONT, CommandLineNumberFont, R::Always},
    {IDM_OPTION_COLORS, CommandColoursDialog, R::Always},
    {IDM_OPTION_SETTINGS, [](HWND main) { ShowSettingsDialog(main); }, R::Always},
    {IDM_OPTION_PATHS, [](HWND main) { ShowPathsDialog(main); }, R::Always},
    // Help
    {IDM_HELP_WIN32, CommandWin32Help, R::Always},
    {IDM_HELP_QUICKSTART, CommandQuickstart, R::Always},
    {IDM_HELP_MANUAL, CommandManual, R::Always},
    {IDM_HELP_TOOLS, CommandToolsHelp, R::Always},
    {IDM_HELP_LIBRARY, CommandLibraryManual, R::Always},
    {IDM_HELP_SHOW_ENVIRONMENT, CommandShowEnvironment, R::Always},
    {IDM_HELP_ABOUT, CommandAbout, R::Always},
    // Keys only
    {IDM_NEXT_TAB, CommandNextTab, R::Always},
    {IDM_COMPLETION, CommandCompletion, R::Always},
};
} // namespace

// The span refers to the static table itself, without a copy, so it may be kept. Its elements are
// const: a caller can read rules and actions but not switch them.
std::span<const CommandRow> CommandTable() { return kCommands; }

// Gives nullptr for an identifier without a row, which includes the recent file and User menu
// ranges. A row that is found may still have a null action, as 1508 does, so a caller that wants
// to run it must test both.
const CommandRow* FindCommand(unsigned id) {
    // Rows follow the menus and are not sorted by identifier, so the search has to be linear. The
    // first match wins: a second row with the same identifier would never be reached. The 16-bit
    // id of the row is widened for the comparison, so 67037 (65536 + 1501) does not match row
    // 1501.
    auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                           [id](const CommandRow& r) { return r.id == id; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

// The enable rule is not consulted here, so an action has to check for itself what it needs, as
// CommandGotoProgramBegin does with the current document. True means that something was called,
// not that it succeeded: table actions return nothing.
bool DispatchCommand(HWND main, unsigned id, unsigned code) {
    // Toolbar buttons send code 0 like menu items and pass. An edit control's EN_CHANGE (0x0300)
    // stops here, before its control identifier could be taken for a command with the same number.
    if (code > 1) return false; // a control's notification, not a command
    // Open Recent (1600-1699) and the User menu (1700-1799): the line is the id's offset.
    if (id >= IDM_RECENT_FIRST && id <= IDM_RECENT_LAST) {
        // Entries count from zero: 1600 opens entry 0 and 1603 entry 3. The range test keeps the
        // unsigned subtraction from wrapping below zero.
        OpenRecentEntry(id - IDM_RECENT_FIRST);
        return true;
    }
    if (id >= IDM_USER_FIRST && id <= IDM_USER_LAST) {
        // Likewise 1702 runs entry 2. Both ranges are tested before the table, so a row given an
        // identifier inside them would never run.
        RunUserEntry(id - IDM_USER_FIRST);
        return true;
    }
    const CommandRow* row = FindCommand(id);
    // Unknown identifiers and rows without an action, such as IDM_VIEW_PANEL, give the same
    // answer: not handled.
    if (!row || !row->action) return false;
    row->action(main);
    return true;
}

} // namespace tesk
