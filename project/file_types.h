#pragma once
// Job kinds and file types by keyword and code, and the three-field file entries of a job's
// ".files" section. The codes are what the rest of the program compares.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tesk {

// A code read from a file may be any of the codes of either keyword table (or 0), so both
// enums hold values their names do not list.
enum class JobKind : uint32_t {
    Unknown = 0,
    Program = 1,
    Asm = 2,
    Modular = 3,
    Target = 4,
    Dll = 5,
    Library = 6,
    MiscJob = 7,
};

enum class FileType : uint32_t {
    Unknown = 0,
    ExtLinked = 1,
    Misc = 2,
    HlaProgram = 3,
    AsmProgram = 4,
    HlaUnit = 5,
    AsmUnit = 6,
    Resource = 7,
    Include = 8,
    Def = 9,
    Orrin = 10,
    Trell = 11,
    Binary = 12,
};

// The one keyword-to-code function of both tables: the run of letters, digits, "_" and "." at
// the start of field must equal a keyword of either table, ASCII case ignored; the code is that
// table's own. Anything else gives 0.
uint32_t KeywordCode(std::string_view field);
inline FileType FileTypeOfKeyword(std::string_view field) {
    return static_cast<FileType>(KeywordCode(field));
}
inline JobKind JobKindOfKeyword(std::string_view field) {
    return static_cast<JobKind>(KeywordCode(field));
}

// The lower-case keyword of a code; empty for a code the table does not have.
std::string_view FileTypeKeyword(FileType type);
std::string_view JobKindKeyword(JobKind kind);

// The extension (with its ".") added to a new file name that has no "."; empty for none.
std::string_view DefaultExtension(FileType type);

// Entry and unit files carry two codes; which one follows from the name's final extension.
inline bool IsEntryType(FileType t) { return t == FileType::HlaProgram || t == FileType::AsmProgram; }
inline bool IsUnitType(FileType t) { return t == FileType::HlaUnit || t == FileType::AsmUnit; }

// One line of a job's ".files" section: name, folder (empty for the project folder) and the
// file-type keyword as written.
struct ProjectFile {
    std::string name;
    std::string folder;
    std::string kind;

    // folder + "\" + name, or name alone for the project folder.
    std::string Path() const;
    std::string Line() const { return name + "," + folder + "," + kind; }
};

// Splits at commas into the three fields; missing trailing fields read as empty. A field that
// begins with a double or single quote runs to the matching quote (commas inside it do not
// split) and loses the quotes.
ProjectFile ParseProjectFile(std::string_view line);

// Every field of a comma-separated line under the same quoting rule.
std::vector<std::string> SplitFields(std::string_view line);

} // namespace tesk
