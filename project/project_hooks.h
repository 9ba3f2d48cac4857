#pragma once
// What a project load or change asks of the higher layers (editor windows, panels, the build).
// Each layer installs its own members at start-up; a missing member does nothing, so the
// project model runs on its own in tests, on the host and in console build mode.
#include <functional>
#include <optional>
#include <string>

#include "store/launch_request.h"

namespace tesk {

struct Document;
struct Job;
enum class CloseResult;

struct ProjectHooks {
    // Editor layer.
    std::function<void(Document&)> createEditor;   // code or hex editor by file type, file loaded
    std::function<void(Document&)> discardDocument; // its tab and editor go before the record
    std::function<CloseResult()> closeAllDocuments; // Cancelled: the user kept a document open
    std::function<void()> saveAllDocuments;
    std::function<void(Document&)> reloadDocument; // empty the editor and load the file again
    std::function<void(Document&)> showDocumentTab; // a tab already there is selected
    std::function<bool(Document&)> saveDocument;    // true when the text reached the file
    std::function<bool(Document&)> documentModified; // its editor holds unsaved changes
    std::function<void()> updateTitle;
    std::function<void(int mode)> updateCommandStates;
    std::function<void()> repaintEditors;
    // Navigation.
    std::function<void(Document&)> scanDocument;
    // Every document at once (a project load): the list they are looked up in is made once.
    std::function<void()> scanAllDocuments;
    // Panels and status bar.
    std::function<void()> loadNotes;
    std::function<void()> saveNotes;
    std::function<void()> clearNotes;
    std::function<void()> refreshProperties;
    // A document's record goes (it is still in the list) / another document became current.
    std::function<void(Document&)> documentDestroyed;
    std::function<void()> currentDocumentChanged;
    std::function<void()> rebuildProjectTree;
    std::function<void(Document&)> refreshFileItem; // its panel item (the changed-on-disk mark)
    std::function<void()> refreshDebugLibStatus;
    std::function<void(const std::string& text)> showProjectStatus;
    // New projects and templates, and the windows they lead to.
    std::function<void(const std::string& path)> openDocument; // as File > Open: shown in a tab
    std::function<void()> showProjectManager;  // after a bare project was made
    // The Open dialog with a filter set: the chosen path, or nothing on Cancel.
    std::function<std::optional<std::string>(int set, const std::string& title,
                                             const std::string& defaultExtension)>
        askOpenFileName;
    std::function<void(Job*)> showLinkOptions; // the Project Manager's Link Options, its job
    // Whether a tool is installed (home\bin, then PATH); missing: taken as installed.
    std::function<bool(const std::string& program)> findProgram;
    // Build: LaunchAction.
    std::function<unsigned(const LaunchRequest&)> launchAction;
};

ProjectHooks& InstalledProjectHooks();
void ResetProjectHooks(); // tests

} // namespace tesk
