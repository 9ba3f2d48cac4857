/*
 * Reads and writes the text of a project file through its IniStore, and judges the names that go
 * into it. The settings functions copy values between the "HPR Settings" section and a
 * WorkingOptions, and WriteNewJob lays down the lines and sections a new job starts with. The name
 * checks return an empty view for a usable name, otherwise a phrase that a caller sets after "The
 * name ". The phrases are string literals, so the views stay valid after the call. Nothing here
 * shows a message or creates a file; callers decide what to do with a fault or a result.
 */
#include "project/project_file.h"

#include "platform/file_system.h"

namespace tesk {

namespace {
// The cast matters where char is signed: a byte such as 0xE9 would otherwise be negative, fall
// below 0x20 and count as a control character.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
bool HasControl(std::string_view text) {
    for (char c : text)
        if (IsControl(c)) return true;
    return false;
}
} // namespace

int32_t ProjectVersion(const IniStore& file) {
    return file.ReadInt(kHprSettings, "Project Version");
}

std::vector<std::string> ReadListLines(const IniStore& file, std::string_view section) {
    // The index is built for this one call. The lines come back as copies, so a caller can go on
    // editing the store while it walks them.
    return SectionIndex(file).ListLines(section);
}

void ApplyProjectSettings(const IniStore& file, WorkingOptions& inForce) {
    // The tab width and backup count are bytes: a value that does not fit one is no override.
    auto byteValue = [&](const char* key, uint32_t& dest) {
        // A tab of 4 replaces the value in force; 0, -1 or 256 leaves it as it was.
        int32_t v = file.ReadInt(kHprSettings, key);
        if (v > 0 && v <= 255) dest = static_cast<uint32_t>(v);
    };
    auto hexValue = [&](const char* key, uint32_t& dest) {
        // Zero stands for "no override", so a stored 0 leaves the value in force untouched.
        uint32_t v = file.ReadHex(kHprSettings, key);
        if (v != 0) dest = v;
    };
    byteValue("tab", inForce.tabSize);
    byteValue("backups", inForce.backups);
    hexValue("options", inForce.optionFlags);
    hexValue("findscope", inForce.findScope);
    hexValue("findflags", inForce.findFlags);
}

void WriteProjectSettings(IniStore& file, const WorkingOptions& inForce) {
    file.WriteHex(kHprSettings, "options", inForce.optionFlags);
    file.WriteUnsigned(kHprSettings, "backups", inForce.backups);
    file.WriteUnsigned(kHprSettings, "tab", inForce.tabSize);
    file.WriteHex(kHprSettings, "findscope", inForce.findScope);
    file.WriteHex(kHprSettings, "findflags", inForce.findFlags);
}

// "findscope" and "findflags" are left out, so the search settings in force stay as they are when
// the new project is opened; WriteProjectSettings adds them later.
void WriteNewProjectSettings(IniStore& file, const WorkingOptions& inForce) {
    file.WriteInt(kHprSettings, "Project Version", kProjectVersion);
    file.WriteHex(kHprSettings, "options", inForce.optionFlags);
    file.WriteUnsigned(kHprSettings, "tab", inForce.tabSize);
    file.WriteUnsigned(kHprSettings, "backups", inForce.backups);
    file.WriteBool(kHprSettings, "usetemp", false);
    file.WriteBool(kHprSettings, "useunits", false);
    file.WriteBool(kHprSettings, "useback", false);
}

JobSettings ReadJobSettings(const SectionIndex& file, std::string_view job) {
    JobSettings s;
    s.console = file.ReadBool(job, "console");
    std::string type;
    // Without a "type" key the kind stays Unknown. The caller passes in the index, so one index
    // can serve the sections of many jobs.
    if (file.ReadString(job, "type", type)) s.kind = JobKindOfKeyword(type);
    return s;
}

std::string_view JobNameFault(std::string_view name) {
    std::string_view fault = PlainNameFault(name);
    // The plain faults are reported first: "a:[b" is said to hold a colon, not a bracket.
    if (fault.empty() && name.find_first_of("[]") != std::string_view::npos)
        return "holds a bracket";
    return fault;
}

// The first fault found is the one returned, so the order of the tests decides the message:
// "a/b:c" is reported for its folder separator.
std::string_view PlainNameFault(std::string_view name) {
    if (name.empty()) return "is empty";
    if (name == "." || name == "..") return "is . or ..";
    if (HasControl(name)) return "holds a line break or another control character";
    if (name.find_first_of("\\/") != std::string_view::npos) return "holds a folder separator";
    // On Windows a colon follows a drive letter or starts the name of a file stream, so such a
    // name would not be one plain file.
    if (name.find(':') != std::string_view::npos) return "holds a colon";
    if (name.find_first_of("*?\"<>|") != std::string_view::npos)
        return "holds one of * ? \" < > |, which no file name holds";
    if (IsDeviceName(name)) return "is the name of a device";
    return {};
}

std::string_view EntryFault(const ProjectFile& entry) {
    // The name is tested before the folder, and the kind field is not looked at.
    for (const std::string* field : {&entry.name, &entry.folder}) {
        if (field->find('"') != std::string::npos) return "holds a double quote";
        if (HasControl(*field)) return "holds a control character";
    }
    return {};
}

std::string Printable(std::string_view text) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        if (!IsControl(c)) {
            shown += c;
            continue;
        }
        // The high half of the byte picks the first digit and the low half the second: a line
        // feed, 0x0A, gives 0 and 10, shown as \x0A. A backslash already in the text is copied as
        // it is, so the result is for display and cannot be turned back.
        auto u = static_cast<unsigned char>(c);
        shown += "\\x";
        shown += kDigits[u >> 4];
        shown += kDigits[u & 0xF];
    }
    return shown;
}

