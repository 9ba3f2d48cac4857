/*
 * Asks the user for a file to open or save and remembers the folder for the next dialog. Both Ask
 * functions build their request through RequestFor, which takes the filters from FilterPairs and
 * the starting folder from FileDialogInitialFolder, and pass the answer through Chosen. An
 * accepted path becomes the shared last path, so each choice steers where the next dialog starts.
 * The owner window and a stored folder take effect only for dialogs opened after they are set.
 */
#include "editor/file_dialogs.h"

#include "platform/common_dialogs.h"
#include "platform/file_system.h"
#include "project/project.h"
#include "store/process_state.h"

namespace tesk {

namespace {
// The last path: "LastPath" at first, then the full name of the last file chosen.
std::string gLastPath;
// Tells a path the user picked from one handed in through SetFileDialogFolder; only a pick makes
// FileDialogFolderToStore return a folder.
bool gChosenThisRun = false;
void* gOwner = nullptr;

std::string FolderOf(const std::string& path) {
    size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

FileDialogRequest RequestFor(int set, const std::string& title, const std::string& defaultExtension) {
    FileDialogRequest r;
    r.owner = gOwner;
    r.title = title;
    for (auto& [label, pattern] : FilterPairs(set, defaultExtension)) r.filters.push_back({label, pattern});
    r.initialFolder = FileDialogInitialFolder();
    r.defaultExtension = defaultExtension;
    r.flags = kFileHideReadOnly | kFileNoChangeDir | kFilePathMustExist | kFileOverwritePrompt;
    // Libraries may be named before they are built.
    if (set != kFilterLibrary) r.flags |= kFileMustExist;
    r.bufferChars = 300;
    return r;
}

std::optional<std::string> Chosen(const FileDialogResult& result) {
    // A cancelled dialog or an empty path leaves the last path untouched, so the next dialog
    // starts where this one would have.
    if (!result.accepted || result.paths.empty() || result.paths.front().empty()) return std::nullopt;
    gLastPath = result.paths.front();
    gChosenThisRun = true;
    return gLastPath;
}
} // namespace

std::vector<std::pair<std::string, std::string>> FilterPairs(int set, const std::string& defaultExtension) {
    const std::pair<std::string, std::string> all{"All Files (*.*)", "*.*"};
    switch (set) {
    case kFilterFiles:
        return {{"Assembly Files (*.hla, *.hhf, *.asm, *.rc)", "*.hla;*.hhf;*.asm;*.rc"},
                {"Text Files (*.txt)", "*.txt"},
                all};
    case kFilterSource:
    case kFilterUnit:
        // The match is exact: "asm" without a dot and in lower case. Other extensions get the HLA
        // filter.
        if (defaultExtension == "asm") return {{"ASM unit (*.asm)", "*.asm"}, all};
        return {{"HLA source (*.hla)", "*.hla"}, all};
    case kFilterHeader: return {{"HHF header (*.hhf)", "*.hhf"}, all};
    case kFilterResource: return {{"RC resource (*.rc)", "*.rc"}, all};
    case kFilterLibrary: return {{"Library (*.lib)", "*.lib"}, {"Object  (*.obj)", "*.obj"}, all};
    case kFilterProject: return {{"HLA Project File (*.hpr)", "*.hpr"}};
    case kFilterTemplate: return {{"TESK Template File (*.trx)", "*.trx"}};
    case kFilterOrrin: return {{"Orrin document (*.orrin)", "*.orrin"}, all};
    case kFilterAll:
    default:
        return {all, {"Text Files (*.txt)", "*.txt"}, {"Assembly Files (*.hla, *.hhf, *.rc)", "*.hla;*.hhf;*.rc"}};
    }
}

std::string FileDialogInitialFolder() {
    if (!gLastPath.empty()) {
        // "LastPath" names a folder; a chosen file names a file in one.
        if (DirectoryExists(gLastPath)) return gLastPath;
        // Also reached when a remembered folder no longer exists, in which case its parent is used
        // without a check. For a chosen "C:\work\a.hla" the result is "C:\work".
        std::string folder = FolderOf(gLastPath);
        if (!folder.empty()) return folder;
    }
    if (ProjectIsOpen()) return CurrentProject().folder;
    return Process().home;
}

void SetFileDialogOwner(void* window) { gOwner = window; }

void SetFileDialogFolder(const std::string& path) { gLastPath = path; }

std::string FileDialogFolderToStore() { return gChosenThisRun ? FolderOf(gLastPath) : std::string(); }

// Leaves the owner window as it is.
void ResetFileDialogState() {
    gLastPath.clear();
    gChosenThisRun = false;
}

std::optional<std::string> AskOpenFileName(int set, const std::string& title,
                                           const std::string& defaultExtension) {
    return Chosen(ShowOpenFileDialog(RequestFor(set, title, defaultExtension)));
}

std::optional<std::string> AskSaveFileName(int set, const std::string& title,
                                           const std::string& defaultExtension) {
    FileDialogRequest r = RequestFor(set, title, defaultExtension);
    // A save may name a new file, so the must-exist flag has to go; the overwrite prompt set by
    // RequestFor stays.
    r.flags &= ~kFileMustExist;
    return Chosen(ShowSaveFileDialog(r));
}

} // namespace tesk
