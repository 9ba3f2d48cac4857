/*
 * Works out the text for editing commands from strings and numbers alone, keeping no state between
 * calls. After Enter, StructureAfter classifies the first word of the line above and builds the
 * insertion through CloseWith, TabOnly or AppendRoutineBody, with BlockName supplying the name
 * where the closing line needs one. The caller inserts the text at the caret and then moves the
 * caret by the returned offset. ChangeLinePrefixes rewrites a whole block in one pass and reports
 * how far its first line shifted, so that a selection can be adjusted to match.
 */
#include "editor/editing_text.h"

#include <limits>

#include "navigation/keywords.h"

namespace tesk {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Tab at the caret, then the closing line at the heading's indentation.
StructureInsertion CloseWith(std::string_view indent, std::string_view closing) {
    StructureInsertion s;
    s.text = "\t";
    // Taken before the closing line is appended, so the caret stays right after the tab: "  if( x
    // ) then" gives a tab, a line break and "  endif;", with the caret at 1.
    s.caret = s.text.size();
    s.text += "\r\n";
    s.text += indent;
    s.text += closing;
    return s;
}

StructureInsertion TabOnly() { return StructureInsertion{"\t", 1}; }

// begin name; / the caret line / end name; — the body of a routine.
void AppendRoutineBody(StructureInsertion& s, std::string_view indent, const std::string& name) {
    s.text += "begin " + name + "\r\n";
    s.text += indent;
    s.text += "\t";
    // Counts everything in the text so far, including what the caller put there first. With no
    // indentation and the name "m;" it is 8 for "begin m;", 2 for the line break and 1 for the
    // tab, so 11.
    s.caret = s.text.size();
    s.text += "\r\n";
    s.text += indent;
    s.text += "end " + name + "\r\n";
}
} // namespace

std::string BlockName(std::string_view afterWord, bool routine) {
    std::string_view rest = Trim(afterWord);
    auto cutAt = [](std::string_view s) { return s.find_first_of(";( \t"); };
    if (routine) {
        // The class part of "c.m": a "." further on (a string, a later clause) is no part of
        // the name.
        std::size_t dot = rest.find('.');
        // For a routine, "c.m( x )" has its dot at 1 and its cut at 3, so "m( x )" remains and the
        // result is "m;". Without the routine flag the same text gives "c.m;".
        if (dot != std::string_view::npos && dot < cutAt(rest)) rest = Trim(rest.substr(dot + 1));
    }
    std::size_t cut = cutAt(rest);
    // With no delimiter there is nothing to turn into ";", so "p" stays "p".
    if (cut == std::string_view::npos) return std::string(rest);
    return std::string(rest.substr(0, cut)) + ";";
}

std::optional<StructureInsertion> StructureAfter(std::string_view previousLine) {
    std::size_t i = 0;
    while (i < previousLine.size() && IsBlank(previousLine[i])) ++i;
    // Copied as it stands, so a mix of tabs and blanks is repeated exactly on the closing line.
    const std::string_view indent = previousLine.substr(0, i);
    const std::string_view trimmed = Trim(previousLine);
    std::string_view body = trimmed;
    const bool directive = !body.empty() && body.front() == '#';
    // The word is classified without its "#", so "#if" and "if" reach the same case and the
    // directive flag picks the closing text.
    if (directive) body.remove_prefix(1);
    std::size_t run = 0;
    while (run < body.size() && IsIdentifierChar(static_cast<unsigned char>(body[run]))) ++run;
    const bool alone = run == body.size();
    const std::string_view after = body.substr(run);

    using namespace structure;
    switch (ClassifyStructureWord(body)) {
    case kIf:
        if (directive) return CloseWith(indent, "#endif");
        // The comparison is exact and made on the trimmed line: blanks after "then" do no harm,
        // but a remark after it means that nothing is inserted.
        if (EndsWith(trimmed, "then")) return CloseWith(indent, "endif;");
        return std::nullopt;
    case kElseif:
    case kElse:
    case kException:
    case kAnyexception:
        return TabOnly();
    case kWhile:
        if (directive) return CloseWith(indent, "#endwhile");
        if (EndsWith(trimmed, "do")) return CloseWith(indent, "endwhile;");
        return std::nullopt;
    case kRepeat:
        if (alone) return CloseWith(indent, "until ( );");
        return std::nullopt;
    case kForever:
        if (alone) return CloseWith(indent, "endfor;");
        return std::nullopt;
    case kFor:
    case kForeach:
        return CloseWith(indent, directive ? "#endfor" : "endfor;");
    case kRecord: return CloseWith(indent, "endrecord;");
    case kUnion: return CloseWith(indent, "endunion;");
    case kClass: return CloseWith(indent, "endclass;");
    case kTry: return CloseWith(indent, "endtry;");
    case kMacro:
        if (directive) return CloseWith(indent, "#endmacro");
        return std::nullopt;
    case kStatic:
    case kStorage:
    case kReadonly:
    case kConst:
    case kVal:
    case kVar:
    case kType:
        // These sections have no closing keyword here; the second line is just the heading's
        // indentation plus one tab.
        return CloseWith(indent, "\t");
    case kUnit:
    case kBegin: {
        StructureInsertion s = TabOnly();
        s.text += "\r\n";
        s.text += indent;
        s.text += "end " + BlockName(after, false) + "\r\n";
        return s;
    }
    case kMethod:
    case kProcedure: {
        StructureInsertion s;
        AppendRoutineBody(s, indent, BlockName(after, true));
        return s;
    }
    case kProgram: {
        StructureInsertion s;
        // An extra tabbed line goes in before "begin", and the caret still lands in the body: for
        // an unindented "program p;" it is 3 + 11 = 14.
        s.text = "\t\r\n";
        s.text += indent;
        AppendRoutineBody(s, indent, BlockName(after, false));
        return s;
    }
    default:
        return std::nullopt;
    }
}

