#include "project/project.h"

#include <algorithm>
#include <unordered_set>

#include "platform/append.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "project/convert_old.h"
#include "project/disk_path.h"
#include "project/file_templates.h"
#include "project/project_hooks.h"
#include "project/section_index.h"
#include "store/environment.h"
#include "store/process_state.h"
#include "store/text_buffer.h"

namespace tesk {

namespace {

Project gProject;

template <class Hook, class... Args>
void Call(const Hook& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}

ProjectHooks& Hooks() { return InstalledProjectHooks(); }
bool WindowsShown() { return !Process().ConsoleMode(); }

std::string ProjectFilePath() { return JoinPath(gProject.folder, gProject.fileName); }

bool WriteProjectText() { return gProject.file.Save(ProjectFilePath()); }

std::string WithoutExtension(const std::string& path) {
    std::string ext = ExtensionOf(path);
    return ext.empty() ? path : path.substr(0, path.size() - ext.size() - 1);
}

// A file name goes into comma-separated entries of the project file unquoted: a comma would
// split it; a quote or a control character no Windows file name holds.
bool UsableFileName(const std::string& name) {
    if (name.empty() || name.find_first_of(",\"") != std::string::npos) return false;
    return EntryFault(ProjectFile{name, {}, {}}).empty();
}

// A job's sections must be its own: not the project's, not another job's.
bool NameSharesSections(const std::string& name) {
    for (const char* own : {kHprSettings, kHprJobs, kHeldJobs, kHprFolders, kNotesSection})
        if (EqualsIgnoreCase(name, own)) return true;
    if (FindJob(name) || FindJob(FilesSection(name)) || FindJob(LinkSection(name))) return true;
    for (const std::string& suffix : {FilesSection(""), LinkSection("")}) {
        if (name.size() > suffix.size() &&
            EqualsIgnoreCase(std::string_view(name).substr(name.size() - suffix.size()), suffix) &&
            FindJob(std::string_view(name).substr(0, name.size() - suffix.size())))
            return true;
    }
    return false;
}

// A project path names a file inside the project folder unless it is absolute or climbs out.
bool InsideProjectFolder(const std::string& path) {
    if (path.empty() || path[0] == '\\' || path[0] == '/') return false;
    if (path.size() > 1 && path[1] == ':') return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t cut = path.find_first_of("\\/", start);
        std::string_view part =
            std::string_view(path).substr(start, cut == std::string::npos ? cut : cut - start);
        if (part == "..") return false;
        if (cut == std::string::npos) return true;
        start = cut + 1;
    }
}

void ReadJobs(const SectionIndex& index, const char* section, bool queued,
              std::unordered_set<std::string>& seen) {
    Project& p = gProject;
    for (const std::string& name : index.ListLines(section)) {
        // A name listed twice is one job; reading it again would load its files twice.
        if (!seen.insert(name).second) continue;
        if (std::string_view fault = JobNameFault(name); !fault.empty()) {
            Append("Warning: job skipped, its name " + std::string(fault) + " > " +
                   Printable(name) + "\r\n");
            continue;
        }
        JobSettings s = ReadJobSettings(index, name);
        auto job = std::make_unique<Job>();
        job->name = name;
        job->kind = s.kind;
        job->queued = queued;
        job->console = s.console;
        p.currentJob = job.get();
        p.jobs.push_back(std::move(job));
        const std::string files = FilesSection(name);
        std::size_t lineNumber = 0;
        for (const std::string& line : index.ListLines(files)) {
            ++lineNumber;
            ProjectFile entry = ParseProjectFile(line);
            if (std::string_view fault = EntryFault(entry); !fault.empty()) {
                Append("Warning: entry refused, its name or folder " + std::string(fault) +
                       " > [" + files + "] line " + std::to_string(lineNumber) + ": " +
                       Printable(line) + "\r\n");
                continue;
            }
            if (Document* doc = AddProjectFile(entry.kind, entry.Path())) doc->job = p.currentJob;
        }
    }
}

// The windows' share of a load: the main file's tab, the notes and the panels.
void ShowLoadedProject() {
    Project& p = gProject;
    ProjectHooks& h = Hooks();
    std::string mainfile;
    if (p.file.ReadString(kHprSettings, "mainfile", mainfile)) {
        Document* shown = nullptr;
        for (auto& doc : Documents().items)
            if (EqualsIgnoreCase(doc->fullPath, mainfile)) {
                shown = doc.get();
                break;
            }
        if (shown) {
            Call(h.showDocumentTab, *shown);
        } else {
            p.file.DeleteKey(kHprSettings, "mainfile");
            WarningBox("Project mainfile not found, please select a new file");
        }
    } else {
        Call(h.updateTitle);
    }
    Call(h.loadNotes);
    Call(h.refreshProperties);
    Call(h.refreshDebugLibStatus);
    Call(h.showProjectStatus, std::string("Project"));
    Call(h.rebuildProjectTree);
    Call(h.repaintEditors);
}

void LoadProject(IniStore file, const std::string& folder, const std::string& fileName) {
    Project& p = gProject;
    p.file = std::move(file);
    p.folder = folder;
    p.fileName = fileName;
    p.userValues = AppSettings().working;
    ApplyProjectSettings(p.file, AppSettings().working);

    p.jobs.clear();
    p.currentJob = nullptr;
    {
        const SectionIndex index(p.file);
        std::unordered_set<std::string> seen;
        ReadJobs(index, kHprJobs, true, seen);
        ReadJobs(index, kHeldJobs, false, seen);
    }

    if (const auto& scanAll = Hooks().scanAllDocuments)
        scanAll();
    else if (const auto& scan = Hooks().scanDocument)
        for (auto& doc : Documents().items) scan(*doc);
    if (p.file.ReadBool(kHprSettings, "usetemp")) SetHlaTemp(JoinPath(folder, "temp"));
    p.open = true;
    if (WindowsShown()) ShowLoadedProject();
}

// The line of doc in its job's ".files" section: the exact line first, then (for an entry
// whose keyword or quoting differs from what the document carries) the first line naming the
// same file with the same code.
int32_t FindEntryLine(const Document& doc, const std::string& section, const std::string& line) {
    const IniStore& file = gProject.file;
    int32_t index = file.FindLine(section, line);
    if (index >= 0) return index;
    ProjectFile wanted = ParseProjectFile(line);
    std::vector<std::string> lines = ReadListLines(file, section);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ProjectFile entry = ParseProjectFile(lines[i]);
        if (EqualsIgnoreCase(entry.name, wanted.name) &&
            EqualsIgnoreCase(entry.folder, wanted.folder) &&
            FileTypeOfKeyword(entry.kind) == doc.fileType)
            return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace

std::string Project::OwnName() const { return WithoutExtension(fileName); }

Project& CurrentProject() { return gProject; }
bool ProjectIsOpen() { return gProject.open; }

void ResetProject() {
    gProject = Project{};
    Documents().items.clear();
    Documents().current = nullptr;
}

void OpenProject(const std::string& givenPath) {
    // A path the program cannot hold is refused before anything is closed.
    PathKind kind = KindOfPath(DiskPath(givenPath));
    if (kind == PathKind::TooLong || (kind != PathKind::Missing && givenPath.size() > kMaxPath)) {
        WarningBox("Path too long :" + givenPath);
        return;
    }
    // A file named relative to the current directory is fixed before closing the open project
    // moves that directory away.
    const std::string path =
        FileExists(DiskPath(givenPath)) ? AbsolutePath(DiskPath(givenPath)) : givenPath;
    // A cancelled save question leaves the open project exactly as it was.
    if (CloseProject() == CloseResult::Cancelled) return;

    std::string fileName = FileNamePart(path);
    bool hasFolder = !FolderPart(path).empty();
    std::string folder;
    if (FileExists(DiskPath(path))) {
        folder = hasFolder ? FolderPart(path) : CurrentDirectory();
    } else {
        folder = JoinPath(Process().projectsRoot, WithoutExtension(path));
        // A bare project name stands for its .hpr file.
        if (!hasFolder && ExtensionOf(fileName).empty()) fileName += ".hpr";
    }
    if (SetCurrentDirectoryTo(DiskPath(folder))) folder = CurrentDirectory();

    std::string filePath = JoinPath(folder, fileName);
    if (!FileExists(DiskPath(filePath))) {
        if (hasFolder)
            FileOpenFailureBox(fileName);
        else
            WarningBox("Project file not found :" + fileName +
                       "\r\nNote: Project folder must match hpr name for detection");
        return;
    }
    IniStore file;
    if (!file.Open(DiskPath(filePath))) {
        FileOpenFailureBox(fileName);
        return;
    }
    UseCrLfWhenOnlyCr(file);
    if (ProjectVersion(file) < kProjectVersion) {
        ConvertOldProject(file, folder, fileName);
        return;
    }
    LoadProject(std::move(file), folder, fileName);
}

bool OpenProjectForBuild(const std::string& path) {
    OpenProject(path);
    return gProject.open;
}

CloseResult CloseProject() {
    Project& p = gProject;
    if (!p.open) return CloseResult::Closed;
    ProjectHooks& h = Hooks();
    if (h.closeAllDocuments && h.closeAllDocuments() == CloseResult::Cancelled)
        return CloseResult::Cancelled;

    // The file is written before anything is forgotten: when it cannot be, the user decides
    // whether to close anyway, and the file on disk keeps what it held.
    Call(h.saveNotes);
    WriteProjectSettings(p.file, AppSettings().working);
    if (!WriteProjectText()) {
        int answer = ShowMessageBox(
            "Could not save the project file " + ProjectFilePath() +
                "\r\nClose the project anyway? The file keeps what it held when last saved.",
            "TESK WARNING", kBoxYesNo | kBoxIconExclamation | kBoxTaskModal);
        if (answer != kAnswerYes) return CloseResult::Cancelled;
    }

    DestroyAllDocuments();
    Call(h.clearNotes);
    AppSettings().user.SetLastProject(ProjectFilePath());
    p.file.Destroy();
    p.jobs.clear();
    p.currentJob = nullptr;
    p.heldListShown = false;
    AppSettings().working = p.userValues;
    ResetHlaTemp();
    p.open = false;

    bool windows = WindowsShown();
    if (windows) {
        Call(h.rebuildProjectTree);
        Call(h.updateCommandStates, 0);
    }
    if (!Process().projectsRoot.empty()) SetCurrentDirectoryTo(DiskPath(Process().projectsRoot));
    if (windows) {
        Call(h.showProjectStatus, std::string("No Project"));
        Call(h.updateTitle);
    }
    return CloseResult::Closed;
}

bool CreateProjectFile(const std::string& name) {
    if (CloseProject() == CloseResult::Cancelled) return false;
    const std::string& root = Process().projectsRoot;
    std::string folder = JoinPath(root, name);
    // The name is one folder under the root: a separator or ".." would put the project (and
    // its file, one level further) somewhere else, inside another project or above the root.
    if (std::string_view fault = PlainNameFault(name); !fault.empty()) {
        WarningBox("Not a usable project name :" + Printable(name) + "\r\nThe name " +
                   std::string(fault));
        return false;
    }
    // Creating a folder that is already there succeeds, so an existing one is looked for first.
    if (DirectoryExists(DiskPath(folder)) || FileExists(DiskPath(folder))) {
        WarningBox("A project by that name already exists");
        return false;
    }
    if (!CreateDirectoryAt(DiskPath(folder))) {
        WarningBox("Could not create the project folder " + folder);
        return false;
    }
    IniStore file;
    WriteNewProjectSettings(file, AppSettings().working);
    std::string path = JoinPath(folder, name + ".hpr");
    if (!file.Save(DiskPath(path))) {
        WarningBox("Could not save the project file " + path);
        return false;
    }
    SetCurrentDirectoryTo(DiskPath(root));
    // By its full path: a stray name.hpr in the projects root must not be opened instead.
    OpenProject(path);
    return gProject.open;
}

bool SaveProjectFile() {
    if (!gProject.open) return false;
    if (WriteProjectText()) return true;
    WarningBox("Could not save the project file " + ProjectFilePath());
    return false;
}

Document* AddProjectFile(std::string_view keyword, const std::string& path) {
    FileType type = FileTypeOfKeyword(keyword);
    // A linked library is not looked for on disk, but the linker opens it by its name.
    if (type == FileType::ExtLinked && !IsDeviceName(path))
        return AppendDocument(DisplayNameOf(path), path, type);
    const char* problem = nullptr;
    switch (KindOfPath(DiskPath(path))) {
    case PathKind::File: problem = path.size() > kMaxPath ? "path too long" : nullptr; break;
    case PathKind::Missing: problem = "file not found"; break;
    case PathKind::TooLong: problem = "path too long"; break;
    case PathKind::Folder:
    case PathKind::Device: problem = "not a file"; break;
    }
    if (problem) {
        Append(std::string("Warning: ") + problem + " > " + path + "\r\n");
        return nullptr;
    }
    Document* doc = AppendDocument(DisplayNameOf(path), path, type);
    if (WindowsShown()) Call(Hooks().createEditor, *doc);
    return doc;
}

std::string DocumentDiskPath(const Document& doc) {
    const std::string& p = doc.fullPath;
    bool absolute = (p.size() > 1 && p[1] == ':') || (!p.empty() && (p[0] == '\\' || p[0] == '/'));
    return DiskPath(absolute || !doc.job || !gProject.open ? p : JoinPath(gProject.folder, p));
}

bool DocumentChangedOnDisk(const Document& doc) {
    if (doc.fullPath.empty() || static_cast<uint32_t>(doc.fileType) <= 1) return false;
    return FileWriteTime(DocumentDiskPath(doc)) != doc.writeTime;
}

Job* FindJob(std::string_view name) {
    for (auto& job : gProject.jobs)
        if (EqualsIgnoreCase(job->name, name)) return job.get();
    return nullptr;
}

void SetCurrentJob(Job* job) { gProject.currentJob = job; }

Job* AddJob(JobKind kind, const std::string& typedName) {
    Project& p = gProject;
    auto code = static_cast<uint32_t>(kind);
    if (!p.open || code < 1 || code > 7) return nullptr;
    std::string name = NewJobName(kind, typedName);
    if (std::string_view fault = JobNameFault(name); !fault.empty()) {
        WarningBox("Not a usable job name :" + Printable(typedName) + "\r\nThe name " +
                   std::string(fault));
        return nullptr;
    }
    if (NameSharesSections(name)) {
        WarningBox("A job by that name already exists :" + name);
        return nullptr;
    }
    NewJobContent content = WriteNewJob(p.file, kind, name, p.heldListShown,
                                        AppSettings().user.Store(), AppSettings().working.optionFlags);
    auto job = std::make_unique<Job>();
    job->name = name;
    job->kind = kind;
    job->queued = !p.heldListShown;
    job->console = content.hasConsole && content.console;
    Job* added = job.get();
    p.jobs.push_back(std::move(job));
    for (const std::string& lib : content.defaultLibs)
        if (Document* doc = AddProjectFile("extlinked", lib)) doc->job = added;
    return added;
}

Document* AddFileToJob(FileType type, bool import, const std::string& givenSource,
                       const std::string& folder) {
    Project& p = gProject;
    auto code = static_cast<uint32_t>(type);
    if (!p.open || !p.currentJob || code < 2 || code > 12) return nullptr;
    Job& job = *p.currentJob;
    // The new file's path is relative to the project folder; a dialog may have moved the
    // current directory since. A source to import keeps the meaning it had where we stood.
    const std::string nameOrSource = import ? AbsolutePath(DiskPath(givenSource)) : givenSource;
    SetCurrentDirectoryTo(DiskPath(p.folder));

    std::string name = FileNamePart(nameOrSource);
    if (name.find('.') == std::string::npos) name += DefaultExtension(type);
    if (!UsableFileName(name)) {
        WarningBox("Not a usable file name :" + Printable(name) +
                   "\r\nA file name must not be empty or hold a comma, a double quote or a "
                   "control character");
        return nullptr;
    }
    // A folder line of the project file reaches the entry and the tools' command lines.
    if (!EntryFault(ProjectFile{name, folder, {}}).empty()) {
        WarningBox("Not a usable folder :" + Printable(folder) +
                   "\r\nA folder must not hold a double quote or a control character");
        return nullptr;
    }
    bool own = folder.empty() || folder == p.OwnName();
    std::string folderField = own ? std::string() : folder;
    std::string path = own ? name : folder + "\\" + name;

    bool hla = EqualsIgnoreCase(ExtensionOf(name), "hla");
    if (IsEntryType(type)) type = hla ? FileType::HlaProgram : FileType::AsmProgram;
    if (IsUnitType(type)) type = hla ? FileType::HlaUnit : FileType::AsmUnit;

    // An existing file is never overwritten: it joins the job as it is.
    if (FileExists(DiskPath(path))) {
        Append("Warning: file already exists, added to the job unchanged > " + path + "\r\n");
    } else if (import) {
        std::string data;
        if (!ReadWholeFile(DiskPath(nameOrSource), data)) {
            WarningBox("Could not read the file to import :" + nameOrSource);
            return nullptr;
        }
        if (!WriteFileReplacing(DiskPath(path), data)) {
            WarningBox("Could not create file :" + path);
            return nullptr;
        }
    } else {
        int templ = 0;
        if (AppSettings().working.optionFlags & kOptUseStandardTemplates) {
            if (type == FileType::HlaProgram) templ = 1;
            if (type == FileType::AsmProgram) templ = 2;
            if (type == FileType::HlaUnit) templ = 3;
        }
        if (!CreateFileFromTemplate(templ, path)) {
            WarningBox("Could not create file :" + path);
            return nullptr;
        }
    }

    std::string keyword(FileTypeKeyword(type));
    Document* doc = AddProjectFile(keyword, path);
    if (!doc) return nullptr;
    doc->job = &job;
    if (type == FileType::Trell) p.file.WriteString(job.name, "target", path);
    p.file.InsertLine(FilesSection(job.name), IniStore::kAppend,
                      name + "," + folderField + "," + keyword);
    if (IsEntryType(type)) p.file.WriteString(job.name, "main", name);
    if (type == FileType::Def) p.file.WriteString(job.name, "def", name);
    return doc;
}

void RemoveFileFromJob(Document* doc) {
    Project& p = gProject;
    if (!p.open || !doc || !doc->job) return;
    // The path is relative to the project folder: deleting it from anywhere else could take a
    // file of the same name in another folder.
    SetCurrentDirectoryTo(DiskPath(p.folder));
    // A linked library names no file of the project: nothing may be deleted from disk for it.
    if (doc->fileType == FileType::ExtLinked) {
        RemoveLinkedLibrary(doc);
        return;
    }
    const std::string& jobName = doc->job->name;
    std::size_t cut = doc->fullPath.rfind('\\');
    std::string folder = cut == std::string::npos ? std::string() : doc->fullPath.substr(0, cut);
    std::string line = DisplayNameOf(doc->fullPath) + "," + folder + "," +
                       std::string(FileTypeKeyword(doc->fileType));

    if (IsEntryType(doc->fileType)) {
        std::string main;
        if (p.file.ReadString(jobName, "main", main) && main == doc->displayName)
            p.file.DeleteKey(jobName, "main");
    }
    if (doc->fileType == FileType::Def) p.file.DeleteKey(jobName, "def");
    if (doc->fileType == FileType::Trell) p.file.DeleteKey(jobName, "target");

    std::string section = FilesSection(jobName);
    int32_t index = FindEntryLine(*doc, section, line);
    if (index >= 0) p.file.DeleteLine(section, static_cast<uint32_t>(index));

    // A file outside the project folder (an entry edited to point elsewhere, shared with other
    // projects) leaves this project only; it is not the project's to delete.
    std::string disk = DiskPath(doc->fullPath);
    if (!InsideProjectFolder(doc->fullPath))
        Append("Removed from the project, kept on disk (outside the project folder) > " +
               doc->fullPath + "\r\n");
    else if (!DeleteFileAt(disk) && FileExists(disk))
        WarningBox("Could not delete the file " + doc->fullPath);
    RemoveDocument(doc);
}

Document* AddLinkedLibrary(const std::string& path) {
    Project& p = gProject;
    if (!p.open || !p.currentJob) return nullptr;
    SetCurrentDirectoryTo(DiskPath(p.folder));
    std::string name = FileNamePart(path);
    if (!UsableFileName(name)) {
        WarningBox("Not a usable file name :" + Printable(name) +
                   "\r\nA file name must not be empty or hold a comma, a double quote or a "
                   "control character");
        return nullptr;
    }
    for (auto& doc : Documents().items)
        if (doc->job == p.currentJob && EqualsIgnoreCase(doc->displayName, name)) return nullptr;
    p.file.InsertLine(FilesSection(p.currentJob->name), IniStore::kAppend, name + ",,extlinked");
    Document* doc = AddProjectFile("extlinked", name);
    doc->job = p.currentJob;
    return doc;
}

void RemoveLinkedLibrary(Document* doc) {
    Project& p = gProject;
    if (!p.open || !doc) return;
    Job* job = doc->job ? doc->job : p.currentJob;
    if (job) {
        std::string section = FilesSection(job->name);
        int32_t index = p.file.FindLine(section, doc->displayName + ",,extlinked");
        if (index >= 0) p.file.DeleteLine(section, static_cast<uint32_t>(index));
    }
    RemoveDocument(doc);
}

void RemoveJobRecord(Job* job) {
    Project& p = gProject;
    for (auto& doc : Documents().items)
        if (doc->job == job) doc->job = nullptr;
    if (p.currentJob == job) p.currentJob = nullptr;
    p.jobs.erase(std::remove_if(p.jobs.begin(), p.jobs.end(),
                                [job](const std::unique_ptr<Job>& j) { return j.get() == job; }),
                 p.jobs.end());
}

void ConsolidateWindowsHeader() {
    Project& p = gProject;
    if (!p.open) return;
    // The header and the project file are named relative to the project folder.
    SetCurrentDirectoryTo(DiskPath(p.folder));
    ProjectHooks& h = Hooks();
    Call(h.saveAllDocuments);
    std::string header;
    if (!p.file.ReadString(kHprSettings, "sifter header", header)) {
        Append("\r\nNo scan header selected\r\nRight-click on a header created specifically for "
               "sifter\r\n from the Project Panel and select 'Dedicate to sifter'\r\n");
        return;
    }
    // The header reaches sifter's command line as it is written.
    if (!EntryFault(ProjectFile{header, {}, {}}).empty()) {
        Append("\r\nHeader File dedicated to sifter :" + Printable(header) +
               " holds a double quote or a control character.\r\n"
               "Dedicate a new header file from Project Panel.\r\n");
        return;
    }
    if (!FileExists(DiskPath(header))) {
        Append("\r\nHeader File dedicated to sifter :" + header +
               " no longer exists.\r\nIt may have been deleted or moved to another location.\r\n"
               "Dedicate a new header file from Project Panel.\r\n");
        return;
    }
    std::string command = "sifter " + p.fileName + " -w" + Process().home +
                          "\\hlainc\\w32\\win32.hhf -o" + header;
    Call(h.launchAction,
         LaunchRequest{.mode = LaunchMode::RunCommand, .commandLine = command, .captured = true});
    for (auto& doc : Documents().items)
        if (EqualsIgnoreCase(doc->fullPath, header)) Call(h.reloadDocument, *doc);
}

} // namespace tesk
