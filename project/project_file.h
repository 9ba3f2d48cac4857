#pragma once
// The project file (.hpr): its sections and keys, the reading rules and the text written for
// new projects, jobs and files. Everything here works on the project's IniStore alone.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "project/file_types.h"
#include "project/section_index.h"
#include "store/ini_store.h"
#include "store/settings.h"

namespace tesk {

inline constexpr char kHprSettings[] = "HPR Settings";
inline constexpr char kHprJobs[] = "HPR Jobs";
inline constexpr char kHeldJobs[] = "Held Jobs";
inline constexpr char kHprFolders[] = "HPR Folders";
inline constexpr char kNotesSection[] = "Notes";
inline constexpr char kDefaultLibs[] = "default libs"; // user settings
inline constexpr char kDefaultLink[] = "default link"; // user settings

// The current layout; a lower or missing version is an old-format file.
inline constexpr int32_t kProjectVersion = 10;

inline std::string FilesSection(std::string_view job) { return std::string(job) + ".files"; }
inline std::string LinkSection(std::string_view job) { return std::string(job) + ".link"; }

int32_t ProjectVersion(const IniStore& file);

// Every line of a list section, in order (an empty line ends the list).
std::vector<std::string> ReadListLines(const IniStore& file, std::string_view section);

// The settings an open project overrides: only values that read as non-zero (and, for the
// byte-sized tab width and backup count, fit a byte) replace those in force.
void ApplyProjectSettings(const IniStore& file, WorkingOptions& inForce);
// At close: "options", "backups", "tab", "findscope", "findflags" from the values in force.
void WriteProjectSettings(IniStore& file, const WorkingOptions& inForce);
// The whole "HPR Settings" of a new project.
void WriteNewProjectSettings(IniStore& file, const WorkingOptions& inForce);

// One job as its section describes it.
struct JobSettings {
    JobKind kind = JobKind::Unknown;
    bool console = false;
};
JobSettings ReadJobSettings(const SectionIndex& file, std::string_view job);

// What keeps a name from being one plain file or folder name, as a phrase ("holds a colon");
// empty when it is fine: no folder, no stream, no device, nothing Windows refuses in a name.
std::string_view PlainNameFault(std::string_view name);
// The same for a job name, which also heads sections and stands alone on list lines, and
// names the job's files in the temp folder (job + ".link"): no brackets either.
std::string_view JobNameFault(std::string_view name);
// What makes a file entry unusable: a double quote or a control character in its name or
// folder, which no Windows file name holds and which would reach tool command lines; empty
// when it is fine.
std::string_view EntryFault(const ProjectFile& entry);
// A name or line as a message shows it: control characters as \xHH.
std::string Printable(std::string_view text);

// The job name as a new job takes it: without its extension, except for a misc job.
std::string NewJobName(JobKind kind, std::string_view typed);

// What a new job wrote besides its text: the console flag (when its kind has one) and the
// default libraries it listed, which become documents of the job.
struct NewJobContent {
    bool hasConsole = false;
    bool console = false;
    std::vector<std::string> defaultLibs;
};
// The text of a new job of one of the seven kinds: its line in "HPR Jobs" (or "Held Jobs"),
// then the kind's own keys and sections, "type" last. user is the user settings store ("default
// libs", "default link"); options the option word in force ("Link as PE GUI").
NewJobContent WriteNewJob(IniStore& file, JobKind kind, const std::string& name, bool held,
                          const IniStore& user, uint32_t options);

// The ".link" body of a new DLL job.
inline constexpr char kDllLinkBody[] = "-base:0x40000000\r\n-entry:DLLEntry\r\n-dll\r\n";

} // namespace tesk
