/*
 * Checks how the tool chain's environment variables and macro paths are built from the home
 * folder, user settings and current project, and what the environment report prints. The fixture
 * saves the real variables, then puts the process state on a fixed home folder, and a test either
 * runs InitialiseEnvironment or sets variables by hand. Report output goes through a replaced
 * append sink into pieces_, so the tests compare the separate appends as well as their text.
 * Variables, settings, macro context and sink belong to the whole process, so what SetUp changes
 * must be undone in TearDown.
 */
#include "store/environment.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/append.h"
#include "platform/file_system.h"
#include "store/path_macros.h"
#include "store/process_state.h"
#include "store/settings.h"
#include "store/show_environment.h"

namespace tesk {
namespace {

// The order matters: saved_ holds the old values by the same index, so the list must name each
// variable a test here changes.
const char* const kToolVars[] = {"PATH", "hlainc", "lib", "hlalib", "hlatmp", "include"};

// Keeps an unset variable (nullopt) apart from one that is set but empty, so that WriteVar can
// restore either state.
std::optional<std::string> ReadVar(const char* name) {
    if (!IsEnvironmentSet(name)) return std::nullopt;
    return GetEnvironmentValue(name);
}
void WriteVar(const char* name, const std::optional<std::string>& value) {
    // A null value makes Windows delete the variable instead of setting it to empty text.
    SetEnvironmentVariableA(name, value ? value->c_str() : nullptr);
}

// A made-up installation in H:\tesk; the real environment, settings and state come back after.
class EnvironmentTest : public testing::Test {
protected:
    void SetUp() override {
        // Runs before a test can change a variable; saving later would store test values as the
        // real ones.
        for (const char* v : kToolVars) saved_.push_back(ReadVar(v));
        ResetProcessState();
        Process().home = "H:\\tesk";
        Process().templatesFolder = "H:\\tesk\\Data\\Templates";
        AppSettings().user.Store().SetText("");
        oldSink_ = SetAppendSink([this](std::string_view t) { pieces_.emplace_back(t); });
    }
    void TearDown() override {
        // The sink lambda holds this fixture's address, so it must be gone before the fixture is
        // destroyed.
        SetAppendSink(std::move(oldSink_));
        for (size_t i = 0; i < saved_.size(); ++i) WriteVar(kToolVars[i], saved_[i]);
        ResetMacroContext();
        ResetProcessState();
        ResetSettings();
    }

