#pragma once
// The command table: every menu, toolbar and accelerator command of the main window, one row
// per identifier, with its action and the rule that enables it. A row without an action
// belongs to a feature still to come: it is greyed and does nothing when sent.
#include <windows.h>

#include <cstddef>
#include <span>

namespace tesk {

// When a command is enabled (for a row that has an action).
enum class EnableRule : unsigned char {
    Always,
    Document,          // a current document
    Project,           // an open project
    DocumentOrProject, // either
    CanUndo,           // the current editor's states
    CanRedo,
    Selection,
    CanPaste,
    BookmarkAfter,
    BookmarkBefore,
    AnyBookmark,
};

using CommandAction = void (*)(HWND main);

struct CommandRow {
    unsigned short id;
    CommandAction action; // nullptr: not there yet
    EnableRule rule;
};

std::span<const CommandRow> CommandTable();
const CommandRow* FindCommand(unsigned id);

// WM_COMMAND from a menu (code 0) or an accelerator (code 1). Recent files and the User menu
// have their own ranges; ids outside the table do nothing. True when an action ran.
bool DispatchCommand(HWND main, unsigned id, unsigned code);

} // namespace tesk
