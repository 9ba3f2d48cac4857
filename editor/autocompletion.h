#pragma once
// Ctrl+Space in a code editor: a small list of words under the caret. The word left of the
// caret is the prefix; the best word's rest is put in after the caret as a selected preview,
// which follows the keys typed into the list until it is accepted (Enter, double click) or
// dropped (Escape). The words come from Data\autocompletionlist.txt, which grows with every
// selection the list is opened on; Data\Autocompletion.ini holds "sort" and "case".
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace tesk {

// What the completion needs of the main window; an empty member does nothing.
struct CompletionHooks {
    std::function<HFONT()> codeFont;
    std::function<void(HWND popup)> popupMade; // nullptr when it goes: the dialog-message order
};
CompletionHooks& InstalledCompletionHooks();

// Start-up: the words forgotten, the two file names made from the home folder, the settings
// read (the file created with "sort" 1 and "case" 0 when it is missing).
void InitialiseCompletion(const std::string& home);

void ShowCompletion(HWND editor);
// Hides the popup, forgets the prefix, gives the focus back to the editor.
void CloseCompletion();
// The preview removed as Escape does, then closed (a move or resize of the main window).
void CancelCompletion();

// Tests: what the popup shows and holds.
HWND CompletionPopup();
HWND CompletionList();
bool CompletionShown();
std::vector<std::string> CompletionWords(); // the WordList, in its order
std::vector<std::string> CompletionItems(); // the list box, in its order
int CompletionSelectedItem();
bool CompletionSortSetting();
bool CompletionCaseSetting();
const std::string& CompletionWordFile();
const std::string& CompletionSettingsFile();
// Settings dialog 1200: shown, and what OK then does.
void RunCompletionSettings(HWND owner);

} // namespace tesk
