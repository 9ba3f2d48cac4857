// New projects: the refusals made before anything happens, Trell's command line and folder,
// and the project made without Trell.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "project/new_project.h"
#include "tests/project/project_fixture.h"

namespace tesk {
namespace {

// Runs new-project creation inside the fixture's temporary home, where hooks and process state are
// reset for each test. The findProgram hook decides RunTrell's path: true hands a LaunchRequest to
// launchAction, false builds the project in process from the template. A test therefore installs
// its hooks before calling RunTrell. Templates go into the home folder, outside the projects root,
// so they never collide with a project's name.
class NewProject : public test::ProjectTest {
protected:
    std::string WriteTemplate(const std::string& name, const std::string& text) {
        std::string path = JoinPath(home_.Path(), name);
        test::WriteFile(path, text);
        return path;
    }
};

// With filename=hello, [BUILD] makes the folder hello, enters it, writes the [hpr] text and
// renames it to hello.hpr. The foreach then creates one file for each entry of files, here
// main.hla, from the section of that name.
constexpr char kSmallTemplate[] =
    "[Template]\r\nauthor=me\r\n\r\n[MACROS]\r\nfiles=\"main.hla\"\r\n\r\n"
    "[BUILD]\r\nmkdir $(filename)\r\ncd $(filename)\r\n<< CreateFile: hpr >>\r\n"
    "rename hpr $(filename).hpr\r\n<< foreach: files >>\r\n<< CreateFile: $(%) >>\r\n<< endfor >>\r\n\r\n"
    "[hpr]\r\n<text>\r\n[HPR Settings]\r\nProject Version=10\r\n\r\n[HPR Jobs]\r\n$(filename)\r\n"
    "\r\n[$(filename).files]\r\nmain.hla,,hlaprogram\r\n\r\n[$(filename)]\r\ntype=program\r\n"
    "output=$(filename).exe\r\nmain=main.hla\r\n</text>\r\n\r\n"
    "[main.hla]\r\n<text>\r\nprogram main;\r\nbegin main;\r\nend main;\r\n</text>\r\n";

TEST_F(NewProject, TrellCommandLine) {
    EXPECT_EQ(TrellCommandLine("hello", "C:\\t\\HLA_Program.trx"),
              "trell.exe filename=hello \"C:\\t\\HLA_Program.trx\"");
    // A blank in the name puts quotes around the whole filename argument, while the template path
    // is quoted with or without blanks.
    EXPECT_EQ(TrellCommandLine("my app", "x.trx"), "trell.exe \"filename=my app\" \"x.trx\"");
}

TEST_F(NewProject, QuickTemplatesLiveInStandard) {
    EXPECT_EQ(QuickTemplatePath(0),
              JoinPath(JoinPath(Process().templatesFolder, "Standard"), "HLA_Program.trx"));
    EXPECT_EQ(FileNamePart(QuickTemplatePath(4)), "FASM_Program.trx");
    // An index past the last quick template gives an empty path.
    EXPECT_EQ(QuickTemplatePath(5), "");
}

TEST_F(NewProject, RefusalsComeFirstAndChangeNothing) {
    CreateDirectoryAt(ProjectFolder("taken"));
    // A plain file takes a name just as a folder does.
    test::WriteFile(JoinPath(Root(), "plainfile"), "x");
    std::string good = WriteTemplate("good.trx", kSmallTemplate);
    std::string notScript = WriteTemplate("notes.trx", "[Template]\r\nauthor=me\r\n");
    // The cd line stands in [X], which [BUILD] never mentions, so the refusal has to come from
    // looking beyond the build section.
    std::string evil = WriteTemplate("evil.trx", std::string(kSmallTemplate) +
                                                     "\r\n[MACROS2]\r\n\r\n[X]\r\ncd ..\\..\r\n");
    // Some names depend on the template: a[1] passes with an empty path but is refused with
    // good.trx, whose text puts $(filename) into section headings.
    struct Case {
        const char* name;
        std::string templatePath;
        const char* says; // empty: accepted
    } cases[] = {
        {"hello", "", ""},
        {"hello", good, ""},
        {"my app", good, ""},
        {"", "", "is empty"},
        {"..", "", "is . or .."},
        {"a\\b", good, "separator"},
        {"trail.", "", "ends in a blank or a dot"},
        {"trail ", good, "ends in a blank or a dot"},
        {"a?b", "", "* ?"},
        {"taken", "", "A project by that name already exists"},
        {"taken", good, "A project by that name already exists"},
        {"plainfile", "", "A project by that name already exists"},
        {"hello", evil, "cd argument \"..\\..\" holds a .. part"},
        {"a[1]", "", ""},
        {"a[1]", good, "holds a bracket"},
        {"hello", JoinPath(home_.Path(), "none.trx"), "could not be read"},
        {"hello", notScript, "no [BUILD] section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.templatePath);
        std::optional<std::string> why = NewProjectRefusal(c.name, c.templatePath);
        if (*c.says == 0) {
            // *why is evaluated only when the expectation fails, and then the optional holds a
            // value.
            EXPECT_FALSE(why) << *why;
        } else {
            // Must be an ASSERT, since the next line dereferences why.
            ASSERT_TRUE(why);
            EXPECT_NE(why->find(c.says), std::string::npos) << *why;
        }
    }
    // The name hello was accepted above, yet asking alone must not create its folder.
    EXPECT_FALSE(DirectoryExists(ProjectFolder("hello")));
}

TEST_F(NewProject, TrellRunsInTheRootWithTheExactLine) {
    std::vector<LaunchRequest> launched;
    std::vector<std::string> folders;
    InstalledProjectHooks().findProgram = [](const std::string& p) { return p == "trell.exe"; };
    InstalledProjectHooks().launchAction = [&](const LaunchRequest& r) {
        launched.push_back(r);
        // Recorded inside the hook, because RunTrell has put the directory back by the time it
        // returns.
        folders.push_back(CurrentDirectory());
        return 0u;
    };
    std::string before = home_.Path();
    // The fixture starts in the projects root, where a missing change of directory would go
    // unnoticed. Starting in the home folder makes both the move and the return visible.
    SetCurrentDirectoryTo(before);
    std::string tpl = WriteTemplate("good.trx", kSmallTemplate);
    // The path is where the project file is expected, and it is returned even though the fake
    // launch creates nothing.
    EXPECT_EQ(RunTrell("hello", tpl), Root() + "\\hello\\hello.hpr");
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].mode, LaunchMode::RunCommand);
    EXPECT_EQ(launched[0].clear, ClearOutput::Yes);
    EXPECT_TRUE(launched[0].captured);
    EXPECT_EQ(launched[0].commandLine, "trell.exe filename=hello \"" + tpl + "\"");
    EXPECT_EQ(folders[0], Root());
    EXPECT_EQ(CurrentDirectory(), before);
    // Trell made nothing: nothing is there to open.
    EXPECT_FALSE(DirectoryExists(ProjectFolder("hello")));
}

TEST_F(NewProject, WithoutTrellTheProjectIsMadeHere) {
    InstalledProjectHooks().findProgram = [](const std::string&) { return false; };
    bool launched = false;
    // The comma expression sets the flag and then returns 0u.
    InstalledProjectHooks().launchAction = [&](const LaunchRequest&) { return launched = true, 0u; };
    std::string tpl = WriteTemplate("good.trx", kSmallTemplate);
    std::string hpr = RunTrell("my app", tpl);
    EXPECT_FALSE(launched);
    EXPECT_NE(output_.find("trell.exe was not found"), std::string::npos) << output_;
    // The line break before </text> does not become part of the file.
    EXPECT_EQ(test::ReadFile(InProject("my app", "main.hla")), "program main;\r\nbegin main;\r\nend main;");
    // Opening the returned path shows that the generated text loads as a project, with the blank
    // in the job name kept.
    OpenProject(hpr);
    ASSERT_TRUE(ProjectIsOpen());
    ASSERT_EQ(CurrentProject().jobs.size(), 1u);
    EXPECT_EQ(CurrentProject().jobs[0]->name, "my app");
    EXPECT_EQ(CurrentProject().jobs[0]->kind, JobKind::Program);
}

TEST_F(NewProject, WithoutTrellABrokenScriptMakesNothing) {
    InstalledProjectHooks().findProgram = [](const std::string&) { return false; };
    // mkdir stands before the broken call, so a script run line by line would leave the folder
    // half behind. The last check shows that none remains.
    std::string tpl = WriteTemplate("half.trx", "[BUILD]\r\nmkdir $(filename)\r\n#MISSING\r\n");
    RunTrell("half", tpl);
    EXPECT_NE(output_.find("The project was not made: the script calls #MISSING"), std::string::npos)
        << output_;
    EXPECT_FALSE(DirectoryExists(ProjectFolder("half")));
}

} // namespace
} // namespace tesk
