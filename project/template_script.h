#pragma once
// Template scripts (".trx"): the description the Create Project dialog shows, the check made
// before any script runs, and the one interpreter of the directives our exporter writes, used
// when trell.exe is not installed (and by the stand-in trell of the tests).
//
// The directives understood, one a line (leading blanks and tabs ignored, ";" starts a comment):
//   #SECTION                       run the lines of [SECTION]
//   << if NAME >> / << if ! NAME >> ... << endif >>   NAME: a macro that is set and not empty
//   << error: TEXT >>              stop with TEXT
//   << foreach: LIST >> ... << endfor >>   once per entry of the [MACROS] list, as $(%)
//   << CreateFile: NAME[, keep] >> the file NAME from the block of section [NAME]: a <text>
//                                  block with its macros expanded, or a <bin> block as bytes;
//                                  "keep" leaves a file that is already there alone
//   mkdir DIR, cd DIR, rename FROM TO
// Macros: $(filename) and the other defines of the command line, the keys of [MACROS], $(%).
// Sections are found at the start of a line, outside text and binary blocks.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tesk {

class IniStore;

// The Create Project dialog's description of a template.
std::string TemplateDescriptionText(const IniStore& script);

// What keeps a new project's name from being a folder under the projects root, as a phrase;
// empty when it is fine.
std::string_view ProjectNameFault(std::string_view name);

// What keeps a path a script names from staying inside the new project's folder ("is
// absolute", "holds a .. part"); empty when it is fine.
std::string_view ScriptPathFault(std::string_view path);

// Every [MACROS] list entry and every CreateFile, mkdir, cd and rename argument of the script,
// in any section, with the known macros put in (filename, the [MACROS] keys, $(%) as each list
// entry). The first one that could leave the project folder, as a message naming it, or that
// the script has no [BUILD] section to run; none when the script may run.
std::optional<std::string> PreflightTemplate(std::string_view script, std::string_view fileName);

// One step of a run, paths relative to the folder the run starts in ("\" separators).
struct TemplateAction {
    enum class Kind { MakeFolder, WriteFile, Rename } kind;
    std::string path;
    std::string target; // Rename
    std::string data;   // WriteFile
};

struct TemplatePlan {
    bool ok = false;
    std::string error;                  // why the run stopped, when not ok
    bool pathRefused = false;           // it stopped at a path that would leave its folder
    std::vector<TemplateAction> actions; // in order; only carried out when ok
};

// Runs the script against an empty folder in memory. Nothing touches the disk, so a script that
// fails half way leaves nothing behind; ApplyTemplatePlan then makes it real.
TemplatePlan PlanTemplate(std::string_view script, const std::map<std::string, std::string>& defines);

// Carries out the plan inside folder (which exists). Empty on success, else what failed.
std::string ApplyTemplatePlan(const TemplatePlan& plan, const std::string& folder);

} // namespace tesk
