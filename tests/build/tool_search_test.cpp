// Which program file a build step runs: home\bin, then PATH, never the folder the build runs in.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "build/tool_search.h"
#include "platform/file_system.h"
#include "tests/support/test_support.h"

namespace tesk {
namespace {

TEST(ToolSearch, ProgramOfACommandLine) {
    EXPECT_EQ(ProgramOf("hlaparse -@ \"a.hla\""), "hlaparse");
    EXPECT_EQ(ProgramOf("  \"C:\\my tools\\fasm.exe\" a b"), "C:\\my tools\\fasm.exe");
    EXPECT_EQ(ProgramOf("\"unclosed"), "unclosed");
    EXPECT_EQ(ProgramOf(""), "");
}

TEST(ToolSearch, HomeBinThenPathNeverTheBuildFolder) {
    test::TempDir root;
    auto folder = [&](const std::string& name) {
        std::string path = JoinPath(root.Path(), name);
        CreateDirectoryAt(path);
        return path;
    };
    std::string bin = folder("bin"), project = folder("project"), user = folder("user"),
                other = folder("other");
    CreateDirectoryAt(JoinPath(project, "sub"));
    for (const std::string& file :
         {JoinPath(bin, "hlaparse.exe"), JoinPath(bin, "fasm.exe"), JoinPath(user, "polink.exe"),
          JoinPath(other, "porc.exe"), JoinPath(project, "hlaparse.exe"),
          JoinPath(project, "polink.exe"), JoinPath(project, "porc.exe"),
          JoinPath(project, "trell.exe"), JoinPath(project, "sub/tool.exe")})
        test::WriteFile(file, "MZ");
    // The build's own folder comes twice: as "." and by its full path; a folder in quotes.
    std::string path = user + ";.;" + project + ";\"" + other + "\";" + bin + ";";

    struct Case {
        std::string program;
        std::optional<std::string> found;
    } cases[] = {
        {"hlaparse", JoinPath(bin, "hlaparse.exe")}, // bin first, the project's decoy never
        {"polink", JoinPath(user, "polink.exe")},    // the first folder of PATH that has it
        {"porc", JoinPath(other, "porc.exe")},       // "." and the project folder passed over
        {"fasm.exe", JoinPath(bin, "fasm.exe")},
        {"trell", std::nullopt}, // only the project folder has it
        {"sifter", std::nullopt},
        {JoinPath(user, "polink"), JoinPath(user, "polink.exe")}, // a full path is that file
        {"sub/tool", JoinPath(project, "sub/tool.exe")}, // a folder part: as named, from here
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindProgram(c.program, bin, path, project), c.found) << c.program;
}

} // namespace
} // namespace tesk
