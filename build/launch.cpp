#include "build/launch.h"

#include <optional>
#include <utility>

#include "build/process_runner.h"
#include "build/run.h"
#include "build/tool_commands.h"
#include "build/tool_search.h"
#include "platform/append.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "project/document.h"
#include "project/project.h"
#include "project/project_hooks.h"
#include "store/process_state.h"

namespace tesk {

namespace {
LaunchHooks gHooks;
int gActionDepth = 0;
// The working directory the running action started in; single-file builds go back to it.
std::optional<std::string> gFrameDirectory;

template <class Hook, class... Args>
void Call(const Hook& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}

void AppendSeparator() { Append(std::string(kSeparatorLine) + "\r\n"); }

bool IsLinkedKind(JobKind kind) {
    return kind == JobKind::Program || kind == JobKind::Modular || kind == JobKind::Dll ||
           kind == JobKind::Library;
}

void BuildLinkedJob(BuildAction action, const Job& job) {
    ClearObjects();
    for (const auto& doc : Documents().items) {
        if (doc->job != &job) continue;
        if (ProcessFile(action, *doc) != 0) return; // the link would only repeat the failure
    }
    LinkJob(job);
}

void BuildAsmJob(BuildAction action, const Job& job) {
    std::string main;
    if (!CurrentProject().file.ReadString(job.name, "main", main)) {
        Append("Job :" + job.name +
               " is missing an entry file.  Add one using the Project Manager\r\n");
        return;
    }
    for (const auto& doc : Documents().items)
        if (doc->job == &job && EqualsIgnoreCase(doc->displayName, main)) {
            ProcessFile(action, *doc);
            return;
        }
}

// Modes 0 and 1: the whole project from its own folder, or the active file without one.
uint32_t BuildProject(BuildAction action) {
    if (!ProjectIsOpen()) {
        BuildSingleFile();
        return 0;
    }
    std::string back = CurrentDirectory();
    SetCurrentDirectoryTo(CurrentProject().folder);
    uint32_t result = BuildAll(action);
    SetCurrentDirectoryTo(back);
    return result;
}

void RebuildFile(Document* file) {
    if (!file) return;
    ClearObjects();
    // A failed file is not followed by its job's build: that would compile it a second time
    // and report the same errors twice.
    if (ProcessFile(BuildAction::Rebuild, *file) == 0 && file->job)
        BuildJob(BuildAction::Build, *file->job);
}

void RunCommand(const LaunchRequest& request) {
    if (gHooks.runCommand) return gHooks.runCommand(request.commandLine, request.captured);
    if (request.captured) RunCaptured(request.commandLine);
    else RunDetached(false, request.commandLine);
}

void RunCommandAndWait(const LaunchRequest& request) {
    if (gHooks.runCommandAndWait) return gHooks.runCommandAndWait(request.commandLine);
    Append("Waiting for return...\r\n");
    RunDetached(true, request.commandLine);
}

uint32_t CarryOut(const LaunchRequest& request) {
    switch (request.mode) {
    case LaunchMode::BuildProject: return BuildProject(BuildAction::Build);
    case LaunchMode::RebuildProject: return BuildProject(BuildAction::Rebuild);
    case LaunchMode::RebuildFile: RebuildFile(request.file); return 0;
    case LaunchMode::BuildJob:
    case LaunchMode::RebuildJob: {
        BuildAction action =
            request.mode == LaunchMode::BuildJob ? BuildAction::Build : BuildAction::Rebuild;
        if (request.job) BuildJob(action, *request.job);
        else BuildSingleFile();
        return 0;
    }
    case LaunchMode::Run:
        if (gHooks.run) gHooks.run(request);
        else RunProgram(request);
        return 0;
    case LaunchMode::RunCommand: RunCommand(request); return 0;
    case LaunchMode::RunCommandAndWait: RunCommandAndWait(request); return 0;
    }
    return 0;
}
} // namespace

LaunchHooks& InstalledLaunchHooks() { return gHooks; }
void ResetLaunchHooks() { gHooks = LaunchHooks{}; }

bool ActionRunning() { return gActionDepth > 0; }

uint32_t LaunchAction(const LaunchRequest& request) {
    const bool windows = !Process().ConsoleMode();
    const bool outermost = gActionDepth++ == 0;
    // The count comes down on every way out, or the window would stay busy for good.
    struct Leave {
        bool windows;
        ~Leave() {
            if (--gActionDepth == 0 && windows) Call(gHooks.busyChanged, false);
        }
    } leave{windows};
    if (outermost) {
        ClearStopRequest();
        if (windows) {
            Call(gHooks.cancelOutputTimedClose);
            Call(gHooks.busyChanged, true);
        }
    }
    if (windows) {
        Call(gHooks.focusOutput);
        if (request.clear == ClearOutput::Yes) Call(gHooks.clearOutput);
    }
    std::string directory = CurrentDirectory();
    std::optional<std::string> outer = std::exchange(gFrameDirectory, directory);
    bool shownHere = false;
    if (windows) {
        Call(gHooks.setWaitCursor, true);
        if (gHooks.outputVisible && !gHooks.outputVisible()) {
            Call(gHooks.showOutput);
            shownHere = true;
        }
    }
    Call(gHooks.saveModified);

    uint32_t result = CarryOut(request);

    // Every action ends where it began: with a project open that is its folder, which every
    // relative path of the project depends on (a free assembler file moves the directory).
    if (CurrentDirectory() != directory) SetCurrentDirectoryTo(directory);
    gFrameDirectory = std::move(outer);
    if (windows) {
        Call(gHooks.setWaitCursor, false);
        if (shownHere) Call(gHooks.startOutputTimedClose, kOutputTimedCloseMs);
        Call(gHooks.focusMainWindow);
        Call(gHooks.refreshChangedMarkers);
    }
    return result;
}

void InstallLaunchActionForProject() {
    InstalledProjectHooks().launchAction = [](const LaunchRequest& request) -> unsigned {
        return LaunchAction(request);
    };
    // New projects run Trell only when it is there; the build's own search decides.
    InstalledProjectHooks().findProgram = [](const std::string& program) {
        return FindProgram(program, JoinPath(Process().home, "bin"), GetEnvironmentValue("PATH"),
                           CurrentDirectory())
            .has_value();
    };
}

uint32_t BuildAll(BuildAction action) {
    ResetRunCounters();
    ResetStepFailures();
    const IniStore& file = CurrentProject().file;
    for (const std::string& name : ReadListLines(file, kHprJobs)) {
        if (StopRequested()) break; // the user's stop ends the build; the summary still follows
        if (const Job* job = FindJob(name)) BuildJob(action, *job);
    }
    // A step that could not start its tool failed as surely as one whose tool did.
    uint32_t errors = ErrorCount() + StepFailures();
    Append(BuildSummary(LaunchCount(), errors));
    return errors;
}

void BuildJob(BuildAction action, const Job& job) {
    Append("Build: " + job.name + "\r\n");
    if (IsLinkedKind(job.kind)) {
        BuildLinkedJob(action, job);
    } else if (job.kind == JobKind::Asm) {
        BuildAsmJob(action, job);
    } else if (job.kind == JobKind::Target) {
        RunTarget(job);
    } else if (job.kind == JobKind::MiscJob) {
        Append("  Nothing to build\r\n");
    } else {
        WarningBox("Unknown job task in project build!");
    }
    AppendSeparator();
}

void BuildSingleFile() {
    const Document* doc = Documents().current;
    if (!doc) return;
    Append("Build :" + doc->fullPath + "\r\n");
    std::string back = gFrameDirectory.value_or(CurrentDirectory());
    std::string folder = FolderPart(doc->fullPath);
    if (!folder.empty()) SetCurrentDirectoryTo(folder);
    ClearObjects();
    if (ProcessFile(BuildAction::Rebuild, *doc) == 0 && doc->fileType != FileType::AsmProgram)
        LinkDefault(*doc);
    SetCurrentDirectoryTo(back);
    AppendSeparator();
}

} // namespace tesk
