/*
 * Composes the text that carries a source through the tools: HlaCompileCommand for the compiler,
 * AssembleCommand when fasm makes the object, then a response file text and the LinkCommand that
 * points to it. Small helpers for quoting, trimming and cutting extensions serve these composers.
 * No state is kept, so calls can come in any order, but names must agree between steps:
 * HlaCompileCommand and ObjectFileName need the same unitsFolder value, or the object is looked
 * for where it was not put.
 */
#include "build/tool_commands.h"

#include "store/settings.h"

namespace tesk {

namespace {
constexpr std::string_view kCrLf = "\r\n";

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// hlatmp names a folder; a trailing backslash in the variable must not double the separator.
std::string InFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() == '\\') path.pop_back();
    path += '\\';
    path += name;
    return path;
}
} // namespace

// Nothing inside is escaped, so the text must not hold a double quote itself; Windows file names
// cannot.
std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

std::string WithoutExtension(std::string_view name) {
    size_t dot = name.rfind('.');
    size_t slash = name.find_last_of("\\/");
    // A dot before the last separator belongs to a folder: src.v2\main is returned whole, while
    // a.b.hla loses only .hla.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string(name);
    return std::string(name.substr(0, dot));
}

std::string TrimTrailingWhite(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && IsWhite(text[end - 1])) --end;
    return std::string(text.substr(0, end));
}

// Only the space character separates tokens here; a tab stays part of the token, unlike in
// TrimTrailingWhite. Text of spaces alone gives an empty token.
std::string FirstToken(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) return std::string();
    char first = text[i];
    if (first == '"' || first == '\'') {
        size_t close = text.find(first, i + 1);
        if (close == std::string_view::npos) return std::string(text.substr(i + 1));
        // For "my app.exe" /x the quotes are at 0 and 11, so 10 characters from 1 on are taken: my
        // app.exe, with its blank.
        return std::string(text.substr(i + 1, close - i - 1));
    }
    size_t blank = text.find(' ', i);
    // Without a further blank, npos goes in as the length and substr runs to the end; otherwise
    // the length is counted from i, not from the start of the text.
    return std::string(text.substr(i, blank == std::string_view::npos ? blank : blank - i));
}

std::string ResponseFileName(std::string_view name) {
    // An empty name holds no blank and returns before front() is evaluated, which would be
    // undefined on it. A name that already starts with a quote is not quoted twice.
    if (name.find(' ') == std::string_view::npos || name.front() == '"') return std::string(name);
    return Quoted(name);
}

std::string_view HlaLevelSwitch(int32_t level) {
    switch (level) {
    case 1: return "-level=medium";
    case 2: return "-level=low";
    case 3: return "-level=machine";
    default: return "-level=high";
    }
}

std::string ObjectFileName(std::string_view name, bool unitsFolder) {
    std::string out = unitsFolder ? "units\\" : "";
    out += WithoutExtension(name);
    out += ".obj";
    return out;
}

std::string ResourceFileName(std::string_view name, bool unitsFolder) {
    std::string out = unitsFolder ? "units\\" : "";
    out += WithoutExtension(name);
    out += ".res";
    return out;
}

std::string HlaCompileCommand(const HlaCompileSettings& s, std::string_view path) {
    std::string cmd = "hlaparse -@ ";
    cmd += HlaLevelSwitch(s.hlaLevel);
    cmd += ' ';
    // With -sf the compiler leaves assembler source, and AssembleCommand is needed to get an
    // object; with -ccoff it produces the object itself.
    cmd += (s.options & kOptUseExternalFasm) ? "-sf " : "-ccoff ";
    if (s.options & kOptUseDebugLib) cmd += "-ddebug ";
    if (s.options & kOptVerboseOutput) cmd += "-v ";
    if (s.unitsFolder) {
        cmd += "-obj:units ";
    } else {
        std::string_view dir = s.workingDirectory;
        // A backslash right before the closing quote would be read as an escaped quote under the
        // usual Windows argument rules, and the path after it would run into this switch.
        if (!dir.empty() && dir.back() == '\\') dir.remove_suffix(1);
        cmd += "-obj:";
        cmd += Quoted(dir);
        cmd += ' ';
    }
    cmd += Quoted(path);
    return cmd;
}

