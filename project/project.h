#pragma once
// The open project: its file, folder, jobs and the values it puts in force, and the operations
// that open, change and close it. At most one project is open; while it is, its folder is the
// current directory and every path of its files is relative to it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "project/document.h"
#include "project/file_types.h"
#include "project/project_file.h"
#include "store/ini_store.h"
#include "store/settings.h"

namespace tesk {

struct Job {
    RecordMarker marker = RecordMarker::Job;
    std::string name;       // also the name of its sections
    JobKind kind = JobKind::Unknown;
    bool queued = true;     // in "HPR Jobs"; clear for "Held Jobs"
    bool console = false;
    void* treeItem = nullptr;
};

struct Project {
    bool open = false;
    IniStore file;
    std::string folder;     // absolute; the current directory while open
    std::string fileName;   // demo.hpr
    std::vector<std::unique_ptr<Job>> jobs; // queued, then held, then added since
    Job* currentJob = nullptr;
    bool heldListShown = false;   // the Project Manager shows "Held Jobs": new jobs go there
    WorkingOptions userValues;    // what was in force before the project; put back at close

    // The project's own name: the file name without its extension.
    std::string OwnName() const;
};

Project& CurrentProject();
bool ProjectIsOpen();
void ResetProject(); // tests: forgets the project and every document without saving

// Closes the open project, then opens path: an existing file, or a project name looked for as
// projects root\name\name.hpr. An old-format file is converted and the project stays closed.
void OpenProject(const std::string& path);
// Console build mode: opens the project named on the command line; true when it is open.
bool OpenProjectForBuild(const std::string& path);
// Cancelled when the user cancelled a save question (the project then stays open).
CloseResult CloseProject();
// A new folder and minimal project file under the projects root, then opened.
bool CreateProjectFile(const std::string& name);
// Writes the project text under its file name; a failure is reported (the file on disk keeps
// what it held).
bool SaveProjectFile();

// One document from a file entry; none when its file is missing (reported in the Output window).
Document* AddProjectFile(std::string_view keyword, const std::string& path);
Job* FindJob(std::string_view name);

// Where a document's file is now: a project document's relative path is taken in the project
// folder, whatever the current directory.
std::string DocumentDiskPath(const Document& doc);
// The file's write time differs from the one recorded at the last load or save (a file put
// back from an archive has an older one). Only documents of a real file (type above 1).
bool DocumentChangedOnDisk(const Document& doc);
void SetCurrentJob(Job* job);
// A job of kinds 1 to 7 (none for another code); not made current.
Job* AddJob(JobKind kind, const std::string& typedName);
// Creates (or imports from nameOrSource) a file into the current job. type is the kind asked
// for: an entry or unit type becomes the HLA or ASM one by the name's extension. folder is a
// line of "HPR Folders" or the project's own name.
Document* AddFileToJob(FileType type, bool import, const std::string& nameOrSource,
                       const std::string& folder);
// Removes a file of its job from the project and deletes it from disk.
void RemoveFileFromJob(Document* doc);
// Adds a library or object file to the current job; none when the job already links it.
Document* AddLinkedLibrary(const std::string& path);
void RemoveLinkedLibrary(Document* doc);
// Removes a job record (its sections are the caller's); its documents become free.
void RemoveJobRecord(Job* job);

// Command 1083: regenerate the header dedicated to sifter.
void ConsolidateWindowsHeader();

} // namespace tesk
