#include "app/wiring.h"

#include "app/command_line.h"
#include "app/declaration_commands.h"
#include "app/startup.h"
#include "build/launch.h"
#include "build/link_options_dialog.h"
#include "build/output_pane.h"
#include "editor/documents.h"
#include "navigation/properties_panel.h"
#include "navigation/scanner.h"
#include "platform/file_system.h"
#include "project/document.h"
#include "project/project.h"
#include "project/project_hooks.h"
#include "project/project_panel.h"
#include "project/project_manager_dialog.h"
#include "app/main_window.h"
#include "editor/file_dialogs.h"
#include "platform/editor_control.h"
#include "platform/hex_control.h"
#include "store/path_macros.h"
#include "store/settings.h"

#include <vector>

namespace tesk {

namespace {
const Document* CurrentDocument() { return Documents().current; }


// Every document's path and type, for the scanner's include look-ups.
std::vector<ScanTarget> ScanTargets() {
    std::vector<ScanTarget> targets;
    targets.reserve(Documents().items.size());
    for (const auto& d : Documents().items)
        targets.push_back({d->fullPath, d->displayName, static_cast<int>(d->fileType), nullptr});
    return targets;
}

// The document's own tables are filled in place.
void ScanWith(Document& doc, const std::vector<ScanTarget>& targets,
              void (*scan)(const ScanTarget&, const ScanContext&) = ScanDocument) {
    ScanTarget self{doc.fullPath, doc.displayName, static_cast<int>(doc.fileType), &doc.declarations};
    ScanContext context{targets, (AppSettings().working.optionFlags & kOptAutoDependency) != 0};
    scan(self, context);
}

// The tables were refilled: the Properties list follows.
void ScanForDependencies(Document& doc) { ScanWith(doc, ScanTargets(), ScanDocumentAndRefresh); }

// A project load scans every document against one list, not a new one per document. The load
// refreshes the Properties list itself once it is done; a rescan of what is open does it here.
void ScanAllForDependencies() {
    std::vector<ScanTarget> targets = ScanTargets();
    bool loading = false;
    for (auto& d : Documents().items) {
        ScanWith(*d, targets);
        if (d->job && !ProjectIsOpen()) loading = true;
    }
    if (!loading) PropertiesRecordsChanged();
}
} // namespace

void InstallModuleHooks() {
    InstallDeclarationCommands();
    InstalledProjectHooks().scanDocument = ScanForDependencies;
    InstalledProjectHooks().scanAllDocuments = ScanAllForDependencies;
    InstallLaunchActionForProject();
    // Project To Template shows its script as File > Open would; the Project Manager's Link
    // Options button edits its job's section.
    InstalledProjectHooks().openDocument = [](const std::string& path) { OpenDocument(path); };
    InstalledProjectHooks().showLinkOptions = ShowLinkOptions;

    // The Project panel follows the project and the documents; the Reopen and ResEd commands
    // of its menu save and ask through the documents.
    ProjectHooks& ph = InstalledProjectHooks();
    ph.rebuildProjectTree = RebuildProjectTree;
    ph.refreshFileItem = [](Document& doc) { RefreshFileItem(doc); };
    InstalledLaunchHooks().refreshChangedMarkers = RefreshAllFileItems;
    ph.saveDocument = SaveDocument;
    ph.askOpenFileName = AskOpenFileName;
    ph.showProjectManager = [] { ShowProjectManager(MainWindow()); };
    ph.documentModified = [](Document& doc) {
        HWND e = EditorOf(doc);
        if (!e) return false;
        return IsHexEditorWindow(e) ? HexIsModified(e) : EditorIsModified(e);
    };

    MacroContext context;
    context.projectFolder = []() -> std::optional<std::string> {
        if (!ProjectIsOpen()) return std::nullopt;
        return CurrentProject().folder;
    };
    context.currentDocumentPath = []() -> std::optional<std::string> {
        const Document* doc = CurrentDocument();
        if (!doc) return std::nullopt;
        return DocumentDiskPath(*doc);
    };
    context.currentDocumentTitle = []() -> std::optional<std::string> {
        const Document* doc = CurrentDocument();
        if (!doc) return std::nullopt;
        return doc->displayName;
    };
    SetMacroContext(std::move(context));

    // An error line in the Output opens its file through the documents and their tabs.
    OutputNavigationHooks& nav = InstalledOutputNavigationHooks();
    nav.findTab = FindDocumentByPath;
    nav.showTab = [](Document& doc) {
        if (!FindDocumentByPath(doc.fullPath)) ShowDocumentTab(doc);
    };
    nav.openDocument = OpenDocument;
    nav.goToLine = GoToDocumentLine;

    SetOpenArgumentAction([](const std::string& argument) {
        if (HasProjectExtension(argument))
            OpenProject(argument);
        else
            OpenDocument(argument);
    });
    SetRestoreFilesAction(ReopenLastFiles);
}

} // namespace tesk