    std::vector<std::string> pieces_;

private:
    std::vector<std::optional<std::string>> saved_;
    AppendSink oldSink_;
};

TEST_F(EnvironmentTest, StartupSetsTheToolChainFromTheHomeFolder) {
    // The expected PATH has no trace of this folder: startup replaces an inherited PATH and does
    // not extend it.
    SetEnvironmentValue("PATH", "C:\\inherited");
    InitialiseEnvironment();
    EXPECT_EQ(GetEnvironmentValue("PATH"), "H:\\tesk\\bin;");
    EXPECT_EQ(GetEnvironmentValue("hlainc"), "H:\\tesk\\hlainc");
    EXPECT_EQ(GetEnvironmentValue("lib"), "H:\\tesk\\hlalib");
    EXPECT_EQ(GetEnvironmentValue("hlalib"), "H:\\tesk\\hlalib\\hlalib.lib");
    EXPECT_EQ(GetEnvironmentValue("hlatmp"), "H:\\tesk\\temp");
    EXPECT_EQ(GetEnvironmentValue("include"), "H:\\tesk\\fasminc");
    EXPECT_EQ(Process().projectsRoot, "H:\\tesk\\Projects");
}

TEST_F(EnvironmentTest, UserPathAndProjectsRootAreExpanded) {
    // Both %h and $ give the home folder here, and %i gives its hlainc folder. The expanded user
    // path comes first, then a semicolon, then the bin folder.
    AppSettings().user.SetUserPath("%h\\tools;$\\more;%i\\x");
    AppSettings().user.SetProjFold("$\\My Projects");
    InitialiseEnvironment();
    EXPECT_EQ(GetEnvironmentValue("PATH"),
              "H:\\tesk\\tools;H:\\tesk\\more;H:\\tesk\\hlainc\\x;H:\\tesk\\bin;");
    EXPECT_EQ(Process().projectsRoot, "H:\\tesk\\My Projects");
}

TEST_F(EnvironmentTest, AnEmptyUserPathStillAddsItsSemicolon) {
    AppSettings().user.SetUserPath("");
    InitialiseEnvironment();
    EXPECT_EQ(GetEnvironmentValue("PATH"), ";H:\\tesk\\bin;");
}

TEST_F(EnvironmentTest, HlaTempFollowsTheProject) {
    InitialiseEnvironment();
    SetHlaTemp("C:\\work\\demo\\temp");
    EXPECT_EQ(GetEnvironmentValue("hlatmp"), "C:\\work\\demo\\temp");
    EXPECT_EQ(PathMacros("%t\\a.asm"), "C:\\work\\demo\\temp\\a.asm");
    ResetHlaTemp();
    EXPECT_EQ(GetEnvironmentValue("hlatmp"), "H:\\tesk\\temp");
}

TEST_F(EnvironmentTest, ShowEnvironmentWithoutProjectOrDocument) {
    Process().projectsRoot = "P:\\projects";
    SetEnvironmentValue("hlatmp", "T:\\tmp");
    SetEnvironmentValue("hlalib", "H:\\tesk\\hlalib\\hlalib.lib");
    SetEnvironmentValue("lib", "H:\\tesk\\hlalib");
    SetEnvironmentValue("hlainc", "H:\\tesk\\hlainc");
    WriteVar("include", std::nullopt); // not set: nothing after its label
    std::string longPath;
    // Gives 3790 characters (10 entries of 11, 90 of 12 and 200 of 13), so a small fixed buffer in
    // the report would show as a cut PATH.
    for (int i = 0; i < 300; ++i) longPath += "C:\\folder" + std::to_string(i) + ";";
    SetEnvironmentValue("PATH", longPath);
    ShowEnvironment();
    std::vector<std::string> expected = {
        "TESK Environment and Related Macros\r\n===================================\r\n"
        "%h home    : H:\\tesk\r\n%p projects: P:\\projects\r\n"
        "%x templts : H:\\tesk\\Data\\Templates\r\n",
        "$$ current : " + CurrentDirectory() + "\r\n",
        "\r\n%t hlatmp   :T:\\tmp\r\n",
        "   hlalib   :H:\\tesk\\hlalib\\hlalib.lib\r\n",
        "%l lib      :H:\\tesk\\hlalib\r\n",
        "%i hlainc   :H:\\tesk\\hlainc\r\n",
        "%f include  :\r\n",
        "%s filename :",
        "\r\n   PATH     :" + longPath + "\r\n\r\n",
    };
    EXPECT_EQ(pieces_, expected);
    EXPECT_GT(longPath.size(), 3000u);
}

TEST_F(EnvironmentTest, ShowEnvironmentNamesTheProjectAndTheDocumentTab) {
    InitialiseEnvironment();
    SetMacroContext({[] { return std::optional<std::string>("C:\\work\\demo"); },
                     [] { return std::optional<std::string>("C:\\work\\demo\\src\\main.hla"); },
                     [] { return std::optional<std::string>("main.hla"); }});
    ShowEnvironment();
    // The report without project or document has nine pieces; the project line adds one at index 1
    // and the document name one at index 9. ASSERT stops here on another count, before the
    // indexing below.
    ASSERT_EQ(pieces_.size(), 11u);
    EXPECT_EQ(pieces_[1], "%c project : C:\\work\\demo\r\n");
    EXPECT_EQ(pieces_[2], "$$ current : " + CurrentDirectory() + "\r\n");
    EXPECT_EQ(pieces_[7], "%f include  :H:\\tesk\\fasminc\r\n");
    EXPECT_EQ(pieces_[8], "%s filename :");
    EXPECT_EQ(pieces_[9], "main.hla");
    EXPECT_EQ(pieces_[10], "\r\n   PATH     :H:\\tesk\\bin;\r\n\r\n");
}

} // namespace
} // namespace tesk
