/*
 * Each of the three calls first looks for a handler and, when one is set, returns its answer
 * without asking the system. Otherwise the folder and program look-ups fetch their shell32
 * functions at the moment of the call, while help goes straight to WinHelpA. The handlers are
 * plain globals without a lock, so setting one must not overlap a call on another thread.
 */
#include "platform/shell_seams.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <utility>

#include "platform/system_library.h"

namespace tesk {

namespace {
FindExecutableHandler gFind;
WinHelpHandler gHelp;
FolderBrowseHandler gBrowse;

constexpr UINT kHelpContents = 0x0003; // HELP_CONTENTS
constexpr UINT kHelpKey = 0x0101;      // HELP_KEY
} // namespace

void SetFindExecutableHandler(FindExecutableHandler handler) { gFind = std::move(handler); }
void SetWinHelpHandler(WinHelpHandler handler) { gHelp = std::move(handler); }
void SetFolderBrowseHandler(FolderBrowseHandler handler) { gBrowse = std::move(handler); }

std::optional<std::string> BrowseForFolder(const FolderBrowseRequest& request) {
    // Runs a copy, so a handler may replace or clear gBrowse from inside its own call without
    // destroying the function being executed.
    if (FolderBrowseHandler h = gBrowse) return h(request);
    auto browse = SystemFunction<decltype(&SHBrowseForFolderA)>("shell32.dll", "SHBrowseForFolderA");
    auto pathOf = SystemFunction<decltype(&SHGetPathFromIDListA)>("shell32.dll", "SHGetPathFromIDListA");
    auto freeList = SystemFunction<decltype(&ILFree)>("shell32.dll", "ILFree");
    if (!browse || !pathOf) return std::nullopt;
    char name[MAX_PATH + 1] = {};
    BROWSEINFOA info{};
    info.hwndOwner = static_cast<HWND>(request.owner);
    info.pszDisplayName = name;
    info.lpszTitle = request.title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    LPITEMIDLIST chosen = browse(&info);
    if (!chosen) return std::nullopt;
    char path[MAX_PATH + 1] = {};
    const bool ok = pathOf(chosen, path) != FALSE;
    // The item list is the caller's to free, and pathOf has to read it first, so the failure check
    // waits until after the release.
    if (freeList) freeList(chosen);
    if (!ok || path[0] == '\0') return std::nullopt;
    return std::string(path);
}

std::optional<std::string> FindAssociatedProgram(const std::string& file, const std::string& folder) {
    if (FindExecutableHandler h = gFind) return h(file, folder);
    auto find = SystemFunction<decltype(&FindExecutableA)>("shell32.dll", "FindExecutableA");
    if (!find) return std::nullopt;
    char program[MAX_PATH + 1] = {};
    // Above 32 is success; the answer is then a full path.
    auto result = reinterpret_cast<INT_PTR>(find(file.c_str(), folder.empty() ? nullptr : folder.c_str(), program));
    if (result <= 32 || program[0] == '\0') return std::nullopt;
    return std::string(program);
}

bool ShowWinHelp(const WinHelpRequest& request) {
    if (WinHelpHandler h = gHelp) return h(request);
    HWND owner = static_cast<HWND>(request.owner);
    if (request.keyword.empty())
        return WinHelpA(owner, request.helpFile.c_str(), kHelpContents, 0) != FALSE;
    // The keyword travels as a pointer inside the integer argument, so its text must stay alive
    // until the call returns.
    return WinHelpA(owner, request.helpFile.c_str(), kHelpKey,
                    reinterpret_cast<ULONG_PTR>(request.keyword.c_str())) != FALSE;
}

} // namespace tesk