std::string_view PrefixText(PrefixKind kind) {
    switch (kind) {
    case PrefixKind::Tab: return "\t";
    case PrefixKind::Slashes: return "//";
    case PrefixKind::Semicolon: return ";";
    }
    return "";
}

PrefixedBlock ChangeLinePrefixes(std::string_view block, PrefixKind kind, bool add, int tabWidth) {
    const std::string_view prefix = PrefixText(kind);
    // Both limits in the tab removal compare with this width, so 0 would remove nothing and a
    // negative value would become a huge unsigned limit.
    if (tabWidth < 1) tabWidth = 1;
    PrefixedBlock out;
    out.text.reserve(add ? block.size() + block.size() / 8 + prefix.size() : block.size());
    std::size_t start = 0;
    bool first = true;
    for (;;) {
        std::size_t lf = block.find('\n', start);
        // Each piece keeps its LF, so line breaks pass through unchanged. A block that ends in LF
        // has one more, empty, piece after it, which gains the prefix too when adding.
        std::size_t end = lf == std::string_view::npos ? block.size() : lf + 1;
        std::string_view line = block.substr(start, end - start);
        long delta = 0;
        if (add) {
            out.text += prefix;
            out.text += line;
            delta = long(prefix.size());
        } else {
            std::size_t drop = 0;
            if (kind == PrefixKind::Tab) {
                while (drop < line.size() && drop < std::size_t(tabWidth) && line[drop] == ' ') ++drop;
                // A tab goes only if the blanks before it did not fill the width. At width 4, two
                // blanks and a tab lose all 3 characters, while four blanks and a tab keep the
                // tab.
                if (drop < std::size_t(tabWidth) && drop < line.size() && line[drop] == '\t') ++drop;
            } else if (line.substr(0, prefix.size()) == prefix) {
                drop = prefix.size();
            }
            out.text += line.substr(drop);
            delta = -long(drop);
        }
        if (delta != 0) out.changed = true;
        if (first) out.firstDelta = delta;
        first = false;
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return out;
}

std::optional<uint32_t> ParseGotoLine(std::string_view text) {
    if (text.empty()) return std::nullopt;
    uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + uint64_t(c - '0');
        // Capping at each digit keeps the next multiplication by ten well inside 64 bits, while
        // the loop goes on and can still reject a later non-digit.
        if (n > std::numeric_limits<uint32_t>::max()) n = std::numeric_limits<uint32_t>::max();
    }
    if (n == 0) return std::nullopt;
    return uint32_t(n);
}

std::string LineStatusText(int32_t caretLine, int32_t lastLine) {
    // Widened before adding 1, so the largest 32-bit index does not overflow.
    return "Ln: " + std::to_string(int64_t(caretLine) + 1) + "   Lines: " + std::to_string(int64_t(lastLine) + 1);
}

char MatchingBracket(char c) {
    switch (c) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case ')': return '(';
    case ']': return '[';
    case '}': return '{';
    default: return 0;
    }
}

bool IsOpeningBracket(char c) { return c == '(' || c == '[' || c == '{'; }
bool IsClosingBracket(char c) { return c == ')' || c == ']' || c == '}'; }

} // namespace tesk
