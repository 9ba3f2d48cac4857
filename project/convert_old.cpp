/*
 * Turns an old-format project into a current one that holds a single job. ConvertOldProject builds
 * a Converter around the old store, and its steps fill a fresh store with the settings, folders,
 * file entries and link switches. Folders has to run before JobContent, because the file entries
 * depend on the two marks it leaves. File and link lines are appended, so the order of calls sets
 * their order in the new project. Saving comes last: the old text under its "old_" name, then the
 * new text in place of the original.
 */
#include "project/convert_old.h"

#include <cstdlib>

#include "platform/append.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "project/file_types.h"
#include "project/project_file.h"
#include "store/settings.h"
#include "store/text_buffer.h"

namespace tesk {

namespace {

// Shown once, after both saves have succeeded. The "old_" name is spelled out by hand here, so it
// has to change together with copyName in ConvertOldProject.
constexpr char kConversionNotes[] =
    "\r\nConversion Notes:\r\n"
    "-Conversions are designed to help the transfer.  It may require additional tweaking\r\n"
    "-Any custom modifications done to hpr file have been ignored\r\n"
    "-Any Linker options that were changed have been reset to default\r\n"
    "-Find/Replace settings, project options/settings may have been altered\r\n"
    "-any non-unit included '.hla' files are treated as includes/headers\r\n"
    "-resource files that include other resourcs are now compiled separately\r\n"
    "   To fix this problem, remove the #include statements from your main resource file\r\n"
    "-Original hpr file saved as 'old_<projectname>.hpr'\r\n"
    "\r\nPlease review the notes and open the converted project\r\n";

// Bits of the "flags" number stored in old files, so the values cannot be renumbered. Bit 0x10 is
// not read.
enum OldFlag : uint32_t {
    kOldTemp = 0x1,
    kOldUnits = 0x2,
    kOldRes = 0x4,
    kOldBak = 0x8,
    kOldSrc = 0x20,
};

// The whole line of text that holds the first occurrence of what; empty when there is none.
std::string LineHolding(const std::string& text, std::string_view what, std::string* after) {
    std::size_t at = text.find(what);
    if (at == std::string::npos) return {};
    TextBuffer buffer(text);
    std::size_t start = buffer.LineStartOf(at);
    std::size_t end = buffer.LineEndOf(at);
    // The remainder runs from the end of the match to the end of its line: searching for "-def:"
    // in "-def:my.def" leaves "my.def". Without a match the early return leaves *after as it was.
    if (after) *after = text.substr(at + what.size(), end - at - what.size());
    return text.substr(start, end - start);
}

// One conversion in progress. ConvertOldProject fills the first three fields by position, so their
// order matters. The old store is held by reference, is only read, and must outlive this object.
struct Converter {
    const IniStore& old;
    IniStore fresh;
    std::string job;
    bool markRes = false;
    bool markSrc = false;

    void CopySettings() {
        std::string value;
        if (old.ReadString(kHprSettings, "mainfile", value))
            fresh.WriteString(kHprSettings, "mainfile", value);
        fresh.WriteInt(kHprSettings, "tab", old.ReadInt(kHprSettings, "tab"));
        fresh.WriteInt(kHprSettings, "backups", old.ReadInt(kHprSettings, "backups"));
        // Clears the kOptKeepTempFiles bit and passes the other option bits through unchanged.
        fresh.WriteHex(kHprSettings, "options",
                       old.ReadUnsigned(kHprSettings, "options") & ~uint32_t{kOptKeepTempFiles});
        fresh.WriteInt(kHprSettings, "Project Version", kProjectVersion);
    }

    // Each set bit adds a folder line, and the keyed ones also record true or false. Flags of 0x25
    // are 0x1 + 0x4 + 0x20: the folders are temp, res and src, "usetemp" is true, "useunits" and
    // "useback" are false, and both marks are set for Files.
    void Folders() {
        uint32_t flags = old.ReadUnsigned(kHprSettings, "flags");
        auto folder = [&](uint32_t bit, const char* name, const char* key) {
            bool on = (flags & bit) != 0;
            if (on) fresh.InsertLine(kHprFolders, IniStore::kAppend, name);
            if (key) fresh.WriteBool(kHprSettings, key, on);
            return on;
        };
        folder(kOldTemp, "temp", "usetemp");
        folder(kOldUnits, "units", "useunits");
        markRes = folder(kOldRes, "res", nullptr);
        folder(kOldBak, "bak", "useback");
        markSrc = folder(kOldSrc, "src", nullptr);
    }

    void FileLine(const std::string& line) {
        fresh.InsertLine(FilesSection(job), IniStore::kAppend, line);
    }

    void DefaultLibs() {
        for (const std::string& lib : ReadListLines(AppSettings().user.Store(), kDefaultLibs))
            FileLine(lib + ",,extlinked");
    }

