#include "app/wiring.h"

#include "app/command_line.h"
#include "app/startup.h"
#include "build/launch.h"
#include "editor/documents.h"
#include "navigation/scanner.h"
#include "platform/file_system.h"
#include "project/document.h"
#include "project/project.h"
#include "project/project_hooks.h"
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
void ScanWith(Document& doc, const std::vector<ScanTarget>& targets) {
    ScanTarget self{doc.fullPath, doc.displayName, static_cast<int>(doc.fileType), &doc.declarations};
    ScanContext context{targets, (AppSettings().working.optionFlags & kOptAutoDependency) != 0};
    ScanDocument(self, context);
}

void ScanForDependencies(Document& doc) { ScanWith(doc, ScanTargets()); }

// A project load scans every document against one list, not a new one per document.
void ScanAllForDependencies() {
    std::vector<ScanTarget> targets = ScanTargets();
    for (auto& d : Documents().items) ScanWith(*d, targets);
}
} // namespace

void InstallModuleHooks() {
    InstalledProjectHooks().scanDocument = ScanForDependencies;
    InstalledProjectHooks().scanAllDocuments = ScanAllForDependencies;
    InstallLaunchActionForProject();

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

    SetOpenArgumentAction([](const std::string& argument) {
        if (HasProjectExtension(argument))
            OpenProject(argument);
        else
            OpenDocument(argument);
    });
    SetRestoreFilesAction(ReopenLastFiles);
}

} // namespace tesk
