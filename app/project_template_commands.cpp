/*
 * Carries out two project commands: creating a project through a dialog, and writing the open
 * project out as a template. The dialog receives ChooseTemplate as a callback, and gTemplateFolder
 * carries the last chosen folder from one call to the next.
 */
#include "app/project_template_commands.h"

#include <optional>
#include <string>

#include "app/command_states.h"
#include "editor/file_dialogs.h"
#include "platform/common_dialogs.h"
#include "platform/file_system.h"
#include "project/create_project_dialog.h"
#include "project/project.h"
#include "project/project_hooks.h"
#include "project/template_export.h"
#include "store/process_state.h"

namespace tesk {
namespace {

// The folder "..." opened in last this run; at first the templates folder, where the scripts are.
std::string gTemplateFolder;

std::optional<std::string> ChooseTemplate() {
    FileDialogRequest request;
    request.title = "Open Template";
    for (auto& [label, pattern] : FilterPairs(kFilterTemplate, "trx")) request.filters.push_back({label, pattern});
    request.defaultExtension = "trx";
    request.initialFolder = gTemplateFolder.empty() ? Process().templatesFolder : gTemplateFolder;
    // kFileNoChangeDir keeps browsing from moving the current directory, on which relative paths
    // depend.
    request.flags = kFileMustExist | kFilePathMustExist | kFileHideReadOnly | kFileNoChangeDir;
    FileDialogResult result = ShowOpenFileDialog(request);
    // Returning here leaves the remembered folder as it was.
    if (!result.accepted || result.paths.empty()) return std::nullopt;
    gTemplateFolder = FolderPart(result.paths.front());
    return result.paths.front();
}

} // namespace

void CommandNewProject(HWND) {
    ProjectHooks& hooks = InstalledProjectHooks();
    // The hook may be empty, so it is tested before the call. The command states are refreshed
    // even when no project was created.
    if (ShowCreateProject(ChooseTemplate) != 0 && ProjectIsOpen() && hooks.showProjectManager)
        hooks.showProjectManager();
    UpdateCommandStates(0);
}

void CommandProjectToTemplate(HWND) {
    if (!ProjectIsOpen()) return;
    std::optional<std::string> path = AskSaveFileName(kFilterTemplate, "Create Template From Project", "");
    if (path) WriteProjectTemplate(*path);
}

} // namespace tesk
