#include "app/wiring.h"

#include "app/command_line.h"
#include "app/startup.h"
#include "platform/file_system.h"
#include "project/document.h"
#include "project/project.h"
#include "store/path_macros.h"

namespace tesk {

namespace {
const Document* CurrentDocument() { return Documents().current; }

// Project documents are kept relative to the project folder, which is then current.
std::string FullPathOf(const Document& doc) {
    const std::string& p = doc.fullPath;
    bool absolute = (p.size() > 1 && p[1] == ':') || (!p.empty() && (p[0] == '\\' || p[0] == '/'));
    return absolute || !doc.job ? p : JoinPath(CurrentDirectory(), p);
}
} // namespace

void InstallModuleHooks() {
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
