// The stand-in tool chain: one console program installed under every tool name the IDE runs
// (hlaparse.exe, fasm.exe, polink.exe, ... see kStandinTools), which does what the running
// test's script says and logs how it was called. tests/support/standin_script.h composes
// scripts and reads logs from a test.
//
// Environment
//   TESK_STANDIN_SCRIPT  the script file; not set (or empty): exit 0, no output, auto targets
//   TESK_STANDIN_LOG     the log file each run appends one record to; not set: no log
//
// Script: lines; "#" or ";" starts a comment line. A rule starts with a header
//   [tool]            every run of that tool (name without ".exe", any letter case; "*": any)
//   [tool ? text]     only runs whose command line contains text (case-sensitive, escaped)
// The first rule in the file that fits a run is the one the run follows; no rule: as without
// a script. Below a header, key=value lines; values are escaped: \\ \r \n \t \xHH.
// These are carried out in the order written, so stdout and stderr interleave as scripted:
//   stdout=TEXT         write TEXT to standard output (one write)
//   stderr=TEXT         write TEXT to standard error
//   stdout-bytes=N      write N bytes of the numbered-line pattern (StandinPattern)
//   stderr-bytes=N      the same to standard error
//   sleep=MS            wait MS milliseconds
//   create=PATH         create PATH (relative to the working directory), text
//                       "created by TOOL\r\n"; a file that cannot be created fails the run
//   spawn=CMDLINE       start CMDLINE with this run's handles inherited and do not wait
//   stdin-echo=1        read standard input to its end and write it to standard output
// and these once:
//   exit=N              the exit code, unsigned 32-bit decimal (default 0)
//   targets=auto|none   auto (default): when the exit code is 0, create the files the command
//                       line names as this tool's outputs:
//                         hlaparse  "-obj:FOLDER" + the source's name + ".obj" (no -obj:
//                                   the working directory); with "-sf" hlatmp\NAME.asm instead
//                         fasm      its second argument
//                         porc      the name after "-Fo"
//                         polink, polib  each "-out:NAME" line of the "@" response files
//                         trell     with NAME=VALUE arguments (filename=...): what its script
//                                   makes, through the IDE's own template interpreter; a
//                                   script that fails prints why and exits 1
//
// Log: per run a record "[run]" followed by key=value lines, values escaped as above:
//   tool=NAME  exe=THE PROGRAM FILE THAT RAN  cmdline=GetCommandLineA()  cwd=DIRECTORY
//   env.VAR=VALUE (hlainc, lib, hlalib,
//   hlatmp, include, PATH; only those that are set), then for each "@FILE" argument, and for
//   trell its script argument, file=FILE and text=ITS CONTENTS (read before anything is done,
//   since the IDE deletes response files after the run). The record is written when the run
//   starts, so a run that is killed is still logged.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "project/template_script.h"
#include "tests/support/standin_script.h"

namespace {

using tesk::test::StandinEscape;
using tesk::test::StandinUnescape;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

std::string Env(const char* name) {
    DWORD needed = GetEnvironmentVariableA(name, nullptr, 0);
    if (needed == 0) return std::string();
    std::string value(needed, '\0');
    DWORD n = GetEnvironmentVariableA(name, value.data(), needed);
    value.resize(n < needed ? n : 0);
    return value;
}

bool ReadAll(const std::string& path, std::string& out) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE |
                           FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    out.clear();
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
    CloseHandle(h);
    return true;
}

std::string ProgramFile() {
    char path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, n < sizeof path ? n : 0);
}

std::string ToolName() {
    std::string name = ProgramFile();
    size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    name = Lower(name);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
    return name;
}

std::string CurrentFolder() {
    char buffer[MAX_PATH * 4];
    DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

// Blanks separate arguments; double quotes group and are dropped. Element 0 is the program.
std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == line.size()) break;
        std::string arg;
        bool quoted = false;
        for (; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"') quoted = !quoted;
            else if (!quoted && (c == ' ' || c == '\t')) break;
            else arg += c;
        }
        args.push_back(arg);
    }
    return args;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    char last = folder.back();
    return folder + (last == '\\' || last == '/' ? "" : "\\") + name;
}

struct Rule {
    std::vector<std::pair<std::string, std::string>> actions; // in script order
    DWORD exitCode = 0;
    bool autoTargets = true;
};

