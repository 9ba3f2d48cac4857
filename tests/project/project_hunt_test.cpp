// Project files with odd content, and the paths and saves around opening and closing.
#include "project/project.h"

#include <gtest/gtest.h>

#include "tests/project/project_fixture.h"

namespace tesk {
namespace {

using test::ProjectTest;

class ProjectHunt : public ProjectTest {
protected:
    std::vector<std::string> DocPaths() {
        std::vector<std::string> paths;
        for (auto& d : Documents().items) paths.push_back(d->fullPath);
        return paths;
    }
};

std::string WithBreaks(std::string text, const std::string& brk) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
            out += brk;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST_F(ProjectHunt, LineBreakStylesOpenTheSameProject) {
    const std::string crlf =
        "[HPR Settings]\r\nProject Version=10\r\ntab=6\r\n\r\n[HPR Jobs]\r\nmy job\r\nv1.2\r\n"
        "\r\n[my job.files]\r\na.hla,,hlaprogram\r\n\r\n[my job]\r\ntype=program\r\nconsole=true\r\n"
        "\r\n[v1.2]\r\ntype=miscjob\r\n\r\n[v1.2.files]\r\nb.txt,,misc";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"crlf", crlf}, {"lf", WithBreaks(crlf, "\n")}, {"cr", WithBreaks(crlf, "\r")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProject();
        output_.clear();
        WriteInProject(c.name, "a.hla", "");
        WriteInProject(c.name, "b.txt", "");
        std::string path = MakeProject(c.name, c.text);
        OpenProject(c.name);
        ASSERT_TRUE(ProjectIsOpen()) << output_;
        Project& p = CurrentProject();
        ASSERT_EQ(p.jobs.size(), 2u);
        EXPECT_EQ(p.jobs[0]->name, "my job");
        EXPECT_EQ(p.jobs[0]->kind, JobKind::Program);
        EXPECT_TRUE(p.jobs[0]->console);
        EXPECT_EQ(p.jobs[1]->name, "v1.2");
        EXPECT_EQ(p.jobs[1]->kind, JobKind::MiscJob);
        EXPECT_EQ(DocPaths(), (std::vector<std::string>{"a.hla", "b.txt"}));
        EXPECT_EQ(AppSettings().working.tabSize, 6u);
        ASSERT_FALSE(CloseProject());
        // Reopened after the close wrote it back: still the same project.
        OpenProject(c.name);
        ASSERT_TRUE(ProjectIsOpen());
        EXPECT_EQ(CurrentProject().jobs.size(), 2u);
        EXPECT_EQ(DocPaths(), (std::vector<std::string>{"a.hla", "b.txt"}));
        ASSERT_FALSE(CloseProject());
        EXPECT_FALSE(FileExists(InProject(c.name, std::string("old_") + c.name + ".hpr")));
    }
}

} // namespace
} // namespace tesk
