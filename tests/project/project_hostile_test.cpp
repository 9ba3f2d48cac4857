// Project files from anywhere: what a crafted file holds is refused or skipped with a word,
// never read from a device, never turned into a path or a name that leaves where it belongs.
#include "project/project.h"

#include <gtest/gtest.h>

#include "navigation/scanner.h"
#include "tests/project/project_fixture.h"

namespace tesk {
namespace {

using test::ProjectTest;

constexpr char kSettings[] = "[HPR Settings]\r\nProject Version=10\r\n";

class HostileProject : public ProjectTest {
protected:
    // Project p with one job "p" of the given file lines (and the listed jobs, when given).
    void MakeP(const std::string& files, const std::string& jobs = "p\r\n") {
        MakeProject("p", std::string(kSettings) + "\r\n[HPR Jobs]\r\n" + jobs +
                             "\r\n[p.files]\r\n" + files + "\r\n[p]\r\ntype=modular\r\n");
    }
    std::vector<std::string> DocPaths() {
        std::vector<std::string> paths;
        for (auto& d : Documents().items) paths.push_back(d->fullPath);
        return paths;
    }
    // Every document is scanned as the program scans it: its file is read.
    void ScanLikeTheProgram() {
        InstalledProjectHooks().scanDocument = [](Document& doc) {
            DocumentDeclarations found;
            ScanTarget self{doc.fullPath, doc.displayName, static_cast<int>(doc.fileType), &found};
            ScanDocument(self, ScanContext{{}, true});
        };
    }
};

// A quote or a control character in a name or folder would reach a tool's command line (the
// folder x" "-obj:... ends in .. and so leads back to a file that exists).
TEST_F(HostileProject, EntriesWithQuotesOrControlCharactersAreRefused) {
    WriteInProject("p", "p.hla", "program p;");
    WriteInProject("p", "c,d.hla", "");
    CreateDirectoryAt(InProject("p", "src\" \"x"));
    struct Case {
        const char* line;
        const char* warning; // null: the entry loads
    } cases[] = {
        {"p.hla,src\" \"x\\..,hlaunit", "its name or folder holds a double quote"},
        {"'p\"q.hla',,misc", "its name or folder holds a double quote"},
        {"p.hla\t,,hlaprogram", "its name or folder holds a control character"},
        {"p.hla,\x01,include", "its name or folder holds a control character"},
        {"\"c,d.hla\",,misc", nullptr}, // quotes around a field are no part of it
        {"p.hla,,hlaprogram", nullptr},
    };
    std::string files, expected;
    std::vector<std::string> loaded;
    int line = 0;
    for (const Case& c : cases) {
        files += std::string(c.line) + "\r\n";
        ++line;
        if (!c.warning) continue;
        std::string shown = c.line;
        for (std::size_t at; (at = shown.find_first_of("\t\x01")) != std::string::npos;)
            shown.replace(at, 1, shown[at] == '\t' ? "\\x09" : "\\x01");
        expected += "Warning: entry refused, " + std::string(c.warning) + " > [p.files] line " +
                    std::to_string(line) + ": " + shown + "\r\n";
    }
    MakeP(files);
    OpenProject("p");
    ASSERT_TRUE(ProjectIsOpen());
    EXPECT_EQ(output_, expected);
    EXPECT_EQ(DocPaths(), (std::vector<std::string>{"c,d.hla", "p.hla"}));
    // Refused is not removed: the lines stay for the user to mend.
    ASSERT_EQ(CloseProject(), CloseResult::Closed);
    std::string after = test::ReadFile(InProject("p", "p.hpr"));
    EXPECT_NE(after.find(files), std::string::npos) << after;
}

// A job name heads sections and names the job's response file temp\<job>.link: one that
// climbs out of that folder, names a device or holds what no file name holds is skipped at
// load and refused for a new job alike.
TEST_F(HostileProject, JobNamesThatLeaveTheirFolderAreSkipped) {
    struct Case {
        const char* name;
        const char* fault;
    } cases[] = {
        {"..\\..\\x", "holds a folder separator"},
        {"a/b", "holds a folder separator"},
        {"c:x", "holds a colon"},
        {".", "is . or .."},
        {"..", "is . or .."},
        {"COM1", "is the name of a device"},
        {"nul.x", "is the name of a device"},
        {"a[b", "holds a bracket"},
        {"tab\there", "holds a line break or another control character"},
        {"a*b", "holds one of * ? \" < > |, which no file name holds"},
        {"q\"x", "holds one of * ? \" < > |, which no file name holds"},
    };
    std::string jobs = "p\r\n", sections, expected;
    for (const Case& c : cases) {
        jobs += std::string(c.name) + "\r\n";
        sections += "\r\n[" + std::string(c.name) + ".files]\r\nk.lib,,extlinked\r\n";
        std::string shown = c.name;
        if (std::size_t tab = shown.find('\t'); tab != std::string::npos)
            shown.replace(tab, 1, "\\x09");
        expected +=
            "Warning: job skipped, its name " + std::string(c.fault) + " > " + shown + "\r\n";
    }
    MakeP("p.lib,,extlinked\r\n" + sections, jobs + "my job.v2\r\n");
    OpenProject("p");
    ASSERT_TRUE(ProjectIsOpen());
    EXPECT_EQ(output_, expected);
    Project& p = CurrentProject();
    ASSERT_EQ(p.jobs.size(), 2u);
    EXPECT_EQ(p.jobs[0]->name, "p");
    EXPECT_EQ(p.jobs[1]->name, "my job.v2");
    EXPECT_EQ(DocPaths(), (std::vector<std::string>{"p.lib"}));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AddJob(JobKind::MiscJob, c.name), nullptr);
    }
    EXPECT_EQ(boxes_.Shown().size(), std::size(cases));
    EXPECT_EQ(p.jobs.size(), 2u);
}

