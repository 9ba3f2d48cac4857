/*
 * Locates the quick templates, decides whether a name and template are acceptable, and makes a
 * project from a template. RunTrell does not repeat the name checks, so NewProjectRefusal has to
 * come first. It hands the work to the launch hook when trell.exe counts as installed, and
 * otherwise applies the template within this process.
 */
#include "project/new_project.h"

#include "platform/append.h"
#include "platform/file_system.h"
#include "project/disk_path.h"
#include "project/project_file.h"
#include "project/project_hooks.h"
#include "project/template_script.h"
#include "store/process_state.h"

namespace tesk {
namespace {

bool TrellInstalled() {
    auto& find = InstalledProjectHooks().findProgram;
    // With no hook to ask, Trell counts as installed.
    return !find || find("trell.exe");
}

} // namespace

std::string QuickTemplatePath(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kQuickTemplates))) return {};
    std::string folder = Process().templatesFolder;
    // An unset templates folder falls back to Data\Templates under the home folder.
    if (folder.empty()) folder = JoinPath(JoinPath(Process().home, "Data"), "Templates");
    return JoinPath(JoinPath(folder, "Standard"), kQuickTemplates[index]);
}

std::optional<std::string> NewProjectRefusal(const std::string& name, const std::string& templatePath) {
    if (std::string_view fault = ProjectNameFault(name); !fault.empty())
        return "Not a usable project name :" + Printable(name) + "\r\nThe name " + std::string(fault);
    std::string folder = JoinPath(Process().projectsRoot, name);
    if (KindOfPath(DiskPath(folder)) != PathKind::Missing) return std::string("A project by that name already exists");
    // A bare project is accepted here, since the checks below concern only the template and the
    // job it names after the project.
    if (templatePath.empty()) return std::nullopt;
    // Templates name the project's job after it, and a job name heads sections.
    if (std::string_view fault = JobNameFault(name); !fault.empty())
        return "Not a usable project name :" + Printable(name) + "\r\nThe template names its job after "
               "the project, and that name " + std::string(fault);
    if (templatePath.size() > kMaxPath)
        return "The template path is longer than 300 characters :\r\n" + templatePath;
    std::string script;
    if (!ReadWholeFile(DiskPath(templatePath), script))
        return "The template could not be read :\r\n" + templatePath;
    if (std::optional<std::string> why = PreflightTemplate(script, name))
        return "The template " + templatePath + " was not run:\r\n" + *why;
    return std::nullopt;
}

std::string TrellCommandLine(const std::string& name, const std::string& templatePath) {
    std::string define = "filename=" + name;
    // The name "My App" puts the whole of filename=My App in quotes, so the space does not split
    // it into two arguments; filename=demo goes unquoted.
    if (define.find_first_of(" \t") != std::string::npos) define = "\"" + define + "\"";
    return "trell.exe " + define + " \"" + templatePath + "\"";
}

std::string RunTrell(const std::string& name, const std::string& templatePath) {
    const std::string root = Process().projectsRoot;
    std::string remembered = CurrentDirectory();
    // The launch request names no working folder, so the projects root is made current for the
    // launch and the remembered directory is put back before returning.
    SetCurrentDirectoryTo(DiskPath(root));
    if (TrellInstalled()) {
        if (auto& launch = InstalledProjectHooks().launchAction)
            launch(LaunchRequest{.mode = LaunchMode::RunCommand,
                                 .clear = ClearOutput::Yes,
                                 .commandLine = TrellCommandLine(name, templatePath),
                                 .captured = true});
    } else {
        Append("trell.exe was not found: TESK makes the project from " + templatePath + " itself\r\n");
        std::string script, failed;
        // The file is read and checked anew, so only text that has passed the preflight is planned
        // and applied.
        if (!ReadWholeFile(DiskPath(templatePath), script)) failed = "the template could not be read";
        else if (std::optional<std::string> why = PreflightTemplate(script, name)) failed = *why;
        else failed = ApplyTemplatePlan(PlanTemplate(script, {{"filename", name}}), root);
        Append(failed.empty() ? "Project " + name + " made\r\n" : "The project was not made: " + failed + "\r\n");
    }
    SetCurrentDirectoryTo(remembered);
    // Built from the root and the name alone, so it is no sign that the file exists.
    return root + "\\" + name + "\\" + name + ".hpr";
}

} // namespace tesk