    void Files() {
        bool entrySeen = false;
        const std::string src = markSrc ? "src" : "";
        for (const std::string& raw : ReadListLines(old, "HPR Files")) {
            // Text up to the first backslash is dropped, since the marks now decide the folder.
            // "src\main.hla,1" becomes the fields "main.hla" and "1"; with markSrc set and no
            // earlier entry, the new line is "main.hla,src,hlaprogram".
            std::size_t slash = raw.find('\\');
            std::vector<std::string> f =
                SplitFields(slash == std::string::npos ? raw : raw.substr(slash + 1));
            // SplitFields gives at least one field even for empty text, so f[0] exists. A missing
            // or non-numeric code reads as 0 and ends up as misc.
            const std::string& name = f[0];
            long code = f.size() > 1 ? std::strtol(f[1].c_str(), nullptr, 10) : 0;
            switch (code) {
            case 0: FileLine(name + "," + ",misc"); break;
            case 1:
                // The first file with code 1 becomes the job's program and its "main"; later ones
                // are kept as includes.
                if (!entrySeen) {
                    entrySeen = true;
                    FileLine(name + "," + src + ",hlaprogram");
                    fresh.WriteString(job, "main", name);
                } else {
                    FileLine(name + "," + src + ",include");
                }
                break;
            case 2:
            case 3:
            case 4: FileLine(name + "," + ",extlinked"); break;
            case 5: FileLine(name + "," + src + ",include"); break;
            case 6: FileLine(name + "," + src + ",hlaunit"); break;
            // Resources follow the sources when the res bit was clear, which can mean the project
            // folder itself.
            case 7: FileLine(name + "," + (markRes ? "res" : src) + ",resource"); break;
            default:
                Append("Warning: Unknown file:" + name + "," + " being added as type 'misc'\r\n");
                FileLine(name + "," + ",misc");
                break;
            }
        }
    }

    // Called after Files, so this is the later write to "main"; without a mainfile setting the
    // name written by Files stands. The folder is cut off, as it is in the file entries.
    void MainFromMainfile() {
        std::string mainfile;
        if (old.ReadString(kHprSettings, "mainfile", mainfile))
            fresh.WriteString(job, "main", FileNamePart(mainfile));
    }

    // A missing "ExeName" gives the output name a new job of the kind would get.
    void Output(const char* defaultExtension) {
        std::string exe;
        // For a job named "demo" and the default ".dll" the result is "demo.dll".
        if (!old.ReadString("OPAL Settings", "ExeName", exe)) exe = job + defaultExtension;
        fresh.WriteString(job, "output", exe);
    }

    void JobContent() {
        switch (old.ReadInt(kHprSettings, "Project Type")) {
        case 0:
        case 1: {
            bool console = old.ReadInt(kHprSettings, "Project Type") == 0;
            Append(console ? "Console Project -> Modular Program Job\r\n"
                           : "Windows Project -> Modular Program Job\r\n");
            fresh.WriteBool(job, "console", console);
            Output(".exe");
            fresh.WriteString(job, "type", "modular");
            std::string link;
            // The link switches come from the user's own defaults and not from the old file, which
            // is why the notes speak of linker options being reset.
            AppSettings().user.Store().ReadSectionText(kDefaultLink, link);
            fresh.WriteSectionText(LinkSection(job), link);
            DefaultLibs();
            Files();
            MainFromMainfile();
            break;
        }
        case 2:
            Append("Library Project -> Library Job\r\n");
            fresh.WriteBool(job, "console", true);
            Output(".lib");
            fresh.WriteString(job, "type", "library");
            Files();
            break;
        case 3: {
            Append("DLL Project -> DLL Job\r\n");
            fresh.WriteBool(job, "console", false);
            Output(".dll");
            fresh.WriteString(job, "type", "dll");
            FileLine("kernel32.lib,,extlinked");
            FileLine("user32.lib,,extlinked");
            Files();
            MainFromMainfile();
            const std::string link = LinkSection(job);
            fresh.InsertLine(link, IniStore::kAppend, "-base:0x40000000");
            fresh.InsertLine(link, IniStore::kAppend, "-dll");
            // An old file without the switch gets none: nothing is copied in its place.
            std::string entry = LineHolding(old.Text(), "-entry:", nullptr);
            if (!entry.empty()) fresh.InsertLine(link, IniStore::kAppend, entry);
            std::string defName;
            std::string def = LineHolding(old.Text(), "-def:", &defName);
            if (!def.empty()) {
                // The link section gets the whole line, the "def" key only what follows the
                // switch.
                fresh.InsertLine(link, IniStore::kAppend, def);
                fresh.WriteString(job, "def", defName);
            }
            break;
        }
        default:
            break;
        }
    }
};

} // namespace

bool ConvertOldProject(const IniStore& old, const std::string& folder,
                       const std::string& fileName) {
    // The copy kept from an earlier conversion (or the user's own file of that name) is never
    // replaced: it may be the only original left.
    const std::string copyName = "old_" + fileName;
    const std::string copyPath = JoinPath(folder, copyName);
    if (KindOfPath(copyPath) != PathKind::Missing) {
        Append("\r\nProject :" + fileName + " is old format, but " + copyName +
               " already exists: move it away to convert\r\n");
        return false;
    }
    Append("\r\nProject :" + fileName + " is old format\r\nPlease wait, converting format...\r\n");
    // The job takes the file name up to its last dot: "demo.hpr" gives "demo" and "a.b.hpr" gives
    // "a.b". A name without a dot is used whole. From here to the first Save the project is built
    // in memory.
    Converter c{old, IniStore(), fileName.substr(0, fileName.rfind('.'))};
    c.CopySettings();
    c.fresh.InsertLine(kHprJobs, 0, c.job);
    c.Folders();
    c.JobContent();

    // The copy of the original goes first: the converted text replaces the file only once the
    // old text is safe beside it.
    if (!old.Save(copyPath)) {
        WarningBox("Could not save " + copyPath + "\r\nThe project was not converted.");
        return false;
    }
    std::string path = JoinPath(folder, fileName);
    // The copy is already on disk at this point, so after a failure here another attempt stops at
    // the copy check until that copy is moved away.
    if (!c.fresh.Save(path)) {
        WarningBox("Could not save the converted project file " + path);
        return false;
    }
    Append(kConversionNotes);
    return true;
}

} // namespace tesk

