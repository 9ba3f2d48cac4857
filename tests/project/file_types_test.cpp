#include "project/file_types.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

struct KeywordCase {
    const char* field;
    uint32_t code;
};

TEST(KeywordCode, RecognitionRule) {
    const KeywordCase cases[] = {
        // Every word of both tables gives its own table's code.
        {"program", 1}, {"asm", 2}, {"modular", 3}, {"target", 4}, {"dll", 5},
        {"library", 6}, {"miscjob", 7},
        {"extlinked", 1}, {"misc", 2}, {"hlaprogram", 3}, {"asmprogram", 4}, {"hlaunit", 5},
        {"asmunit", 6}, {"resource", 7}, {"include", 8}, {"def", 9}, {"orrin", 10},
        {"trell", 11}, {"binary", 12},
        // ASCII case is ignored.
        {"EXTLINKED", 1}, {"HlaUnit", 5}, {"MiscJob", 7},
        // The leading run must be the whole keyword.
        {"hlaunits", 0}, {"hla", 0}, {"misc2", 0}, {"def.x", 0}, {"program_", 0},
        // The run stops at the first other character; what follows does not matter.
        {"hlaunit ", 5}, {"include;comment", 8}, {"dll,x", 5}, {"binary\t", 12},
        // No run at all.
        {"", 0}, {" hlaunit", 0}, {"\"include\"", 0}, {"-dll", 0},
        // Bytes above 127 are no letters: they end the run.
        {"misc\xE9", 2}, {"\xE9misc", 0},
    };
    for (const KeywordCase& c : cases) EXPECT_EQ(KeywordCode(c.field), c.code) << c.field;
}

TEST(KeywordCode, KeywordsOfEachTable) {
    for (uint32_t code = 1; code <= 12; ++code) {
        auto type = static_cast<FileType>(code);
        EXPECT_EQ(static_cast<uint32_t>(FileTypeOfKeyword(FileTypeKeyword(type))), code);
    }
    for (uint32_t code = 1; code <= 7; ++code) {
        auto kind = static_cast<JobKind>(code);
        EXPECT_EQ(static_cast<uint32_t>(JobKindOfKeyword(JobKindKeyword(kind))), code);
    }
    EXPECT_EQ(FileTypeKeyword(FileType::Unknown), "");
    EXPECT_EQ(FileTypeKeyword(static_cast<FileType>(13)), "");
    EXPECT_EQ(JobKindKeyword(static_cast<JobKind>(8)), "");
}

TEST(DefaultExtension, ByFileType) {
    EXPECT_EQ(DefaultExtension(FileType::ExtLinked), "");
    EXPECT_EQ(DefaultExtension(FileType::Misc), "");
    EXPECT_EQ(DefaultExtension(FileType::HlaProgram), ".hla");
    EXPECT_EQ(DefaultExtension(FileType::AsmUnit), ".hla");
    EXPECT_EQ(DefaultExtension(FileType::Resource), ".rc");
    EXPECT_EQ(DefaultExtension(FileType::Include), ".hhf");
    EXPECT_EQ(DefaultExtension(FileType::Def), ".def");
    EXPECT_EQ(DefaultExtension(FileType::Orrin), ".orrin");
    EXPECT_EQ(DefaultExtension(FileType::Trell), ".trx");
    EXPECT_EQ(DefaultExtension(FileType::Binary), "");
    EXPECT_EQ(DefaultExtension(static_cast<FileType>(99)), "");
}

struct EntryCase {
    const char* line;
    const char* name;
    const char* folder;
    const char* kind;
    const char* path;
};

TEST(ParseProjectFile, FieldsAndQuotes) {
    const EntryCase cases[] = {
        {"demo.hla,,hlaprogram", "demo.hla", "", "hlaprogram", "demo.hla"},
        {"util.hla,src,hlaunit", "util.hla", "src", "hlaunit", "src\\util.hla"},
        {"kernel32.lib,,extlinked", "kernel32.lib", "", "extlinked", "kernel32.lib"},
        // Missing trailing fields read as empty.
        {"lonely.hla", "lonely.hla", "", "", "lonely.hla"},
        {"a.hla,src", "a.hla", "src", "", "src\\a.hla"},
        {"", "", "", "", ""},
        // Quotes allow commas and are dropped; double or single.
        {"\"a,b.hla\",src,misc", "a,b.hla", "src", "misc", "src\\a,b.hla"},
        {"x.rc,'res,old',resource", "x.rc", "res,old", "resource", "res,old\\x.rc"},
        // A quote inside a field is an ordinary character.
        {"it's.hla,,misc", "it's.hla", "", "misc", "it's.hla"},
        // An unclosed quote runs to the end of the line.
        {"\"open,,misc", "open,,misc", "", "", "open,,misc"},
        // Text after the closing quote stays with the field.
        {"\"a\"b,,misc", "ab", "", "misc", "ab"},
        // A fourth field is ignored.
        {"a,b,c,d", "a", "b", "c", "b\\a"},
    };
    for (const EntryCase& c : cases) {
        ProjectFile f = ParseProjectFile(c.line);
        EXPECT_EQ(f.name, c.name) << c.line;
        EXPECT_EQ(f.folder, c.folder) << c.line;
        EXPECT_EQ(f.kind, c.kind) << c.line;
        EXPECT_EQ(f.Path(), c.path) << c.line;
    }
}

TEST(SplitFields, KeepsEmptyFields) {
    EXPECT_EQ(SplitFields(",,"), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(SplitFields("a"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(SplitFields("'',x"), (std::vector<std::string>{"", "x"}));
}

} // namespace
} // namespace tesk
