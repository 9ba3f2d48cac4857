#pragma once
// The text of every build step: tool command lines, linker response files and the lines the
// build writes around them. Everything here is composed from values alone (no files, no
// processes), so each byte can be checked without running a tool.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "project/file_types.h"

namespace tesk {

// Written after each job and each single-file build (then CR LF).
inline constexpr char kSeparatorLine[] =
    "------------------------------------------------------------------------";
static_assert(sizeof kSeparatorLine - 1 == 72);

// "text" with one double quote before and one after.
std::string Quoted(std::string_view text);

// Everything from the last "." of the file-name part on removed; a name without "." is kept.
std::string WithoutExtension(std::string_view name);

// The text without trailing blanks, tabs, CRs and LFs.
std::string TrimTrailingWhite(std::string_view text);

// The first token of an "output" value: leading blanks skipped; a token starting with a double
// or single quote runs to the matching quote (both dropped; to the end without one), any other
// ends at the next blank.
std::string FirstToken(std::string_view text);

// A file name as a response-file line: quoted when it holds a blank, since the linker splits
// its response lines at blanks like a command line.
std::string ResponseFileName(std::string_view name);

// "-level=high", "-level=medium", "-level=low", "-level=machine" for "HLA Level" 0 to 3. Those
// are the only valid levels; anything else (a hand-edited settings file) compiles at the
// default level, high.
std::string_view HlaLevelSwitch(int32_t level);

// The object file of an entry: "units\" when the entry belongs to a job and the project's
// "useunits" is "true", the name without extension, ".obj". A resource script's is the same
// with ".res".
std::string ObjectFileName(std::string_view name, bool unitsFolder);
std::string ResourceFileName(std::string_view name, bool unitsFolder);

struct HlaCompileSettings {
    int32_t hlaLevel = 0;
    uint32_t options = 0;         // the option word in force (kOpt* bits)
    bool unitsFolder = false;     // an entry of a job, with "useunits" on
    std::string workingDirectory; // where the object goes otherwise
};

// hlaparse -@ -level=... -sf|-ccoff [-ddebug] [-v] -obj:... "path"
std::string HlaCompileCommand(const HlaCompileSettings& settings, std::string_view path);
// The assembler source the compiler leaves in hlatmp for the external assembler.
std::string ExternalAsmFile(std::string_view hlaTmp, std::string_view name);
// fasm "asmFile" "objectName"
std::string AssembleCommand(std::string_view source, std::string_view target);
// porc -x -Fo"resourceName" "path"
std::string ResourceCommand(std::string_view resourceName, std::string_view path);

// The linker response file of a program, modular, DLL or library job.
struct JobLinkInput {
    JobKind kind = JobKind::Program;
    bool console = false;
    uint32_t options = 0;              // "Use Debug Lib"
    std::string linkSection;           // the job's ".link" section as stored
    std::optional<std::string> def;    // a DLL's "def" key
    std::string output;                // "output", expanded and cut to its first token
    std::string objectList;            // one name per line, each line ending CR LF
};
std::string JobResponseText(const JobLinkInput& input);
// The Output warning of a DLL job without a "def" key.
inline constexpr char kDllWithoutDefWarning[] =
    "Warning: no definition specified for dll, add a def from Project Manager\r\n";

// The response file of a single source file linked without a job.
std::string DefaultResponseText(std::string_view defaultLink, uint32_t options,
                                std::string_view documentName, std::string_view objectList,
                                std::string_view defaultLibs);

// hlatmp + "\" + baseName + ".link" (a job's name, or a document's name with its extension).
std::string ResponseFilePath(std::string_view hlaTmp, std::string_view baseName);
// polink @"file" or, for a library, polib @"file".
std::string LinkCommand(bool library, std::string_view responseFile);

// What a job without an "output" key makes: its name + ".exe", ".lib" or ".dll".
std::string DefaultOutputName(JobKind kind, std::string_view jobName);
std::string MissingOutputWarning(std::string_view jobName, std::string_view used);

// The expanded make script is saved as "temp_" + the script's file name (after its last "\"
// or "/").
std::string TempScriptName(std::string_view scriptPath);
std::string TrellCommand(std::string_view scriptName);

// A name that stays in the folder it is put in: not empty, no folder separator, no drive or
// stream colon, not "." or "..".
bool IsPlainFileName(std::string_view name);

// The closing text of a whole-project build.
std::string BuildSummary(uint32_t launched, uint32_t errors);

} // namespace tesk
