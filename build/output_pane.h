#pragma once
// The Output window: a tool window (dialog 3000) holding a code editor into which everything
// Append and the captured tools write goes. It pops up by itself when something is written
// while it is hidden and closes again a few seconds later unless the user turns to it; it is
// docked under the editor area or floating; a double click on an error line opens the file
// it names at that line.
#include <windows.h>

#include <functional>
#include <string>

#include "platform/editor_control.h"

namespace tesk {

struct Document;

inline constexpr UINT_PTR kOutputTimerId = 201;
inline constexpr int kDefaultOutputHeight = 160;

// What the Output needs of the documents and their tabs (the editor layer installs them).
// Each returns none when it could not do what it says.
struct OutputNavigationHooks {
    // The document with exactly this path among those that have a tab; its tab is selected.
    std::function<Document*(const std::string& path)> findTab;
    // Selects doc's tab, making one for a project document that has none.
    std::function<void(Document& doc)> showTab;
    // Opens path from disk in a new tab.
    std::function<Document*(const std::string& path)> openDocument;
    // Caret at the first character of line (from 0), scrolled into view.
    std::function<void(Document& doc, int line)> goToLine;
};
OutputNavigationHooks& InstalledOutputNavigationHooks();

// Made hidden with the main window, as its owned window; installs the Append and capture sinks
// and the Output's part of the launch hooks. Docks itself when the layout says so.
bool CreateOutputPane(HWND main, const EditorFonts& fonts);
void DestroyOutputPane(); // sinks and hooks cleared; the window goes with its owner
HWND OutputPaneWindow();  // none before creation
HWND OutputPaneEditor();

// ShowOutput's modes.
enum class OutputShow { Hide = 0, Dock = 1, Undock = 2, Show = 5 };
void ShowOutput(OutputShow mode);

bool OutputVisible();
bool OutputDocked();
// Docked and shown: the layout gives it the bottom of the editor area.
bool OutputDockedAndShown();
// The height the docked Output keeps (saved with its geometry).
int OutputDockedHeight();

// Message 3025: shown when hidden, then closed again after ms unless 0 (or the user clicked
// into it).
void ShowOutputFor(unsigned ms);
void StartOutputTimedClose(unsigned ms);
void CancelOutputTimedClose();
bool OutputTimedClosePending();

// Text at the end of the Output, as written; the user's selection is kept, and the view
// follows the end only when the caret was there. NULs are dropped.
void InsertOutputText(std::string_view text);
void ClearOutputText();

// The double click on line (from 0) of the Output, as the text area's hook does it.
void NavigateFromOutputLine(int line);

} // namespace tesk
