#pragma once
// Which commands are enabled: menu and toolbar together, from the current document's editor
// and whether a project is open.
#include <windows.h>

#include "app/commands.h"

namespace tesk {

// What the enable rules look at.
struct CommandContext {
    bool document = false; // a current document
    bool project = false;
    bool hexEditor = false;
    bool canUndo = false;
    bool canRedo = false;
    bool selection = false;
    bool canPaste = false;
    bool bookmarkAfter = false;  // after the caret line (hex: any bookmark)
    bool bookmarkBefore = false; // before it
    bool anyBookmark = false;

    bool operator==(const CommandContext&) const = default;
};

bool RuleHolds(EnableRule rule, const CommandContext& c);
// The state of a row: greyed when it has no action yet.
bool CommandEnabled(const CommandRow& row, const CommandContext& c);

// Mode 0: everything; 1: the caret moved in a code editor (edit and bookmark states);
// 2: the caret moved in a hex editor (edit states and next/previous bookmark).
void UpdateCommandStates(int mode);

// The context now: the current document's editor and the project.
CommandContext CurrentCommandContext();

// Finds an item, popups included, by its id anywhere under menu: its menu and position.
bool FindMenuItemById(HMENU menu, unsigned id, HMENU& owner, int& position);
// Enables or greys an item found by its id (popups included).
void EnableMenuItemById(HMENU menu, unsigned id, bool enabled);

} // namespace tesk
