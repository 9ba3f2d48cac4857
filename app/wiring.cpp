#include "app/wiring.h"

#include "app/command_line.h"
#include "app/startup.h"
#include "build/launch.h"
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

// Project documents are kept relative to the project folder.
std::string FullPathOf(const Document& doc) {
    const std::string& p = doc.fullPath;
    bool absolute = (p.size() > 1 && p[1] == ':') || (!p.empty() && (p[0] == '\\' || p[0] == '/'));
    return absolute || !doc.job || !ProjectIsOpen() ? p : JoinPath(CurrentProject().folder, p);
}


// The build needs each program's and unit's include list for its out-of-date rule. Only the
// list is kept on the document; the declaration tables go to the Properties panel once it
// exists.
std::vector<ScanTarget> ScanTargets() {
    std::vector<ScanTarget> targets;
    targets.reserve(Documents().items.size());
    for (const auto& d : Documents().items)
        targets.push_back({d->fullPath, d->displayName, static_cast<int>(d->fileType), nullptr});
    return targets;
}

void ScanWith(Document& doc, const std::vector<ScanTarget>& targets) {
    DocumentDeclarations declarations;
    ScanTarget self{doc.fullPath, doc.displayName, static_cast<int>(doc.fileType), &declarations};
    ScanContext context{targets, (AppSettings().working.optionFlags & kOptAutoDependency) != 0};
    ScanDocument(self, context);
    doc.dependencies = std::move(declarations.dependencies);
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
        return FullPathOf(*doc);
    };
    context.currentDocumentTitle = []() -> std::optional<std::string> {
        const Document* doc = CurrentDocument();
        if (!doc) return std::nullopt;
        return doc->displayName;
    };
    SetMacroContext(std::move(context));

    // Documents are opened by the editor once it exists; a project opens here.
    SetOpenArgumentAction([](const std::string& argument) {
        if (HasProjectExtension(argument)) OpenProject(argument);
    });
}

} // namespace tesk
