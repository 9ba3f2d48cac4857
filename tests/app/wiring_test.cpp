/*
 * Installs the module hooks and checks that path macros then follow the shared project and
 * document state. %c gives the open project's folder, or nothing without a project, and %s the
 * current document's full path, joined to that folder when the document has a job. The test writes
 * the shared state directly and resets it at the end.
 */
#include "app/wiring.h"

#include <gtest/gtest.h>

#include "project/document.h"
#include "project/project.h"
#include "store/path_macros.h"

namespace tesk {
namespace {

TEST(ModuleHooks, MacrosSeeTheOpenProjectAndTheCurrentDocument) {
    InstallModuleHooks();
    ResetProject();
    EXPECT_EQ(PathMacros("[%c]"), "[]");

    Project& p = CurrentProject();
    p.open = true;
    p.folder = "C:\\work\\demo";
    Job job;
    Document* inProject = AppendDocument("a.hla", "src\\a.hla", FileType::HlaProgram);
    inProject->job = &job;
    Document* free = AppendDocument("b.hla", "D:\\x\\b.hla", FileType::HlaProgram);

    struct Case {
        Document* current;
        const char* expect;
    } cases[] = {
        {inProject, "C:\\work\\demo|C:\\work\\demo\\src\\a.hla|a.hla"},
        {free, "C:\\work\\demo|D:\\x\\b.hla|b.hla"},
    };
    for (const auto& c : cases) {
        Documents().current = c.current;
        EXPECT_EQ(PathMacros("%c|%s|") + CurrentDocumentTitle().value_or("?"), c.expect);
    }
    Documents().current = nullptr;
    ResetProject();
    ResetMacroContext();
}

} // namespace
} // namespace tesk