bool HeaderFits(std::string_view header, const std::string& tool, const std::string& commandLine) {
    std::string name(header);
    std::string match;
    size_t q = header.find(" ? ");
    if (q != std::string_view::npos) {
        name = std::string(header.substr(0, q));
        match = StandinUnescape(header.substr(q + 3));
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    name = Lower(name);
    if (name != "*" && name != tool) return false;
    return match.empty() || commandLine.find(match) != std::string::npos;
}

Rule FindRule(const std::string& script, const std::string& tool, const std::string& commandLine) {
    Rule rule;
    bool inside = false, found = false;
    std::string_view text = script;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[' && line.back() == ']') {
            if (found) break;
            inside = HeaderFits(line.substr(1, line.size() - 2), tool, commandLine);
            found = inside;
            continue;
        }
        if (!inside) continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key(line.substr(0, eq));
        std::string value = StandinUnescape(line.substr(eq + 1));
        if (key == "exit") rule.exitCode = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10));
        else if (key == "targets") rule.autoTargets = value != "none";
        else rule.actions.emplace_back(key, value);
    }
    return rule;
}

// The files named in "@" arguments (and trell's script), read before the run does anything.
std::vector<std::pair<std::string, std::string>> ArgumentFiles(const std::string& tool,
                                                               const std::vector<std::string>& args) {
    std::vector<std::pair<std::string, std::string>> files;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string name;
        if (args[i].size() > 1 && args[i][0] == '@') name = args[i].substr(1);
        else if (tool == "trell" && !args[i].empty() && args[i][0] != '-') name = args[i];
        std::string text;
        if (!name.empty() && ReadAll(name, text)) files.emplace_back(name, text);
    }
    return files;
}

void WriteLog(const std::string& tool, const std::string& commandLine,
              const std::vector<std::pair<std::string, std::string>>& files) {
    std::string logPath = Env(tesk::test::kStandinLogVar);
    if (logPath.empty()) return;
    std::string record = "[run]\r\ntool=" + StandinEscape(tool) + "\r\nexe=" +
                         StandinEscape(ProgramFile()) + "\r\ncmdline=" +
                         StandinEscape(commandLine) + "\r\ncwd=" + StandinEscape(CurrentFolder()) +
                         "\r\n";
    for (const char* var : tesk::test::kStandinLoggedVars) {
        if (GetEnvironmentVariableA(var, nullptr, 0) == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
            continue;
        record += std::string("env.") + var + "=" + StandinEscape(Env(var)) + "\r\n";
    }
    for (const auto& [name, text] : files)
        record += "file=" + StandinEscape(name) + "\r\ntext=" + StandinEscape(text) + "\r\n";
    // Runs never overlap, but a spawned run may: one appending write per record keeps them whole.
    HANDLE h = CreateFileA(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(h, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(h);
}

// False once the reader has gone; the run then just stops writing.
bool WriteAll(DWORD which, std::string_view data) {
    HANDLE h = GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
    while (!data.empty()) {
        DWORD chunk = data.size() > (1u << 16) ? (1u << 16) : static_cast<DWORD>(data.size());
        DWORD written = 0;
        if (!WriteFile(h, data.data(), chunk, &written, nullptr) || written == 0) return false;
        data.remove_prefix(written);
    }
    return true;
}

void WritePattern(DWORD which, unsigned long long count) {
    std::string chunk;
    unsigned long long offset = 0;
    while (offset < count) {
        size_t n = count - offset > (1u << 16) ? (1u << 16) : static_cast<size_t>(count - offset);
        chunk.clear();
        tesk::test::StandinPattern(chunk, offset, n);
        if (!WriteAll(which, chunk)) return;
        offset += n;
    }
}

void EchoInput() {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE) return;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(in, buffer, sizeof buffer, &n, nullptr) && n > 0)
        if (!WriteAll(STD_OUTPUT_HANDLE, std::string_view(buffer, n))) return;
}

bool CreateTarget(const std::string& tool, const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        WriteAll(STD_ERROR_HANDLE, "standin: cannot create " + path + "\r\n");
        return false;
    }
    std::string text = "created by " + tool + "\r\n";
    DWORD written = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(h);
    return true;
}

void Spawn(const std::string& commandLine) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string line = commandLine;
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

