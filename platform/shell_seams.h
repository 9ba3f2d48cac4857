#pragma once
// The shell's program look-up (FindExecutable) and the Win32 help viewer (WinHelp), behind a
// seam that tests script like the dialogs: a test records the calls and picks the answers.
#include <functional>
#include <optional>
#include <string>

namespace tesk {

// The program the system associates with file (a name in folder); none when there is none.
using FindExecutableHandler =
    std::function<std::optional<std::string>(const std::string& file, const std::string& folder)>;

struct WinHelpRequest {
    void* owner = nullptr;  // HWND
    std::string helpFile;
    std::string keyword;    // empty: the contents
};
using WinHelpHandler = std::function<bool(const WinHelpRequest&)>;

struct FolderBrowseRequest {
    void* owner = nullptr; // HWND
    std::string title;
};
// The chosen folder, or none on Cancel.
using FolderBrowseHandler = std::function<std::optional<std::string>(const FolderBrowseRequest&)>;

// An empty handler brings the system's call back.
void SetFindExecutableHandler(FindExecutableHandler handler);
void SetWinHelpHandler(WinHelpHandler handler);
void SetFolderBrowseHandler(FolderBrowseHandler handler);

std::optional<std::string> BrowseForFolder(const FolderBrowseRequest& request);

std::optional<std::string> FindAssociatedProgram(const std::string& file, const std::string& folder);
// The keyword index entry for a keyword, or the contents; false when the viewer failed.
bool ShowWinHelp(const WinHelpRequest& request);

} // namespace tesk
