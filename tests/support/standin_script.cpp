#include "tests/support/standin_script.h"

#include "platform/file_system.h"

namespace tesk::test {

namespace {
// Cuts the first line off text and returns it without its line end: "a\r\nb" gives "a" and leaves
// "b". A last line without a newline takes the rest, so text ends up empty and the caller's loop
// stops.
std::string_view NextLine(std::string_view& text) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

void Restore(const char* name, const std::optional<std::string>& old) {
    // The stand-in reads an empty variable as not set.
    SetEnvironmentValue(name, old.value_or(std::string()));
}

// Tells a variable that is not set from one that has a value, so the session can remember which it
// was.
std::optional<std::string> Current(const char* name) {
    if (!IsEnvironmentSet(name)) return std::nullopt;
    return GetEnvironmentValue(name);
}
} // namespace

// Only the match is escaped here; the lines were escaped, where needed, as they were added. Tool
// "fasm" with match "x" and Exit(1) gives "[fasm ? x]" and then "exit=1".
std::string StandinRule::Text() const {
    std::string text = "[" + tool_;
    if (!match_.empty()) text += " ? " + StandinEscape(match_);
    text += "]\r\n";
    for (const std::string& line : lines_) text += line + "\r\n";
    return text;
}

// Rules are written in the order they were added, which decides which one a run follows.
std::string StandinScript::Text() const {
    std::string text;
    for (const StandinRule& rule : rules_) text += rule.Text();
    return text;
}

std::optional<std::string> StandinRun::Env(const std::string& name) const {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> StandinRun::FileText(const std::string& name) const {
    for (const auto& [fileName, text] : files)
        if (fileName == name) return text;
    return std::nullopt;
}

std::vector<StandinRun> ParseStandinLog(std::string_view logText) {
    std::vector<StandinRun> runs;
    while (!logText.empty()) {
        std::string_view line = NextLine(logText);
        if (line == "[run]") {
            runs.emplace_back();
            continue;
        }
        // The split is at the first '=', so a value may contain more of them: "cmdline=a=b" has
        // the value "a=b". Lines before the first "[run]" and lines without '=' are skipped.
        size_t eq = line.find('=');
        if (runs.empty() || eq == std::string_view::npos) continue;
        std::string_view key = line.substr(0, eq);
        std::string value = StandinUnescape(line.substr(eq + 1));
        StandinRun& run = runs.back();
        if (key == "tool") run.tool = value;
        else if (key == "exe") run.program = value;
        else if (key == "cmdline") run.commandLine = value;
        else if (key == "cwd") run.workingDirectory = value;
        else if (key.substr(0, 4) == "env.") run.env[std::string(key.substr(4))] = value;
        else if (key == "file") run.files.emplace_back(value, std::string());
        else if (key == "text" && !run.files.empty()) run.files.back().second = value;
    }
    return runs;
}

// The old values are read in the initialiser list, before the body overwrites the variables.
StandinSession::StandinSession()
    : folder_(dir_.Path()), scriptPath_(dir_.File("standin.script")),
      logPath_(dir_.File("standin.log")), oldScript_(Current(kStandinScriptVar)),
      oldLog_(Current(kStandinLogVar)) {
    WriteFile(scriptPath_, "");
    SetEnvironmentValue(kStandinScriptVar, scriptPath_);
    SetEnvironmentValue(kStandinLogVar, logPath_);
}

StandinSession::StandinSession(const StandinScript& script) : StandinSession() {
    SetScript(script);
}

StandinSession::~StandinSession() {
    Restore(kStandinScriptVar, oldScript_);
    Restore(kStandinLogVar, oldLog_);
}

void StandinSession::SetScript(const StandinScript& script) { WriteFile(scriptPath_, script.Text()); }

std::vector<StandinRun> StandinSession::Runs() const { return ParseStandinLog(ReadFile(logPath_)); }

void StandinSession::ClearLog() { DeleteFileAt(logPath_); }

std::string StandinSession::ToolFolder() { return JoinPath(TestProgramFolder(), "toolchain"); }

std::string StandinSession::Tool(const std::string& name) {
    return JoinPath(ToolFolder(), name + ".exe");
}

} // namespace tesk::test
