/*
 * Asks for paths where a command needs one and hands the work to the document functions. Opening
 * goes through a helper that records the chosen path among the recent files first, while the two
 * template commands create the file on disk and then open it like any other. Cancelling a dialog
 * here ends the command without a message.
 */
#include "app/file_commands.h"

#include <optional>
#include <string>

#include "app/recent_menu.h"
#include "editor/documents.h"
#include "editor/file_dialogs.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "project/file_templates.h"
#include "store/recent_files.h"
#include "store/settings.h"

namespace tesk {

namespace {
// An Open dialog's choice also heads the recent files.
std::optional<std::string> AskOpenRemembered(const std::string& title) {
    // An empty optional means the dialog was cancelled; the recent list and its menu are then left
    // alone.
    std::optional<std::string> path = AskOpenFileName(kFilterFiles, title, "");
    if (!path) return path;
    AddRecentFile(AppSettings().user.Store(), *path);
    // Also when the open fails or only selects a tab: the list changed either way.
    RebuildRecentMenu();
    return path;
}

// A new file from a template; a file already open in a tab is only selected.
void NewFromTemplate(int templateNumber, const std::string& title, const std::string& extension) {
    std::optional<std::string> path = AskSaveFileName(kFilterSource, title, extension);
    if (!path) return;
    // This test has to precede the creation: otherwise the template would be written to a file
    // that is open in a tab.
    if (FindDocumentByPath(*path)) return;
    if (!CreateFileFromTemplate(templateNumber, *path)) {
        WarningBox("Could not create the file\r\n" + *path + "\r\n" + SystemErrorText(GetLastError()));
        return;
    }
    // Reached only once the file exists on disk, since opening reads it from there by its path.
    OpenDocument(*path);
}
} // namespace

void CommandNewFile(HWND) { NewUntitledDocument(); }

void CommandNewProgram(HWND) { NewFromTemplate(1, "New Program", "hla"); }

void CommandNewAsmSource(HWND) { NewFromTemplate(2, "New ASM source", "asm"); }

void CommandOpenFile(HWND) {
    if (std::optional<std::string> path = AskOpenRemembered("Open File")) OpenDocument(*path);
}

void CommandOpenAsHex(HWND) {
    if (std::optional<std::string> path = AskOpenRemembered("Open As Hex")) OpenDocumentAsHex(*path);
}

void CommandInsertFile(HWND) {
    // Tested before the dialog, so the user is not asked for a file that has nowhere to go.
    if (!Documents().current) return;
    // Asks directly instead of through AskOpenRemembered: an inserted file does not enter the
    // recent files.
    std::optional<std::string> path = AskOpenFileName(kFilterFiles, "Open File To Insert", "");
    if (path) InsertFileAtCursor(*path);
}

void CommandSaveFile(HWND) {
    if (Document* doc = Documents().current) SaveDocument(*doc);
}

void CommandSaveFileAs(HWND) {
    if (Document* doc = Documents().current) SaveDocumentAs(*doc);
}

void CommandSaveAllFiles(HWND) { SaveAllDocuments(); }

void CommandCloseFile(HWND) { CloseCurrentDocument(); }

// The result is dropped because no step here depends on whether the closing went through.
void CommandCloseAllFiles(HWND) { (void)CloseAllDocuments(true); }

void CommandNextTab(HWND) { SelectNextTab(); }

} // namespace tesk
