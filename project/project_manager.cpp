/*
 * Carries out the edits made in the Project Manager on the open project: its jobs, folders, files
 * and options. An edit may have to reach three places that must agree: the disk, the project text
 * in the IniStore, and the Job and Document records in memory. Adding, deleting, renaming or
 * moving a folder or file does the disk step first and returns on failure, before the text or
 * records change. List lines are found by the old names, so they are looked up before a record
 * takes its new one. The edits change the store's text only and do not call SaveProjectFile.
 */
#include "project/project_manager.h"

#include <algorithm>
#include <functional>

#include "platform/file_system.h"
#include "platform/message_box.h"
#include "project/disk_path.h"
#include "project/project_file.h"
#include "project/project_manager_disk.h"
#include "store/environment.h"
#include "store/process_state.h"
#include "store/text_buffer.h"

namespace tesk {

namespace {

Project& P() { return CurrentProject(); }

struct KindName {
    const char* name;
    FileType type;
};
// A name offered by FileKindsFor has to be in this table, or FileTypeOfKindName gives Unknown for
// it. Entry and unit names map to the HLA types here; KindNameOfFileType gives the ASM types the
// same two names on the way back.
constexpr KindName kKindNames[] = {
    {"Entry File", FileType::HlaProgram}, {"Unit File", FileType::HlaUnit},
    {"Include File", FileType::Include},  {"RC File", FileType::Resource},
    {"orrin File", FileType::Orrin},      {"Misc File", FileType::Misc},
    {"Definition File", FileType::Def},   {"Trell script", FileType::Trell},
    {"Binary File", FileType::Binary},
};

// The line index of text in a list section, ASCII case ignored; -1 when absent.
int32_t ListIndex(std::string_view section, std::string_view text) {
    // The index counts from 0 over the lines as read, and callers hand it straight to ReplaceLine
    // or DeleteLine. It goes stale as soon as a line is inserted or deleted above it.
    std::vector<std::string> lines = ReadListLines(P().file, section);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (EqualsIgnoreCase(lines[i], text)) return static_cast<int32_t>(i);
    return -1;
}

// The backslash has to follow the folder's text, so "src\a.hla" is in "src" but "src2\a.hla" is
// not. The folder is not inside itself: "src" gives false for "src".
bool StartsWithFolder(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path[folder.size()] == '\\' &&
           EqualsIgnoreCase(path.substr(0, folder.size()), folder);
}

// Renames the header of section in place. The header is the one the store itself finds: a
// marker line put into the section by the store shows where its body starts.
void RenameSectionHeader(const std::string& section, const std::string& renamed) {
    IniStore& file = P().file;
    if (!file.HasSection(section)) return;
    // The \x01 bytes set the marker apart from ordinary project lines, so the search below lands
    // on the inserted line.
    static constexpr char kMarker[] = "\x01section being renamed\x01";
    file.InsertLine(section, 0, kMarker);
    std::string text = file.Text();
    std::size_t marker = text.find(kMarker);
    if (marker == std::string::npos) return;
    std::size_t markerEnd = text.find('\n', marker);
    // The LF is counted in, so the whole marker line is cut out later and no blank line stays
    // behind, which would end the section's list.
    markerEnd = markerEnd == std::string::npos ? text.size() : markerEnd + 1;
    // The nearest line before the marker that starts with "[" is the header.
    std::size_t header = std::string::npos;
    // Walks back one line at a time from the marker. With "[a]" and an LF before it, the marker is
    // at 4, the LF at 3, and the search for an earlier LF fails, so the line starts at 0 and its
    // bracket is found. The test for prevBreak == 0 keeps prevBreak - 1 from wrapping round.
    for (std::size_t line = marker; line > 0;) {
        std::size_t prevBreak = line - 1; // the LF ending the line before
        std::size_t prev = prevBreak == 0 ? std::string::npos : text.rfind('\n', prevBreak - 1);
        prev = prev == std::string::npos ? 0 : prev + 1;
        if (text[prev] == '[') {
            header = prev;
            break;
        }
        line = prev;
    }
    // The marker lies after the header, so cutting it out does not shift the header's offset.
    text.erase(marker, markerEnd - marker);
    const std::string old = "[" + section + "]";
    if (header != std::string::npos && text.compare(header, old.size(), old) == 0)
        text.replace(header, old.size(), "[" + renamed + "]");
    // The text is put back even when no header was replaced, since this is what takes the marker
    // line out of the store.
    file.SetText(std::move(text));
}

// Keys that hold a project path and follow the file or folder they name.
void RepointPathKeys(const std::function<bool(std::string&)>& change) {
    // change edits the value in place and returns true only when it altered it, so keys that name
    // something else are not rewritten. The job sections are reached through the names in the job
    // records, which must match the headers at this point.
    IniStore& file = P().file;
    for (const char* key : {"mainfile", "sifter header"}) {
        std::string value;
        if (file.ReadString(kHprSettings, key, value) && change(value))
            file.WriteString(kHprSettings, key, value);
    }
    for (auto& job : P().jobs) {
        std::string value;
        if (file.ReadString(job->name, "target", value) && change(value))
            file.WriteString(job->name, "target", value);
    }
}

// The ".files" line of a document: the same name, folder and code.
int32_t EntryIndex(const Document& doc, std::string* kind = nullptr) {
    // A document without a job has no line in a ".files" section.
    if (!doc.job) return -1;
    std::vector<std::string> lines = ReadListLines(P().file, FilesSection(doc.job->name));
    std::string folder = FolderPart(doc.fullPath);
    // A file directly in the project folder has an empty folder field in its line, so a path
    // without a backslash must compare as empty.
    if (doc.fullPath.find('\\') == std::string::npos) folder.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ProjectFile e = ParseProjectFile(lines[i]);
        // The name alone is not enough, because a job can list files of the same name in different
        // folders.
        if (EqualsIgnoreCase(e.name, doc.displayName) && EqualsIgnoreCase(e.folder, folder) &&
            FileTypeOfKeyword(e.kind) == doc.fileType) {
            // The keyword goes back as the line spells it, so a caller that rebuilds the line
            // keeps it unchanged.
            if (kind) *kind = e.kind;
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

std::string FolderField(const std::string& path) {
    std::size_t cut = path.rfind('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// True means refused and already reported, so the caller just returns without a message of its
// own.
bool RefuseName(const std::string& typed) {
    std::string_view fault = ManagerNameFault(typed);
    if (fault.empty()) return false;
    WarningBox("Not a usable name :" + Printable(typed) + "\r\nThe name " + std::string(fault));
    return true;
}

bool RefuseOutside(const std::string& path) {
    if (PathInsideProject(path)) return false;
    WarningBox("Not inside the project folder :" + Printable(path) +
               "\r\nTESK changes only files and folders of the project folder.");
    return true;
}

} // namespace

// Stricter than PlainNameFault, because the names also go into comma-separated entry lines.
// PlainNameFault runs last and adds the test for device names.
std::string_view ManagerNameFault(std::string_view name) {
    if (name.empty()) return "is empty";
    if (name == "." || name == "..") return "is a dot name";
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) return "holds a control character";
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            return "holds one of \\ / : * ? \" < > |";
        // An entry line is name,folder,kind, so a comma in a name would shift the fields after it.
        if (c == ',') return "holds a comma";
    }
    // Windows drops blanks and dots at the end of a name, so the file on disk would be called
    // something other than the project says.
    if (name.back() == ' ' || name.back() == '.') return "ends with a blank or a dot";
    return PlainNameFault(name);
}

// Judges the text of the path alone, without looking at the disk. A leading separator or a colon
// would leave the project folder at once; after that each part is tested for "..".
bool PathInsideProject(std::string_view path) {
    if (path.empty() || path[0] == '\\' || path[0] == '/') return false;
    if (path.find(':') != std::string_view::npos) return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t cut = path.find_first_of("\\/", start);
        // For the last part cut is npos, which makes substr take the rest. "src\..\a.hla" fails at
        // its second part, while "a..b" passes because only a part that is exactly ".." counts.
        std::string_view part = path.substr(start, cut == std::string_view::npos ? cut : cut - start);
        if (part == "..") return false;
        if (cut == std::string_view::npos) return true;
        start = cut + 1;
    }
}

std::vector<std::string> ManagerFolders() {
    // The project's own name comes first and stands for the project folder itself.
    // FolderOfDocument returns it for files there, and ManagerMoveFile turns it back into an empty
    // folder field.
    std::vector<std::string> folders{P().OwnName()};
    for (std::string& line : ReadListLines(P().file, kHprFolders)) folders.push_back(std::move(line));
    return folders;
}

std::vector<std::string> FileKindsFor(JobKind kind) {
    switch (kind) {
    case JobKind::Program:
        return {"Entry File", "Include File", "RC File", "orrin File", "Misc File", "Binary File"};
    case JobKind::Asm: return {"Entry File", "Include File", "orrin File", "Misc File", "Binary File"};
    case JobKind::Target: return {"Trell script"};
    case JobKind::Dll:
        return {"Entry File", "Unit File", "Include File", "orrin File", "Misc File", "Definition File",
                "Binary File"};
    case JobKind::Library: return {"Unit File", "Include File", "orrin File", "Misc File", "Binary File"};
    case JobKind::MiscJob: return {"Include File", "orrin File", "Misc File", "Binary File"};
    // Modular jobs are handled here, together with jobs whose kind is not known.
    default:
        return {"Entry File", "Unit File", "Include File", "RC File", "orrin File", "Misc File",
                "Binary File"};
    }
}

FileType FileTypeOfKindName(std::string_view kindName) {
    // The match is exact, case included.
    for (const KindName& k : kKindNames)
        if (kindName == k.name) return k.type;
    return FileType::Unknown;
}

std::string KindNameOfFileType(FileType type) {
    switch (type) {
    case FileType::HlaProgram:
    case FileType::AsmProgram: return "Entry File";
    case FileType::HlaUnit:
    case FileType::AsmUnit: return "Unit File";
    case FileType::Resource: return "RC File";
    case FileType::Include: return "Include File";
    case FileType::Def: return "Definition File";
    case FileType::Orrin: return "orrin File";
    case FileType::Trell: return "Trell script";
    case FileType::Binary: return "Binary File";
    case FileType::Misc: return "Misc File";
    // Types the manager has no kind name for, such as a linked library, give an empty string.
    default: return {};
    }
}

std::string FolderOfDocument(const Document& doc) {
    std::string folder = FolderField(doc.fullPath);
    return folder.empty() ? P().OwnName() : folder;
}

const char* AddJobPrompt(JobKind kind) {
    switch (kind) {
    case JobKind::Program: return "Add Mono-source HLA program Job";
    case JobKind::Asm: return "Add Mono-source ASM program Job";
    case JobKind::Modular: return "Add Modular-source program Job";
    case JobKind::Target: return "Add a build target Job";
    case JobKind::Dll: return "Add DLL Job";
    case JobKind::Library: return "Add Library Job";
    case JobKind::MiscJob: return "Add Misc Job";
    default: return "";
    }
}

bool ManagerDeleteJob(Job* job) {
    if (!job || !ProjectIsOpen()) return false;
    IniStore& file = P().file;
    // Linked libraries are lines of the same section, so they too have to be removed before the
    // job can go.
    if (file.LineCount(FilesSection(job->name)) > 0) {
        WarningBox("Please remove all files from job first");
        return false;
    }
    const std::string name = job->name;
    file.DeleteSection(FilesSection(name));
    file.DeleteSection(LinkSection(name));
    file.DeleteSection(name);
    // The record's queued flag tells which of the two lists holds the job's line.
    const char* list = job->queued ? kHprJobs : kHeldJobs;
    int32_t index = ListIndex(list, name);
    if (index >= 0) file.DeleteLine(list, static_cast<uint32_t>(index));
    // The record goes last, because its name and queued flag are needed to find the sections and
    // the list line.
    RemoveJobRecord(job);
    return true;
}

bool ManagerRenameJob(Job* job, const std::string& typed) {
    if (!job || !ProjectIsOpen()) return false;
    // The extension is dropped before comparing, so typing "demo.exe" for a program job "demo"
    // changes nothing and returns false without a message.
    std::string name = NewJobName(job->kind, typed);
    if (name == job->name) return false;
    if (std::string_view fault = JobNameFault(name); !fault.empty()) {
        WarningBox("Not a usable job name :" + Printable(typed) + "\r\nThe name " + std::string(fault));
        return false;
    }
    // Two jobs of one name would share sections, and the reader keeps only one of them.
    IniStore& file = P().file;
    Job* other = FindJob(name);
    // When only the case of the name changes, FindJob can return the job being renamed, which is
    // no clash.
    bool taken = (other && other != job);
    // A job heads a section with its bare name, so it must not take the name of one of the
    // project's own sections.
    for (const char* own : {kHprSettings, kHprJobs, kHeldJobs, kHprFolders, kNotesSection})
        taken = taken || EqualsIgnoreCase(name, own);
    // With a change of case only, these lookups could find the job's own sections and refuse the
    // rename, so they are skipped.
    if (!EqualsIgnoreCase(name, job->name))
        taken = taken || file.HasSection(name) || file.HasSection(FilesSection(name)) ||
                file.HasSection(LinkSection(name));
    // A job named "demo.files" would share its header with the file list of job "demo". A misc job
    // keeps its extension, so such a name can get this far.
    for (auto& j : P().jobs)
        taken = taken || EqualsIgnoreCase(name, FilesSection(j->name)) ||
                EqualsIgnoreCase(name, LinkSection(j->name));
    if (taken) {
        WarningBox("A job by that name already exists :" + name);
        return false;
    }
    const std::string old = job->name;
    // RenameSectionHeader passes over a section that does not exist, so a job without a ".link"
    // section needs no special case. Only headers and the list line change; keys inside the
    // sections, such as "output", keep their values.
    RenameSectionHeader(LinkSection(old), LinkSection(name));
    RenameSectionHeader(old, name);
    RenameSectionHeader(FilesSection(old), FilesSection(name));
    const char* list = job->queued ? kHprJobs : kHeldJobs;
    int32_t index = ListIndex(list, old);
    if (index >= 0) file.ReplaceLine(list, static_cast<uint32_t>(index), name);
    job->name = name;
    return true;
}

// The line is appended to the other list, so a job that is held and then released ends up last in
// "HPR Jobs". Its place among the job records does not change.
void ManagerToggleHold(Job* job) {
    if (!job || !ProjectIsOpen()) return;
    const char* from = job->queued ? kHprJobs : kHeldJobs;
    const char* to = job->queued ? kHeldJobs : kHprJobs;
    int32_t index = ListIndex(from, job->name);
    if (index >= 0) P().file.DeleteLine(from, static_cast<uint32_t>(index));
    P().file.InsertLine(to, IniStore::kAppend, job->name);
    job->queued = !job->queued;
}

bool ManagerMoveQueuedJob(Job* job, int step) {
    if (!job || !job->queued || !ProjectIsOpen()) return false;
    // Both lines come from this copy, so the first ReplaceLine cannot spoil the text the second
    // one needs.
    std::vector<std::string> lines = ReadListLines(P().file, kHprJobs);
    int32_t index = ListIndex(kHprJobs, job->name);
    // The two lines change places and those between them stay: in a, b, c, moving a by 2 gives c,
    // b, a. A target before the first or after the last line returns false with nothing written.
    int32_t target = index + step;
    if (index < 0 || target < 0 || target >= static_cast<int32_t>(lines.size())) return false;
    P().file.ReplaceLine(kHprJobs, static_cast<uint32_t>(index), lines[static_cast<std::size_t>(target)]);
    P().file.ReplaceLine(kHprJobs, static_cast<uint32_t>(target), lines[static_cast<std::size_t>(index)]);
    return true;
}

bool ManagerAddFolder(const std::string& typed) {
    if (!ProjectIsOpen() || typed.empty()) return false;
    if (RefuseName(typed)) return false;
    // The project's own name is refused as well, because in the folder list it already means the
    // project folder itself.
    if (ListIndex(kHprFolders, typed) >= 0 || EqualsIgnoreCase(typed, P().OwnName())) {
        WarningBox("The project already has the folder " + typed);
        return false;
    }
    // The typed name is relative, so the current directory has to be the project folder before it
    // is used on disk.
    SetCurrentDirectoryTo(DiskPath(P().folder));
    if (!CreateDirectoryAt(DiskPath(typed))) {
        WarningBox("Could not create the folder " + typed);
        return false;
    }
    P().file.InsertLine(kHprFolders, IniStore::kAppend, typed);
    return true;
}

bool ManagerDeleteFolder(const std::string& folder) {
    if (!ProjectIsOpen() || RefuseOutside(folder)) return false;
    SetCurrentDirectoryTo(DiskPath(P().folder));
    // A folder already gone from disk leaves the list as well.
    if (DirectoryExists(DiskPath(folder)) && !RemoveEmptyFolder(DiskPath(folder))) {
        WarningBox("Unable to delete forlder\r\nFirst remove all contents/files that use this folder");
        return false;
    }
    // The line goes only once the folder is off the disk, so a refused removal leaves the project
    // text as it was.
    int32_t index = ListIndex(kHprFolders, folder);
    if (index >= 0) P().file.DeleteLine(kHprFolders, static_cast<uint32_t>(index));
    return true;
}

bool ManagerRenameFolder(const std::string& old, const std::string& typed) {
    if (!ProjectIsOpen() || typed == old || typed.empty()) return false;
    if (RefuseName(typed) || RefuseOutside(old)) return false;
    // The folder keeps its place: the typed name replaces its last part.
    std::string parent = FolderField(old);
    std::string renamed = parent.empty() ? typed : parent + "\\" + typed;
    // A rename that changes only the case would find the folder's own line in the list, so it is
    // let through.
    if (!EqualsIgnoreCase(renamed, old) && ListIndex(kHprFolders, renamed) >= 0) {
        WarningBox("The project already has the folder " + renamed);
        return false;
    }
    SetCurrentDirectoryTo(DiskPath(P().folder));
    if (!RenameWithoutReplacing(DiskPath(old), DiskPath(renamed))) {
        WarningBox("Unable to rename " + old + " to " + renamed);
        return false;
    }
    auto follow = [&](std::string& path) {
        if (EqualsIgnoreCase(path, old)) {
            path = renamed;
            return true;
        }
        if (!StartsWithFolder(path, old)) return false;
        path = renamed + path.substr(old.size());
        return true;
    };
    IniStore& file = P().file;
    std::vector<std::string> folders = ReadListLines(file, kHprFolders);
    // Folders nested in the renamed one have lines of their own, and follow changes those too.
    for (std::size_t i = 0; i < folders.size(); ++i)
        if (follow(folders[i])) file.ReplaceLine(kHprFolders, static_cast<uint32_t>(i), folders[i]);
    for (auto& job : P().jobs) {
        const std::string section = FilesSection(job->name);
        std::vector<std::string> lines = ReadListLines(file, section);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ProjectFile e = ParseProjectFile(lines[i]);
            // The type is tested first, so a linked library keeps its folder even when the text
            // matches the renamed one.
            if (FileTypeOfKeyword(e.kind) == FileType::ExtLinked || !follow(e.folder)) continue;
            file.ReplaceLine(section, static_cast<uint32_t>(i), e.Line());
        }
    }
    // The extra test limits the change to values below the folder; a value equal to the folder's
    // own name stays as it is.
    RepointPathKeys([&](std::string& v) { return StartsWithFolder(v, old) && follow(v); });
    // The records take the new path under the same rule as their lines, or EntryIndex would no
    // longer find them. Documents without a job keep their path.
    for (auto& doc : Documents().items)
        if (doc->job && doc->fileType != FileType::ExtLinked && StartsWithFolder(doc->fullPath, old))
            follow(doc->fullPath);
    return true;
}

bool ManagerRenameFile(Document* doc, const std::string& typed) {
    if (!doc || !doc->job || !ProjectIsOpen() || typed == doc->displayName) return false;
    if (RefuseName(typed) || RefuseOutside(doc->fullPath)) return false;
    const std::string old = doc->fullPath;
    const std::string folder = FolderField(old);
    const std::string renamed = folder.empty() ? typed : folder + "\\" + typed;
    std::string kind;
    // EntryIndex compares the record's present name and path, so it has to run before they change
    // below. It also fetches the kind keyword for the rebuilt line.
    int32_t index = EntryIndex(*doc, &kind);
    SetCurrentDirectoryTo(DiskPath(P().folder));
    if (!RenameWithoutReplacing(DiskPath(old), DiskPath(renamed))) {
        WarningBox("Unable to rename " + old + " to " + renamed);
        return false;
    }
    IniStore& file = P().file;
    const std::string& job = doc->job->name;
    // "main" and "def" hold bare names, "target" a path.
    for (const char* key : {"main", "def"}) {
        std::string value;
        // The comparison needs the old display name, so the record is updated only after these
        // keys.
        if (file.ReadString(job, key, value) && EqualsIgnoreCase(value, doc->displayName))
            file.WriteString(job, key, typed);
    }
    RepointPathKeys([&](std::string& v) {
        // Only a value naming this very file follows it; one that names another file in the same
        // folder stays.
        if (!EqualsIgnoreCase(v, old)) return false;
        v = renamed;
        return true;
    });
    // Without a line in the section, the file on disk and the record still take the new name.
    // Otherwise "a.hla" in "src", renamed "b.hla", gets the line "b.hla,src," and its old kind
    // keyword.
    if (index >= 0)
        file.ReplaceLine(FilesSection(job), static_cast<uint32_t>(index), typed + "," + folder + "," + kind);
    doc->displayName = typed;
    doc->fullPath = renamed;
    return true;
}

bool ManagerMoveFile(Document* doc, const std::string& folderName) {
    if (!doc || !doc->job || !ProjectIsOpen()) return false;
    // The project's own name stands for the project folder, which an entry line writes as an empty
    // field.
    const std::string field = folderName == P().OwnName() ? std::string() : folderName;
    const std::string old = doc->fullPath;
    if (field == FolderField(old)) return false;
    // An empty field means the project folder itself, but PathInsideProject refuses an empty path,
    // so the field is tested only when it holds something.
    if (RefuseOutside(old) || (!field.empty() && RefuseOutside(field))) return false;
    const std::string moved = field.empty() ? doc->displayName : field + "\\" + doc->displayName;
    std::string kind;
    int32_t index = EntryIndex(*doc, &kind);
    SetCurrentDirectoryTo(DiskPath(P().folder));
    if (!RenameWithoutReplacing(DiskPath(old), DiskPath(moved))) {
        WarningBox("Unable to move " + old + " to " + moved);
        return false;
    }
    // "main" and "def" need no change, because the file keeps its bare name when it moves.
    RepointPathKeys([&](std::string& v) {
        if (!EqualsIgnoreCase(v, old)) return false;
        v = moved;
        return true;
    });
    if (index >= 0)
        P().file.ReplaceLine(FilesSection(doc->job->name), static_cast<uint32_t>(index),
                             doc->displayName + "," + field + "," + kind);
    doc->fullPath = moved;
    return true;
}

void ManagerSetLinkAsGui(Job* job, bool gui) {
    if (!job || !ProjectIsOpen()) return;
    // The file stores the console flag, the reverse of gui; the record and the key are set
    // together so that they agree.
    job->console = !gui;
    P().file.WriteBool(job->name, "console", !gui);
}

void ManagerSetOutput(Job* job, const std::string& text) {
    if (!job || !ProjectIsOpen()) return;
    P().file.WriteString(job->name, "output", text);
}

void ManagerSetFolderOption(const char* key, const char* folder, bool on) {
    if (!ProjectIsOpen()) return;
    P().file.WriteBool(kHprSettings, key, on);
    // The folder is made and listed only when the option is turned on and no such line exists yet.
    // Turning the option off leaves both the folder and its line.
    if (on && ListIndex(kHprFolders, folder) < 0) {
        SetCurrentDirectoryTo(DiskPath(P().folder));
        CreateDirectoryAt(DiskPath(folder));
        P().file.InsertLine(kHprFolders, IniStore::kAppend, folder);
    }
    // Of the options set here, only this one also changes where HLA puts its temporary files. The
    // path is built from the absolute project folder, so it does not depend on the current
    // directory.
    if (std::string_view(key) == "usetemp") {
        if (on)
            SetHlaTemp(JoinPath(P().folder, "temp"));
        else
            ResetHlaTemp();
    }
}

void ManagerSetOptionBit(uint32_t bit, bool on) {
    // Changes only the options in force; the project file gets them when WriteProjectSettings
    // runs. With flags 5, turning bit 2 on gives 7 and turning bit 4 off gives 1, and the other
    // bits keep their state.
    uint32_t& flags = AppSettings().working.optionFlags;
    flags = on ? (flags | bit) : (flags & ~bit);
}

} // namespace tesk
