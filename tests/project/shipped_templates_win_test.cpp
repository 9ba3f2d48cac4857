// The templates the build ships in its home folder: each passes the check, makes a project
// that opens with its job kind, keys and every file, and one "Standard" folder holds them.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "project/new_project.h"
#include "project/template_script.h"
#include "store/text_buffer.h"
#include "tests/project/project_fixture.h"

namespace tesk {
namespace {

// Points into the built home folder, so the tests read the templates as they are shipped and not
// copies made for testing.
std::string Templates() { return JoinPath(JoinPath(test::BuiltHomeFolder(), "Data"), "Templates"); }

class ShippedTemplates : public test::ProjectTest {};

TEST_F(ShippedTemplates, EachMakesAProjectThatOpensWhole) {
    struct Case {
        std::string file;
        JobKind kind;
        const char* output;
        bool linkSection;
        bool def;
        size_t sources; // documents besides the linked libraries
    } cases[] = {
        {"Standard\\HLA_Program.trx", JobKind::Program, "probe app.exe", true, false, 1},
        {"Standard\\HLA_Modular.trx", JobKind::Modular, "probe app.exe", true, false, 3},
        {"Standard\\HLA_Lib.trx", JobKind::Library, "probe app.lib", false, false, 2},
        {"Standard\\HLA_DLL.trx", JobKind::Dll, "probe app.dll", true, true, 2},
        {"Standard\\FASM_Program.trx", JobKind::Asm, "probe app.exe", false, false, 1},
        {"HLA_Windows.trx", JobKind::Program, "probe app.exe", true, false, 2},
    };
    // The blank in the name is on purpose: it ends up in the folder, the project file, the section
    // headers and the output name, and each has to cope with it.
    const std::string name = "probe app";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ResetProject();
        std::string script = test::ReadFile(JoinPath(Templates(), c.file));
        ASSERT_FALSE(script.empty());
        // The check passes when it gives false, meaning that it found nothing to object to.
        EXPECT_FALSE(PreflightTemplate(script, name));
        TemplatePlan plan = PlanTemplate(script, {{"filename", name}});
        ASSERT_TRUE(plan.ok) << plan.error;
        // The folder belongs to one pass of the loop and goes away at its end, so the project
        // inside it is closed as the pass's last step.
        test::TempDir root;
        // Planning only works out the result; this call writes it below the root. It returns an
        // error text, and an empty one means success.
        ASSERT_EQ(ApplyTemplatePlan(plan, root.Path()), "");
        // Cleared just before opening, so any output or box checked below comes from opening the
        // new project.
        output_.clear();
        boxes_.Clear();
        OpenProject(JoinPath(JoinPath(root.Path(), name), name + ".hpr"));
        ASSERT_TRUE(ProjectIsOpen());
        EXPECT_EQ(output_, "");
        // The text after << is evaluated only when the check fails, and then there is at least one
        // box to index.
        EXPECT_TRUE(boxes_.Shown().empty()) << boxes_.Shown()[0].text;
        Project& p = CurrentProject();
        ASSERT_EQ(p.jobs.size(), 1u);
        EXPECT_EQ(p.jobs[0]->name, name);
        EXPECT_EQ(p.jobs[0]->kind, c.kind);
        std::string value;
        EXPECT_TRUE(p.file.ReadString(name, "output", value));
        EXPECT_EQ(value, c.output);
        EXPECT_EQ(p.file.HasSection(name + ".link"), c.linkSection);
        EXPECT_EQ(p.file.HasKey(name, "def"), c.def);
        EXPECT_EQ(p.file.ReadInt("HPR Settings", "Project Version"), 10);
        EXPECT_TRUE(p.file.HasKey("HPR Settings", "mainfile"));
        size_t sources = 0, libraries = 0;
        for (const auto& doc : Documents().items) {
            if (doc->fileType == FileType::ExtLinked) ++libraries;
            else ++sources;
        }
        EXPECT_EQ(sources, c.sources);
        // Linked libraries are counted apart from the sources: three for each template here except
        // the library one, which links none and is not asked for a main file either.
        EXPECT_EQ(libraries, c.kind == JobKind::Library ? 0u : 3u);
        if (c.kind != JobKind::Library) {
            EXPECT_TRUE(p.file.ReadString(name, "main", value));
            EXPECT_TRUE(FileExists(value)) << value;
        }
        (void)CloseProject();
    }
}

TEST_F(ShippedTemplates, OneStandardFolderWithTheNewFileTemplates) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(JoinPath(Templates(), "*").c_str(), &found);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    int standard = 0;
    do {
        // The names are compared without regard to letter case, so the folder counts however it is
        // spelled, and the total shows both a missing folder and a second one.
        if (EqualsIgnoreCase(found.cFileName, "standard")) ++standard;
    } while (FindNextFileA(h, &found));
    FindClose(h);
    EXPECT_EQ(standard, 1);
    for (const char* name : {"program.txt", "assembler.txt", "unit.txt", "dll.txt"})
        EXPECT_TRUE(FileExists(JoinPath(JoinPath(Templates(), "standard"), name))) << name;
    // Goes through the program's own list, so a template added there without a shipped file fails
    // here.
    for (const char* name : kQuickTemplates)
        EXPECT_TRUE(FileExists(JoinPath(JoinPath(Templates(), "Standard"), name))) << name;
}

} // namespace
} // namespace tesk