std::vector<std::string> AutoTargets(const std::string& tool, const std::vector<std::string>& args,
                                     const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::string> targets;
    if (tool == "hlaparse") {
        std::string folder, source;
        bool externalAssembler = false;
        for (size_t i = 1; i < args.size(); ++i) {
            if (StartsWithNoCase(args[i], "-obj:")) folder = args[i].substr(5);
            else if (args[i] == "-sf") externalAssembler = true;
            else if (!args[i].empty() && args[i][0] != '-') source = args[i];
        }
        if (source.empty()) return targets;
        if (externalAssembler) targets.push_back(Join(Env("hlatmp"), BaseName(source) + ".asm"));
        else targets.push_back(Join(folder, BaseName(source) + ".obj"));
    } else if (tool == "fasm") {
        if (args.size() > 2) targets.push_back(args[2]);
    } else if (tool == "porc") {
        for (size_t i = 1; i < args.size(); ++i) {
            if (!StartsWithNoCase(args[i], "-Fo")) continue;
            if (args[i].size() > 3) targets.push_back(args[i].substr(3));
            else if (i + 1 < args.size()) targets.push_back(args[i + 1]);
        }
    } else if (tool == "polink" || tool == "polib") {
        for (const auto& file : files) {
            std::string_view text = file.second;
            while (!text.empty()) {
                size_t end = text.find('\n');
                std::string line(text.substr(0, end));
                text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
                while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
                if (StartsWithNoCase(line, "-out:") && line.size() > 5) {
                    std::vector<std::string> out = SplitCommandLine(line.substr(5));
                    if (!out.empty()) targets.push_back(out[0]);
                }
            }
        }
    }
    return targets;
}

// The project a template script makes, in the working directory.
DWORD MakeFromTemplate(const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& files) {
    std::map<std::string, std::string> defines;
    for (size_t i = 1; i < args.size(); ++i) {
        size_t eq = args[i].find('=');
        if (eq != std::string::npos && eq > 0) defines[args[i].substr(0, eq)] = args[i].substr(eq + 1);
    }
    if (defines.empty()) return 0;
    if (files.empty()) {
        WriteAll(STD_ERROR_HANDLE, "trell: no readable script\r\n");
        return 1;
    }
    const std::string& script = files.front().second;
    if (auto why = tesk::PreflightTemplate(script, defines["filename"])) {
        WriteAll(STD_ERROR_HANDLE, "trell: refused: " + *why + "\r\n");
        return 1;
    }
    std::string failed = tesk::ApplyTemplatePlan(tesk::PlanTemplate(script, defines), CurrentFolder());
    if (failed.empty()) return 0;
    WriteAll(STD_ERROR_HANDLE, "trell: " + failed + "\r\n");
    return 1;
}

} // namespace

int main() {
    std::string tool = ToolName();
    std::string commandLine = GetCommandLineA();
    std::vector<std::string> args = SplitCommandLine(commandLine);
    auto files = ArgumentFiles(tool, args);
    WriteLog(tool, commandLine, files);

    std::string script;
    std::string scriptPath = Env(tesk::test::kStandinScriptVar);
    if (!scriptPath.empty() && !ReadAll(scriptPath, script)) {
        WriteAll(STD_ERROR_HANDLE, "standin: cannot read the script " + scriptPath + "\r\n");
        ExitProcess(99);
    }
    Rule rule = FindRule(script, tool, commandLine);

    DWORD code = rule.exitCode;
    for (const auto& [key, value] : rule.actions) {
        if (key == "stdout") WriteAll(STD_OUTPUT_HANDLE, value);
        else if (key == "stderr") WriteAll(STD_ERROR_HANDLE, value);
        else if (key == "stdout-bytes") WritePattern(STD_OUTPUT_HANDLE, std::strtoull(value.c_str(), nullptr, 10));
        else if (key == "stderr-bytes") WritePattern(STD_ERROR_HANDLE, std::strtoull(value.c_str(), nullptr, 10));
        else if (key == "sleep") Sleep(static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10)));
        else if (key == "create") {
            if (!CreateTarget(tool, value) && code == 0) code = 1;
        } else if (key == "spawn") Spawn(value);
        else if (key == "stdin-echo") EchoInput();
        else {
            WriteAll(STD_ERROR_HANDLE, "standin: unknown script key " + key + "\r\n");
            if (code == 0) code = 98;
        }
    }
    if (code == 0 && rule.autoTargets && tool == "trell") code = MakeFromTemplate(args, files);
    if (code == 0 && rule.autoTargets)
        for (const std::string& target : AutoTargets(tool, args, files))
            if (!CreateTarget(tool, target)) code = 1;
    ExitProcess(code);
}
