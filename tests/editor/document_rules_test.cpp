/*
 * Tables of inputs and expected results pin down the editor's rules for names and numbers: the
 * type a path gets, the name a save uses, the window title, and the folder and number of a backup
 * copy. Two helpers fill the title's input, InProject on top of Free, so the titles differ only by
 * the fields set there. The backup counter keeps state between calls, so each of its cases starts
 * with a new one.
 */
#include "editor/document_rules.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

TEST(DocumentRules, FreeFileTypeByExtensionIgnoringCase) {
    struct Case {
        const char* path;
        FileType type;
    } cases[] = {
        {"C:\\src\\a.hla", FileType::HlaProgram}, {"A.HLA", FileType::HlaProgram},
        {"x.Asm", FileType::AsmProgram},          {"w.hhf", FileType::Include},
        {"r.rc", FileType::Misc},                 {"notes.txt", FileType::Misc},
        {"C:\\my.hla\\readme", FileType::Misc},   {"a.hla.bak", FileType::Misc},
        {"hla", FileType::Misc},
    };
    for (const Case& c : cases) EXPECT_EQ(FreeFileType(c.path), c.type) << c.path;
}

// A name without a dot gets .hla. One final dot is taken off and keeps .hla from being added, so
// "notes." is saved as "notes".
TEST(DocumentRules, SaveAsNames) {
    struct Case {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"C:\\work\\notes", "C:\\work\\notes.hla"},
        {"C:\\work\\notes.", "C:\\work\\notes"},
        {"C:\\work\\notes.txt", "C:\\work\\notes.txt"},
        {"C:\\work\\notes.txt.", "C:\\work\\notes.txt"},
        // A dot in the folder counts: the name stays without an extension.
        {"C:\\my.dir\\notes", "C:\\my.dir\\notes"},
        {"C:\\work\\.profile", "C:\\work\\.profile"},
    };
    for (const Case& c : cases) EXPECT_EQ(SaveAsFileName(c.chosen), c.saved) << c.chosen;
}

TitleParts Free(const char* path, bool changed = false) {
    TitleParts p;
    p.document = true;
    p.fullPath = path;
    p.changedOnDisk = changed;
    return p;
}

TitleParts InProject(const char* path, bool changed = false) {
    TitleParts p = Free(path, changed);
    p.projectDocument = true;
    p.projectFile = "demo.hpr";
    p.jobName = "demo";
    return p;
}

TEST(DocumentRules, TitleForms) {
    EXPECT_EQ(TitleText({}), "TESK");
    EXPECT_EQ(TitleText(Free("C:\\a\\b.hla")), "TESK -[C:\\a\\b.hla]");
    EXPECT_EQ(TitleText(Free("C:\\a\\b.hla", true)), "TESK -[*C:\\a\\b.hla]");
    EXPECT_EQ(TitleText(InProject("src\\demo.hla")), "TESK -{demo.hpr} (demo) [src\\demo.hla]");
    EXPECT_EQ(TitleText(InProject("demo.hla", true)), "TESK -{demo.hpr} (demo) [*demo.hla]");
}

TEST(DocumentRules, BackupFolders) {
    // With the first argument true, the second flag wins over the third; when both are false the
    // folder is built from the last argument.
    EXPECT_EQ(BackupFolder(true, true, true, "C:\\tesk"), "BAK\\");
    EXPECT_EQ(BackupFolder(true, false, true, "C:\\tesk"), "temp\\");
    EXPECT_EQ(BackupFolder(true, false, false, "C:\\tesk"), "C:\\tesk\\temp\\");
    // A free document always uses the program's temp folder.
    EXPECT_EQ(BackupFolder(false, true, true, "C:\\tesk"), "C:\\tesk\\temp\\");
    EXPECT_EQ(BackupCopyPath("temp\\", 12, "a.hla"), "temp\\[12]a.hla");
}

TEST(DocumentRules, BackupNumbersWrapAtTheCount) {
    struct Case {
        unsigned count;
        int existing;
        std::vector<int> numbers;
    } cases[] = {
        {3, 0, {1, 2, 3, 1, 2}},
        {3, 2, {3, 1, 2}},
        {1, 0, {1, 1, 1}},
        // More copies than the count allows (the count was lowered): back to 1.
        {2, 7, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        BackupCounter counter;
        int asked = 0;
        std::vector<int> got;
        // With count 3 and 2 existing copies the first number is 2 + 1 = 3, then 1 and 2 follow.
        // Asking again would give 3 each time, since existing stays 2.
        for (size_t i = 0; i < c.numbers.size(); ++i)
            got.push_back(counter.Next(c.count, [&] { return ++asked, c.existing; }));
        EXPECT_EQ(got, c.numbers) << c.count << " " << c.existing;
        EXPECT_EQ(asked, 1) << "the folder is counted once per run";
    }
}

} // namespace
} // namespace tesk
