/*
 * Translates between keywords, numeric codes and default extensions through constant tables, and
 * splits comma-separated lines into fields. Codes overlap between jobs and files, for example 1 is
 * both "program" and "extlinked", so a code has a meaning only together with its table.
 * ParseProjectFile rests on SplitFields, which keeps empty fields so that later ones hold their
 * positions.
 */
#include "project/file_types.h"

#include <array>

#include "store/text_buffer.h"

namespace tesk {

namespace {

struct Keyword {
    std::string_view word;
    uint32_t code;
};

constexpr std::array<Keyword, 7> kJobKeywords{{
    {"program", 1}, {"asm", 2}, {"modular", 3}, {"target", 4},
    {"dll", 5}, {"library", 6}, {"miscjob", 7},
}};

constexpr std::array<Keyword, 12> kFileKeywords{{
    {"extlinked", 1}, {"misc", 2}, {"hlaprogram", 3}, {"asmprogram", 4},
    {"hlaunit", 5}, {"asmunit", 6}, {"resource", 7}, {"include", 8},
    {"def", 9}, {"orrin", 10}, {"trell", 11}, {"binary", 12},
}};

// Default extensions by file code, index = code.
constexpr std::array<std::string_view, 13> kDefaultExtensions{
    "", "", "", ".hla", ".hla", ".hla", ".hla", ".rc", ".hhf", ".def", ".orrin", ".trx", "",
};

bool IsKeywordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '.';
}

// The returned view points at a string literal, so it stays valid for the whole run.
template <std::size_t N>
std::string_view WordOf(const std::array<Keyword, N>& table, uint32_t code) {
    for (const Keyword& k : table)
        if (k.code == code) return k.word;
    return {};
}

} // namespace

// The run is compared as a whole: "HLAUnit;x" gives "HLAUnit" and so 5, "miscjob" does not match
// "misc", and a leading space leaves an empty run and gives 0. No word stands in both tables, so
// searching the job table first hides nothing.
uint32_t KeywordCode(std::string_view field) {
    std::size_t n = 0;
    while (n < field.size() && IsKeywordChar(field[n])) ++n;
    std::string_view run = field.substr(0, n);
    if (run.empty()) return 0;
    for (const Keyword& k : kJobKeywords)
        if (EqualsIgnoreCase(run, k.word)) return k.code;
    for (const Keyword& k : kFileKeywords)
        if (EqualsIgnoreCase(run, k.word)) return k.code;
    return 0;
}

std::string_view FileTypeKeyword(FileType type) {
    return WordOf(kFileKeywords, static_cast<uint32_t>(type));
}

std::string_view JobKindKeyword(JobKind kind) {
    return WordOf(kJobKeywords, static_cast<uint32_t>(kind));
}

std::string_view DefaultExtension(FileType type) {
    auto code = static_cast<uint32_t>(type);
    return code < kDefaultExtensions.size() ? kDefaultExtensions[code] : std::string_view();
}

std::string ProjectFile::Path() const { return folder.empty() ? name : folder + "\\" + name; }

// The line "a,b"c,,x gives three fields: a,bc and then an empty one and then x. An empty line
// gives one empty field, and a trailing comma adds an empty field at the end.
std::vector<std::string> SplitFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    for (;;) {
        std::string field;
        if (i < line.size() && (line[i] == '"' || line[i] == '\'')) {
            char quote = line[i++];
            std::size_t close = line.find(quote, i);
            // An unclosed quote takes the rest of the line, commas included.
            if (close == std::string_view::npos) close = line.size();
            field.assign(line.substr(i, close - i));
            i = close < line.size() ? close + 1 : close;
        }
        // Text after a closing quote (or an unquoted field) runs to the next comma.
        std::size_t comma = line.find(',', i);
        std::size_t stop = comma == std::string_view::npos ? line.size() : comma;
        field.append(line.substr(i, stop - i));
        fields.push_back(std::move(field));
        if (comma == std::string_view::npos) break;
        i = comma + 1;
    }
    return fields;
}

ProjectFile ParseProjectFile(std::string_view line) {
    // Fields after the third are dropped.
    std::vector<std::string> f = SplitFields(line);
    ProjectFile entry;
    if (f.size() > 0) entry.name = std::move(f[0]);
    if (f.size() > 1) entry.folder = std::move(f[1]);
    if (f.size() > 2) entry.kind = std::move(f[2]);
    return entry;
}

} // namespace tesk