// Reading a serial port waits for a byte that never comes: device names are never opened,
// whatever their extension or folder, and not even handed to the linker.
TEST_F(HostileProject, DeviceNamesAreNotFiles) {
    CreateDirectoryAt(InProject("p", "src"));
    WriteInProject("p", "real.hla", "unit real;");
    const char* entries[] = {
        "COM1,,hlaunit",     "COM1.hla,src,hlaunit", "com9.HHF,,include", "LPT1,,misc",
        "CON,,include",      "aux.asm,,asmunit",     "PRN.txt,,misc",     "NUL,,binary",
        "COM1,\\\\.,misc",   "x,\\\\?\\C:,misc",     "COM1.lib,,extlinked", "nul .x,,misc",
    };
    std::string files, expected;
    for (const char* e : entries) {
        files += std::string(e) + "\r\n";
        expected += "Warning: not a file > " + ParseProjectFile(e).Path() + "\r\n";
    }
    MakeP(files + "real.hla,,hlaunit\r\n");
    ScanLikeTheProgram();
    Process().cmdreturn = RunMode::ConsoleBuild;
    EXPECT_TRUE(OpenProjectForBuild("p"));
    EXPECT_EQ(output_, expected);
    EXPECT_EQ(DocPaths(), (std::vector<std::string>{"real.hla"}));

    // Whatever else reads a file for the project refuses them too.
    std::string data = "untouched";
    for (const char* path : {"COM1", "lpt2.txt", "\\\\.\\COM1", "CONIN$"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(ReadWholeFile(path, data));
        EXPECT_EQ(KindOfPath(path), PathKind::Device);
    }
    EXPECT_EQ(data, "untouched");
    Process().cmdreturn = RunMode::Windowed;
    SetCurrentJob(CurrentProject().jobs.front().get());
    EXPECT_EQ(AddFileToJob(FileType::Misc, true, "COM1", "p"), nullptr);
    EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"Could not read the file to import :" +
                                                        AbsolutePath("COM1")}));
}

// Paths hold up to 300 characters: a longer one that exists is said to be too long, not
// missing. The dots keep the path on disk short while its text is long.
TEST_F(HostileProject, ExistingPathsBeyondTheLimitAreTooLong) {
    WriteInProject("p", "p.hla", "");
    std::string dots;
    while (dots.size() <= 300) dots += ".\\";
    const std::string longFolder = dots + "src";
    CreateDirectoryAt(InProject("p", "src"));
    WriteInProject("p", "src\\u.hla", "");
    MakeP("p.hla," + dots.substr(0, dots.size() - 1) + ",hlaprogram\r\nu.hla," + longFolder +
          ",hlaunit\r\nv.hla," + longFolder + ",hlaunit\r\n");
    OpenProject("p");
    ASSERT_TRUE(ProjectIsOpen());
    EXPECT_EQ(output_, "Warning: path too long > " + dots + "p.hla\r\n" +
                           "Warning: path too long > " + longFolder + "\\u.hla\r\n" +
                           "Warning: file not found > " + longFolder + "\\v.hla\r\n");
    EXPECT_TRUE(Documents().items.empty());

    // The project file itself named by a path beyond the limit: nothing is opened or closed.
    std::string longPath = ProjectFolder("p");
    while (longPath.size() <= 300) longPath += kPathSeparator + std::string(".");
    longPath += kPathSeparator + std::string("p.hpr");
    OpenProject(longPath);
    EXPECT_TRUE(ProjectIsOpen());
    EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"Path too long :" + longPath}));
}

} // namespace
} // namespace tesk
