/*
 * Converts user settings text into launch instructions and back. A settings line is split into
 * fields, and the command field, once expanded, is trimmed and classified by its first character
 * as a document, a hex view or something to run. For a command to run, the folder and extension
 * decide whether an associated program is needed, and then the path is cut for the look-up and a
 * quoted command line is built. The functions share no state and return new strings.
 */
#include "store/user_menu_fields.h"

#include "store/text_buffer.h"

namespace tesk {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
} // namespace

std::vector<std::string> SplitUserMenuLine(std::string_view line) {
    std::vector<std::string> fields;
    size_t i = 0;
    const size_t n = line.size();
    while (true) {
        while (i < n && line[i] == ',') ++i;
        if (i >= n) break;
        size_t j = i;
        while (j < n && IsBlank(line[j])) ++j;
        // The leading blanks skipped by j are dropped only before a quote. An unquoted field is
        // still copied from i, so " a,b" keeps its blank.
        std::string field;
        if (j < n && (line[j] == '"' || line[j] == '\'')) {
            const char quote = line[j];
            size_t close = line.find(quote, j + 1);
            if (close == std::string_view::npos) {
                // Without a matching quote the rest of the line is one field, commas included, and
                // nothing is left to scan.
                fields.emplace_back(line.substr(j + 1));
                break;
            }
            field.assign(line.substr(j + 1, close - j - 1));
            i = close + 1;
        }
        // After a quoted part i stands behind the closing quote, so the search ignores commas
        // inside it: "a,b"c,d gives the fields a,bc and d.
        size_t end = line.find(',', i);
        if (end == std::string_view::npos) end = n;
        field.append(line.substr(i, end - i));
        fields.push_back(std::move(field));
        i = end;
    }
    return fields;
}

namespace {
std::string FieldForLine(std::string_view field) {
    // A field of blanks alone is not plain, because it would show no first character to test; it
    // gets quotes like an empty one.
    const bool plain = !field.empty() && field.find(',') == std::string_view::npos &&
                       field.find_first_not_of(" \t") != std::string_view::npos &&
                       field[field.find_first_not_of(" \t")] != '"' &&
                       field[field.find_first_not_of(" \t")] != '\'';
    if (plain) return std::string(field);
    const char quote = field.find('"') == std::string_view::npos ? '"' : '\'';
    std::string out(1, quote);
    out += field;
    out += quote;
    return out;
}
} // namespace

std::string JoinUserMenuLine(std::string_view text, std::string_view command) {
    return FieldForLine(text) + "," + FieldForLine(command);
}

std::string TrimBlanks(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

UserCommand ClassifyUserCommand(std::string_view expanded) {
    std::string command = TrimBlanks(expanded);
    if (command.empty()) return {};
    // "> a.bin" becomes OpenHex with "a.bin"; a lone "<" or ">" names no file and stays None.
    if (command[0] == '<' || command[0] == '>') {
        const UserCommandKind kind = command[0] == '<' ? UserCommandKind::OpenDocument : UserCommandKind::OpenHex;
        std::string rest = TrimBlanks(std::string_view(command).substr(1));
        if (rest.empty()) return {};
        return {kind, std::move(rest)};
    }
    return {UserCommandKind::Run, std::move(command)};
}

bool NeedsAssociatedProgram(std::string_view command) {
    if (command.find('\\') == std::string_view::npos) return false;
    size_t dot = command.rfind('.');
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : command.substr(dot + 1);
    return !EqualsIgnoreCase(extension, "exe");
}

FolderAndName SplitFolder(std::string_view path) {
    size_t slash = path.rfind('\\');
    // For "C:\a.txt" the folder keeps its backslash, "C:\"; "C:\dir\a.txt" gives "C:\dir" without
    // one.
    if (slash == std::string_view::npos) return {std::string(), std::string(path)};
    // "C:" alone would mean the drive's current folder.
    if (slash == 2 && path[1] == ':') return {std::string(path.substr(0, 3)), std::string(path.substr(3))};
    return {std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

std::string AssociatedCommandLine(std::string_view program, std::string_view document) {
    std::string line;
    // The blank is looked for first, so front() is not reached for an empty program.
    const bool quote = program.find(' ') != std::string_view::npos && program.front() != '"';
    if (quote) line += '"';
    line += program;
    if (quote) line += '"';
    line += " \"";
    line += document;
    line += '"';
    return line;
}

std::string MenuTextOf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

} // namespace tesk
