#pragma once
// The scripted stand-in tool chain (tests/tools/standin.cpp) from a test's side: compose the
// script it follows, point it at the script and a log for the length of a test, and read back
// what every run received. The text formats are described at the top of standin.cpp; the
// inline pieces here are shared with the stand-in itself.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

namespace tesk::test {

inline constexpr char kStandinScriptVar[] = "TESK_STANDIN_SCRIPT";
inline constexpr char kStandinLogVar[] = "TESK_STANDIN_LOG";

// The names the stand-in is installed under (each plus ".exe") in the tool-chain folder.
inline constexpr const char* kStandinTools[] = {
    "hlaparse", "fasm",  "polink", "polib",  "porc",   "trell",    "sifter",
    "resed",    "orrin", "morwen", "pimber", "runel",  "debugger", "userprog"};

// The tool-chain environment every run logs (a variable that is not set is left out).
inline constexpr const char* kStandinLoggedVars[] = {"hlainc", "lib",     "hlalib",
                                                     "hlatmp", "include", "PATH"};

// Values in scripts and logs are one line each: "\\", "\r", "\n", "\t" and "\xHH" escapes.
inline std::string StandinEscape(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\x";
                out += digits[c >> 4];
                out += digits[c & 15];
            } else {
                out += ch;
            }
        }
    }
    return out;
}

inline std::string StandinUnescape(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char e = text[++i];
        if (e == 'r') out += '\r';
        else if (e == 'n') out += '\n';
        else if (e == 't') out += '\t';
        else if (e == 'x' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
                 hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else out += e; // "\\" and anything unknown: the character itself
    }
    return out;
}

// The bytes "stdout-bytes=N" writes, from byte offset on: numbered 64-byte lines
// ("0000000000 ABC...XYZ\r\n"), so a test sees at once what was lost, doubled or reordered.
inline constexpr std::size_t kStandinPatternLine = 64;
inline void StandinPattern(std::string& out, uint64_t offset, std::size_t count) {
    static const char filler[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXY";
    static_assert(sizeof filler - 1 + 10 + 1 + 2 == kStandinPatternLine);
    char line[kStandinPatternLine];
    while (count > 0) {
        uint64_t number = offset / kStandinPatternLine;
        std::size_t column = static_cast<std::size_t>(offset % kStandinPatternLine);
        uint64_t n = number;
        for (int d = 9; d >= 0; --d, n /= 10) line[d] = static_cast<char>('0' + n % 10);
        line[10] = ' ';
        for (std::size_t k = 0; k + 1 < sizeof filler; ++k) line[11 + k] = filler[k];
        line[kStandinPatternLine - 2] = '\r';
        line[kStandinPatternLine - 1] = '\n';
        std::size_t take = kStandinPatternLine - column;
        if (take > count) take = count;
        out.append(line + column, take);
        offset += take;
        count -= take;
    }
}
inline std::string StandinPattern(std::size_t count) {
    std::string out;
    out.reserve(count);
    StandinPattern(out, 0, count);
    return out;
}

// One rule of a script: which runs it applies to, and what such a run does, in order.
class StandinRule {
public:
    StandinRule(std::string tool, std::string match) : tool_(std::move(tool)), match_(std::move(match)) {}

    StandinRule& Stdout(std::string_view text) { return Add("stdout", StandinEscape(text)); }
    StandinRule& Stderr(std::string_view text) { return Add("stderr", StandinEscape(text)); }
    StandinRule& StdoutBytes(uint64_t n) { return Add("stdout-bytes", std::to_string(n)); }
    StandinRule& StderrBytes(uint64_t n) { return Add("stderr-bytes", std::to_string(n)); }
    StandinRule& Sleep(unsigned ms) { return Add("sleep", std::to_string(ms)); }
    StandinRule& Create(std::string_view path) { return Add("create", StandinEscape(path)); }
    StandinRule& Spawn(std::string_view commandLine) { return Add("spawn", StandinEscape(commandLine)); }
    StandinRule& EchoStdin() { return Add("stdin-echo", "1"); }
    StandinRule& Exit(uint32_t code) { return Add("exit", std::to_string(code)); }
    StandinRule& NoTargets() { return Add("targets", "none"); }

    std::string Text() const;

private:
    StandinRule& Add(const char* key, std::string value) {
        lines_.push_back(std::string(key) + "=" + value);
        return *this;
    }
    std::string tool_;
    std::string match_;
    std::vector<std::string> lines_;
};

// A whole script: the first rule that fits a run is the one it follows.
class StandinScript {
public:
    // tool: a name of kStandinTools or "*"; match: text the command line must contain.
    StandinRule& For(std::string tool, std::string match = "") {
        return rules_.emplace_back(std::move(tool), std::move(match));
    }
    std::string Text() const;

private:
    std::deque<StandinRule> rules_; // references handed out stay valid
};

// What one run of the stand-in received.
struct StandinRun {
    std::string tool;             // lower case, no ".exe"
    std::string program;          // the full path of the program file that ran
    std::string commandLine;      // exactly as the process got it
    std::string workingDirectory;
    std::map<std::string, std::string> env;                  // the logged variables that were set
    std::vector<std::pair<std::string, std::string>> files;  // "@" response files, trell's script

    std::optional<std::string> Env(const std::string& name) const;
    std::optional<std::string> FileText(const std::string& name) const;
};

std::vector<StandinRun> ParseStandinLog(std::string_view logText);

// For one test: writes the script into a fresh folder, points the stand-in at it and at a log
// there through the environment, and puts the old environment back at the end.
class StandinSession {
public:
    StandinSession();
    explicit StandinSession(const StandinScript& script);
    ~StandinSession();
    StandinSession(const StandinSession&) = delete;
    StandinSession& operator=(const StandinSession&) = delete;

    void SetScript(const StandinScript& script); // takes effect from the next run
    std::vector<StandinRun> Runs() const;
    void ClearLog();
    const std::string& Folder() const { return folder_; }
    const std::string& LogPath() const { return logPath_; }

    // The installed stand-ins: the "toolchain" folder beside the test programs.
    static std::string ToolFolder();
    static std::string Tool(const std::string& name); // its full path, with ".exe"

private:
    TempDir dir_;
    std::string folder_;
    std::string scriptPath_;
    std::string logPath_;
    std::optional<std::string> oldScript_;
    std::optional<std::string> oldLog_;
};

} // namespace tesk::test
