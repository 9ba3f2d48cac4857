#pragma once
// The program's one file-dialog record: filter sets, the folder a dialog opens in, the flags,
// and the last path chosen (start value "LastPath").
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tesk {

// Filter sets by number.
inline constexpr int kFilterAll = 0;
inline constexpr int kFilterSource = 1; // with default extension "asm": assembler units
inline constexpr int kFilterLibrary = 3;
inline constexpr int kFilterHeader = 5;
inline constexpr int kFilterUnit = 6;
inline constexpr int kFilterResource = 7;
inline constexpr int kFilterFiles = 10;
inline constexpr int kFilterProject = 11;
inline constexpr int kFilterTemplate = 12;
inline constexpr int kFilterOrrin = 19;

// (description, pattern) pairs of a set; an unknown set gives "All Files".
std::vector<std::pair<std::string, std::string>> FilterPairs(int set, const std::string& defaultExtension);

// The folder a dialog opens in: the last path's folder, else the project folder, else the
// program folder.
std::string FileDialogInitialFolder();

// The window the dialogs belong to (the main window while it exists).
void SetFileDialogOwner(void* window);

// The start value of the last path ("LastPath"), and what the close stores: the folder of the
// last file chosen this run (empty when none was).
void SetFileDialogFolder(const std::string& path);
std::string FileDialogFolderToStore();
void ResetFileDialogState(); // tests

// The Open and Save dialogs: the chosen full path, or nothing on Cancel.
std::optional<std::string> AskOpenFileName(int set, const std::string& title,
                                           const std::string& defaultExtension);
std::optional<std::string> AskSaveFileName(int set, const std::string& title,
                                           const std::string& defaultExtension);

} // namespace tesk