std::string ExternalAsmFile(std::string_view hlaTmp, std::string_view name) {
    return InFolder(hlaTmp, WithoutExtension(name) + ".asm");
}

std::string AssembleCommand(std::string_view source, std::string_view target) {
    return "fasm " + Quoted(source) + " " + Quoted(target);
}

std::string ResourceCommand(std::string_view resourceName, std::string_view path) {
    // No blank may come between -Fo and the quoted name, since they form one argument.
    return "porc -x -Fo" + Quoted(resourceName) + " " + Quoted(path);
}

std::string JobResponseText(const JobLinkInput& in) {
    // Trimming first means the section ends in exactly one CR LF, however many line breaks were
    // stored. An empty section still leaves one empty line.
    std::string text = TrimTrailingWhite(in.linkSection);
    text += kCrLf;
    switch (in.kind) {
    case JobKind::Program:
    case JobKind::Modular:
        text += in.console ? "-subsystem:console\r\n" : "-subsystem:windows\r\n";
        text += "-nologo\r\n";
        if (in.options & kOptUseDebugLib) text += "debug.lib\r\n";
        break;
    case JobKind::Dll:
        // Without a def the line is left out altogether; kDllWithoutDefWarning is the text for
        // that case.
        if (in.def) text += "-def:" + ResponseFileName(*in.def) + "\r\n";
        break;
    default: break; // a library has no switches of its own
    }
    text += "-out:" + ResponseFileName(in.output) + "\r\n";
    // The list's lines already end in CR LF, so the one added next makes an empty closing line.
    text += in.objectList;
    text += kCrLf;
    return text;
}

std::string DefaultResponseText(std::string_view defaultLink, uint32_t options,
                                std::string_view documentName, std::string_view objectList,
                                std::string_view defaultLibs) {
    std::string text = TrimTrailingWhite(defaultLink);
    text += kCrLf;
    // The option bit decides here because there is no job to ask for its console flag; with the
    // bit clear the program is a console one.
    text += (options & kOptLinkAsPeGui) ? "-subsystem:windows\r\n" : "-subsystem:console\r\n";
    text += "-nologo\r\n";
    // The extension goes before the quoting, so my prog.hla gives -out:"my prog.exe" and main.hla
    // gives -out:main.exe.
    text += "-out:" + ResponseFileName(WithoutExtension(documentName) + ".exe") + "\r\n";
    text += objectList;
    text += kCrLf;
    text += defaultLibs;
    text += kCrLf;
    return text;
}

// The extension is appended, not replaced: document main.hla gets main.hla.link, which stays apart
// from main.link of a job called main.
std::string ResponseFilePath(std::string_view hlaTmp, std::string_view baseName) {
    return InFolder(hlaTmp, std::string(baseName) + ".link");
}

std::string LinkCommand(bool library, std::string_view responseFile) {
    return (library ? "polib @" : "polink @") + Quoted(responseFile);
}

std::string DefaultOutputName(JobKind kind, std::string_view jobName) {
    std::string name(jobName);
    switch (kind) {
    case JobKind::Library: return name + ".lib";
    case JobKind::Dll: return name + ".dll";
    default: return name + ".exe";
    }
}

std::string MissingOutputWarning(std::string_view jobName, std::string_view used) {
    return "Warning: job " + std::string(jobName) + " has no output file, making " +
           std::string(used) + "\r\n";
}

std::string TempScriptName(std::string_view scriptPath) {
    size_t slash = scriptPath.find_last_of("\\/");
    return "temp_" + std::string(slash == std::string_view::npos ? scriptPath
                                                                 : scriptPath.substr(slash + 1));
}

std::string TrellCommand(std::string_view scriptName) { return "trell " + Quoted(scriptName); }

bool IsPlainFileName(std::string_view name) {
    // The dot names are compared whole, so a..b passes, while ..\x fails through its separator.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("\\/:") == std::string_view::npos;
}

std::string BuildSummary(uint32_t launched, uint32_t errors) {
    return "Build done\r\nProcesses launched : " + std::to_string(launched) +
           "\r\nErrors Returned :" + std::to_string(errors) + "\r\n";
}

} // namespace tesk
