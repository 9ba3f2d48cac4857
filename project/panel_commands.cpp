/*
 * Runs the context-menu commands of the Project panel on the one node remembered from the last
 * right-click. SetContextNode stores the node as a bare pointer, and RunPanelCommand looks that
 * pointer up in the live lists before passing the record to the job or the document handler. The
 * handlers start tools, reload documents through the installed hooks, or write keys into the open
 * project's file. The lists own the records, so a remembered pointer may outlive what it pointed
 * to.
 */
#include "project/panel_commands.h"

#include <string>

#include "platform/append.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "project/document.h"
#include "project/project.h"
#include "project/project_file.h"
#include "project/project_hooks.h"
#include "resources/resource_ids.h"
#include "store/launch_request.h"
#include "store/process_state.h"

namespace tesk {

namespace {

Job* gNodeJob = nullptr;
Document* gNodeDocument = nullptr;

ProjectHooks& Hooks() { return InstalledProjectHooks(); }

// Compares addresses without reading through the pointer, so a job already destroyed can be asked
// about. With no project open the answer is false.
bool JobAlive(const Job* job) {
    if (!job || !ProjectIsOpen()) return false;
    for (auto& j : CurrentProject().jobs)
        if (j.get() == job) return true;
    return false;
}

bool DocumentAlive(const Document* doc) {
    if (!doc) return false;
    for (auto& d : Documents().items)
        if (d.get() == doc) return true;
    return false;
}

// Without a launch hook nothing runs and the result is 0, the same value a hook may return itself.
unsigned Launch(const LaunchRequest& request) {
    return Hooks().launchAction ? Hooks().launchAction(request) : 0;
}

void Reload(Document& doc) {
    if (Hooks().reloadDocument) Hooks().reloadDocument(doc);
}

void RefreshItem(Document& doc) {
    if (Hooks().refreshFileItem) Hooks().refreshFileItem(doc);
}

// The two "HPR Settings" keys name files of the project; a free document has no place in it.
bool ProjectFileOfNode(const Document& doc) {
    if (ProjectIsOpen() && doc.job) return true;
    WarningBox(doc.fullPath + "\r\nis not a file of the open project.");
    return false;
}

void OpenWithResEd(Document& doc) {
    // The tool reads the file from disk, so a save that reports failure ends the command here.
    // With no save hook the disk copy is used as it stands.
    if (Hooks().saveDocument && !Hooks().saveDocument(doc)) return;
    std::string absolute = AbsolutePath(DocumentDiskPath(doc));
    // Measured on the absolute form, since a short project-relative name grows by its folder. A
    // path of exactly kMaxPath characters still passes.
    if (absolute.size() > kMaxPath) {
        WarningBox("The path is longer than " + std::to_string(kMaxPath) + " characters :\r\n" +
                   absolute);
        return;
    }
    Launch({.mode = LaunchMode::RunCommandAndWait,
            .clear = ClearOutput::No,
            .commandLine = "ResEd \"" + absolute + "\""});
    // The action may have changed the lists (its wait handles messages): reload only a record
    // that is still there.
    if (DocumentAlive(&doc)) Reload(doc);
}

// The question appears only when the hook reports unsaved changes; any answer but Yes keeps the
// text.
void ReopenFile(Document& doc) {
    // Reloading throws away what the user typed since the last save.
    if (Hooks().documentModified && Hooks().documentModified(doc) &&
        ShowMessageBox("Discard the changes to " + doc.displayName + " and reload it from disk?",
                       "TESK", kBoxYesNo | kBoxIconQuestion) != kAnswerYes)
        return;
    Reload(doc);
    RefreshItem(doc);
}

void ViewDependents(const Document& doc) {
    std::string text = "\r\nDependents of " + doc.fullPath + "\r\n";
    for (const std::string& entry : doc.dependencies) text += ":" + entry + "\r\n";
    Append(text);
}

// True means the id belongs to a job node, not that the launch succeeded: the result of Launch is
// dropped.
bool RunJobCommand(unsigned id, Job& job) {
    switch (id) {
    case IDM_TREE_REBUILD_JOB: Launch({.mode = LaunchMode::RebuildJob, .job = &job}); return true;
    case IDM_TREE_RUN: Launch({.mode = LaunchMode::Run, .job = &job}); return true;
    case IDM_TREE_RUN_DEBUG:
        Launch({.mode = LaunchMode::Run, .job = &job, .debugger = true});
        return true;
    default: return false;
    }
}

// A refused command also returns true, because its id was recognised and the user has been told
// why.
bool RunDocumentCommand(unsigned id, Document& doc) {
    switch (id) {
    case IDM_TREE_REBUILD_FILE: Launch({.mode = LaunchMode::RebuildFile, .file = &doc}); return true;
    case IDM_TREE_EXECUTE_SCRIPT:
        // Without a job the build would take the active document instead.
        if (!doc.job) {
            Append(doc.fullPath + " belongs to no job\r\n");
            return true;
        }
        Launch({.mode = LaunchMode::BuildJob, .job = doc.job});
        return true;
    case IDM_TREE_OPEN_RESED: OpenWithResEd(doc); return true;
    case IDM_TREE_OPEN_ORRIN:
        Launch({.mode = LaunchMode::RunCommand,
                .clear = ClearOutput::No,
                .commandLine = "Orrin \"" + doc.fullPath + "\"",
                .captured = false});
        return true;
    case IDM_TREE_AUTO_OPEN:
        if (!ProjectFileOfNode(doc)) return true;
        // Stored exactly as fullPath, because loading the project finds the main file by comparing
        // this value with each document's fullPath, ignoring case.
        CurrentProject().file.WriteString(kHprSettings, "mainfile", doc.fullPath);
        Append(doc.fullPath + " set to automatically open next time Project is loaded\r\n");
        return true;
    case IDM_TREE_SIFTER:
        if (!ProjectFileOfNode(doc)) return true;
        // ConsolidateWindowsHeader reads this key back and passes it to sifter as the output file,
        // from the project folder.
        CurrentProject().file.WriteString(kHprSettings, "sifter header", doc.fullPath);
        Append(doc.fullPath +
               " now dedicated to sifter\r\nwarning: file will be erased and re-written "
               "everytime\r\n'Consolidate Windows Header' menu is selected\r\n");
        return true;
    case IDM_TREE_REOPEN: ReopenFile(doc); return true;
    case IDM_TREE_DEPENDENTS: ViewDependents(doc); return true;
    default: return false;
    }
}

} // namespace

void SetContextNode(Job* job, Document* doc) {
    gNodeJob = job;
    // A job wins when both are given, so at most one of the two pointers is set.
    gNodeDocument = job ? nullptr : doc;
}

void ClearContextNode() { SetContextNode(nullptr, nullptr); }

Job* ContextJob() { return JobAlive(gNodeJob) ? gNodeJob : nullptr; }
Document* ContextDocument() { return DocumentAlive(gNodeDocument) ? gNodeDocument : nullptr; }

bool RunPanelCommand(unsigned id) {
    if (id < IDM_TREE_FIRST || id > IDM_TREE_LAST) return false;
    // A live job node ends the search here: a document id such as IDM_TREE_REOPEN then gives
    // false.
    if (Job* job = ContextJob()) return RunJobCommand(id, *job);
    if (Document* doc = ContextDocument()) return RunDocumentCommand(id, *doc);
    return false;
}

} // namespace tesk
