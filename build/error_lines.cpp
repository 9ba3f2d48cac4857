#include "build/error_lines.h"

#include <climits>

namespace tesk {

namespace {
constexpr std::string_view kHlaError = "Error in file ";
constexpr std::string_view kHlaMacro = "Macro called in file ";
constexpr std::string_view kAtLine = "at line ";
// How far above an "error:" line its location line may be (the echoed source line and the
// "processed:" line lie between them).
constexpr int kFasmReach = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Decimal digits and nothing else (blanks around them aside); no sign, since a "-1" would
// mean the line above the caret's. Saturates instead of wrapping.
bool ParseLineNumber(std::string_view text, int& line) {
    text = TrimBlanks(text);
    if (text.empty()) return false;
    long long n = 0;
    for (char c : text) {
        if (!IsDigit(c)) return false;
        if (n < INT_MAX) n = n * 10 + (c - '0');
    }
    line = n > INT_MAX ? INT_MAX : n < 1 ? 1 : static_cast<int>(n);
    return true;
}

std::string Backslashed(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// The compiler's forms: the prefix, one character skipped (the opening quote), the name up
// to the next quote, then "at line " and the number up to the character in front of the next
// "[" (the message form) or up to the line end (the macro trail).
bool MatchHla(std::string_view line, std::string_view prefix, bool toLineEnd,
              ErrorLocation& location) {
    if (!StartsWith(line, prefix) || line.size() <= prefix.size()) return false;
    std::size_t nameStart = prefix.size() + 1;
    std::size_t quote = line.find('"', nameStart);
    if (quote == std::string_view::npos) return false;
    std::size_t at = line.find(kAtLine, quote + 1);
    if (at == std::string_view::npos) return false;
    std::size_t numberStart = at + kAtLine.size();
    std::string_view number;
    if (toLineEnd) {
        number = line.substr(numberStart);
    } else {
        std::size_t bracket = line.find('[', numberStart);
        if (bracket == std::string_view::npos || bracket < numberStart + 1) return false;
        number = line.substr(numberStart, bracket - 1 - numberStart);
    }
    int n = 1;
    if (!ParseLineNumber(number, n)) return false;
    location.file = Backslashed(line.substr(nameStart, quote - nameStart));
    location.line = n;
    return !location.file.empty();
}

// "NAME [N]:" or "NAME [N] MACRO [M]:": the name is everything before the first " [digits]".
bool MatchFasm(std::string_view line, ErrorLocation& location) {
    std::string_view trimmed = TrimBlanks(line);
    if (trimmed.size() < 5 || trimmed.back() != ':' || trimmed[trimmed.size() - 2] != ']')
        return false;
    for (std::size_t open = line.find(" ["); open != std::string_view::npos;
         open = line.find(" [", open + 1)) {
        std::size_t digits = open + 2, end = digits;
        while (end < line.size() && IsDigit(line[end])) ++end;
        if (end == digits || end >= line.size() || line[end] != ']') continue;
        std::string_view name = line.substr(0, open);
        if (TrimBlanks(name).empty()) return false;
        int n = 1;
        if (!ParseLineNumber(line.substr(digits, end - digits), n)) return false;
        location.file = Backslashed(name);
        location.line = n;
        return true;
    }
    return false;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i], b = prefix[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
        if (a != b) return false;
    }
    return true;
}

// "NAME(N):" or "NAME(N) :". The linker's own "POLINK: error:" lines name objects, not lines.
bool MatchParenthesised(std::string_view line, ErrorLocation& location) {
    for (std::size_t open = line.find('('); open != std::string_view::npos;
         open = line.find('(', open + 1)) {
        std::size_t digits = open + 1, end = digits;
        while (end < line.size() && IsDigit(line[end])) ++end;
        if (end == digits || end >= line.size() || line[end] != ')') continue;
        std::size_t colon = end + 1;
        if (colon < line.size() && line[colon] == ' ') ++colon;
        if (colon >= line.size() || line[colon] != ':') continue;
        std::string_view name = line.substr(0, open);
        while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
        if (name.empty() || StartsWithNoCase(name, "POLINK")) return false;
        int n = 1;
        if (!ParseLineNumber(line.substr(digits, end - digits), n)) return false;
        location.file = Backslashed(name);
        location.line = n;
        return true;
    }
    return false;
}

// Lines the program writes itself never name a position, whatever they quote.
bool IsOwnLine(std::string_view line) {
    return StartsWith(line, "=> ") || StartsWith(line, "Return :") ||
           StartsWith(line, "Running... ") || StartsWith(line, "File not found :");
}

bool IsFasmDetail(std::string_view line) {
    return StartsWith(line, "error: ") || StartsWith(line, "processed: ");
}
} // namespace

bool MatchErrorLine(std::string_view line, ErrorLocation& location) {
    if (IsOwnLine(line)) return false;
    if (StartsWith(line, kHlaError)) return MatchHla(line, kHlaError, false, location);
    if (StartsWith(line, kHlaMacro)) return MatchHla(line, kHlaMacro, true, location);
    return MatchFasm(line, location) || MatchParenthesised(line, location);
}

std::vector<ErrorLocation> ErrorTargetsAt(const OutputLines& lines, int line) {
    std::vector<ErrorLocation> targets;
    int count = lines.count ? lines.count() : 0;
    if (!lines.text || line < 0 || line >= count) return targets;
    std::string text = lines.text(line);
    ErrorLocation here;
    if (MatchErrorLine(text, here)) {
        if (StartsWith(text, kHlaError)) {
            // A macro trail below: the user's own call is the last of it that is theirs.
            std::vector<ErrorLocation> trail;
            ErrorLocation called;
            for (int i = line + 1; i < count; ++i) {
                std::string next = lines.text(i);
                if (!StartsWith(next, kHlaMacro) || !MatchHla(next, kHlaMacro, true, called)) break;
                trail.push_back(called);
            }
            for (auto it = trail.rbegin(); it != trail.rend(); ++it) targets.push_back(*it);
        }
        targets.push_back(here);
        return targets;
    }
    // FASM's echoed source line and its "error:" line belong to the location line above.
    if (IsOwnLine(text) || TrimBlanks(text).empty()) return targets;
    ErrorLocation above;
    // A plain line is an echoed source line only right under its location line.
    int reach = IsFasmDetail(text) ? kFasmReach : 1;
    for (int i = line - 1; i >= 0 && i >= line - reach; --i) {
        std::string prior = lines.text(i);
        if (TrimBlanks(prior).empty() || IsOwnLine(prior) || StartsWith(prior, kHlaError)) break;
        if (MatchFasm(prior, above)) {
            targets.push_back(above);
            break;
        }
    }
    return targets;
}

int ErrorLineIndex(int line, int lineCount) {
    if (lineCount <= 0) return 0;
    int index = line <= 1 ? 0 : line - 1;
    return index >= lineCount ? lineCount - 1 : index;
}

} // namespace tesk