std::string NewJobName(JobKind kind, std::string_view typed) {
    std::string name(typed);
    if (kind == JobKind::MiscJob) return name;
    // Only the last extension goes: "demo.v2.hla" becomes "demo.v2". A typed ".hla" leaves an
    // empty name, which JobNameFault then reports.
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

NewJobContent WriteNewJob(IniStore& file, JobKind kind, const std::string& name, bool held,
                          const IniStore& user, uint32_t options) {
    NewJobContent content;
    // The name goes into the list and section headers as given, so it has to be usable and not yet
    // taken before the call.
    file.InsertLine(held ? kHeldJobs : kHprJobs, IniStore::kAppend, name);

    auto writeDefaultLibs = [&] {
        content.defaultLibs = ReadListLines(user, kDefaultLibs);
        // The empty middle field is the folder: a library "x.lib" is listed as "x.lib,,extlinked".
        // The same names go back in content so that the caller can make their documents.
        for (const std::string& lib : content.defaultLibs)
            file.InsertLine(FilesSection(name), IniStore::kAppend, lib + ",,extlinked");
    };

    switch (kind) {
    case JobKind::Program:
    case JobKind::Asm:
    case JobKind::Modular: {
        writeDefaultLibs();
        content.hasConsole = true;
        // The console flag is the reverse of the "Link as PE GUI" bit: with the bit set, the job
        // starts with console off.
        content.console = (options & kOptLinkAsPeGui) == 0;
        file.WriteBool(name, "console", content.console);
        std::string link;
        user.ReadSectionText(kDefaultLink, link);
        file.WriteSectionText(LinkSection(name), link);
        // An asm job has no link section.
        if (kind == JobKind::Asm) file.DeleteSection(LinkSection(name));
        file.WriteString(name, "output", name + ".exe");
        break;
    }
    case JobKind::Library:
        file.WriteString(name, "output", name + ".lib");
        break;
    case JobKind::Dll:
        writeDefaultLibs();
        file.WriteSectionText(LinkSection(name), kDllLinkBody);
        file.WriteString(name, "output", name + ".dll");
        break;
    // These kinds get no sections or keys of their own beyond the list line above and the "type"
    // below.
    default: // target, misc
        break;
    }
    file.WriteString(name, "type", JobKindKeyword(kind));
    return content;
}

} // namespace tesk
