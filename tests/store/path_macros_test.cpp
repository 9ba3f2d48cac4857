/*
 * Expands short texts with PathMacros and compares each result with the exact text expected. The
 * fixture gives every case the same home, projects and templates folders and four environment
 * variables, and collects whatever the code under test appends, so that warnings can be counted.
 * The project and the current document are not fixed there: a test that needs them installs hooks
 * through SetMacroContext, and the tests without hooks see no project and no file. All of this is
 * state of the whole process, so the teardown has to undo it before the next test runs.
 */
#include "store/path_macros.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/append.h"
#include "platform/file_system.h"
#include "store/process_state.h"

namespace tesk {
namespace {

// SetUp saves the old values in this order and TearDown writes them back by the same index.
const char* const kVars[] = {"hlatmp", "hlainc", "lib", "include"};

// Known folders and variables for every case; the process state, the hooks, the Append sink
// and the variables are put back afterwards.
class PathMacrosTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* v : kVars) saved_.push_back(GetEnvironmentValue(v));
        Process().home = "H:\\home";
        Process().projectsRoot = "P:\\projects";
        Process().templatesFolder = "H:\\home\\Data\\Templates";
        SetEnvironmentValue("hlatmp", "T:\\tmp");
        SetEnvironmentValue("hlainc", "I:\\inc");
        SetEnvironmentValue("lib", "L:\\lib");
        SetEnvironmentValue("include", "F:\\fasminc");
        // The sink holds a pointer to this fixture, so TearDown must put the old sink back while
        // the fixture still exists.
        oldSink_ = SetAppendSink([this](std::string_view t) { appended_.emplace_back(t); });
        cwd_ = CurrentDirectory();
    }
    void TearDown() override {
        SetAppendSink(std::move(oldSink_));
        for (size_t i = 0; i < saved_.size(); ++i) SetEnvironmentValue(kVars[i], saved_[i]);
        ResetMacroContext();
        ResetProcessState();
    }

    // "<cwd>" in an expected text stands for the current directory.
    std::string Expect(std::string text) const {
        // 5 is the length of "<cwd>". The search starts again after each replacement, so a text
        // with two of them, as for "$$$$", is filled in completely.
        for (size_t at; (at = text.find("<cwd>")) != std::string::npos;) text.replace(at, 5, cwd_);
        return text;
    }

    std::vector<std::string> appended_;
    std::string cwd_;

private:
    std::vector<std::string> saved_;
    AppendSink oldSink_;
};

struct MacroCase {
    const char* source;
    const char* expected;
};

// Signs are taken in pairs from the left: in "$$$" the first two give the current directory and
// the third gives home. An unknown pair such as "%q" or "%%" is removed.
TEST_F(PathMacrosTest, ExpandsAsTheTwoPassesDo) {
    const MacroCase cases[] = {
        {"", ""},
        {"no macros at all", "no macros at all"},
        {"$\\bin", "H:\\home\\bin"},
        {"$$\\x", "<cwd>\\x"},
        {"$$$", "<cwd>H:\\home"},
        {"$$$$", "<cwd><cwd>"},
        {"%h|%p|%x", "H:\\home|P:\\projects|H:\\home\\Data\\Templates"},
        {"%t|%i|%l|%f", "T:\\tmp|I:\\inc|L:\\lib|F:\\fasminc"},
        {"%p\\%c", "P:\\projects\\"}, // no project open
        {"%q%p", "%p"},               // the "%" right after a removed pair is passed over
        {"%q%p%p", "%pP:\\projects"},
        {"%%p", "p"},
        {"%Hx", "x"}, // letters are case-sensitive
        {"abc%", "abc"},
        {"%", ""},
        {"a%qb", "ab"},
        {"%i\\%h$", "I:\\inc\\H:\\home" "H:\\home"},
        {"$%h", "H:\\homeH:\\home"},
        {"%$", "H:\\home"}, // a "%" just before inserted text goes, the folder stays whole
    };
    for (const MacroCase& c : cases) {
        EXPECT_EQ(PathMacros(c.source), Expect(c.expected)) << "source: " << c.source;
    }
    // An empty %c gives no warning, unlike %s without a document.
    EXPECT_TRUE(appended_.empty());
}

#ifdef _WIN32
// Folders carry no trailing backslash, the current directory at a drive root included.
TEST_F(PathMacrosTest, CurrentDirectoryAtADriveRootHasNoTrailingBackslash) {
    ASSERT_GE(cwd_.size(), 3u);
    const std::string drive = cwd_.substr(0, 2); // "Z:"
    // The backslash matters: "Z:" alone means the current directory on that drive, not its root.
    ASSERT_TRUE(SetCurrentDirectoryTo(drive + "\\"));
    const struct {
        const char* source;
        std::string expected;
    } cases[] = {{"$$\\x", drive + "\\x"}, {"$$", drive}, {"$$;$$", drive + ";" + drive}};
    for (const auto& c : cases) EXPECT_EQ(PathMacros(c.source), c.expected) << "source: " << c.source;
    // TearDown does not restore the current directory, so the test moves back itself. The loop
    // above uses EXPECT, so a mismatch does not skip this line.
    SetCurrentDirectoryTo(cwd_);
}
#endif

// The values themselves hold "$" and "%" pairs, which must come out unchanged.
TEST_F(PathMacrosTest, InsertedTextIsNeverExpandedAgain) {
    Process().home = "H:\\100%p$";
    SetEnvironmentValue("hlatmp", "T:\\$x%h");
    Process().projectsRoot = "P:\\%t";
    EXPECT_EQ(PathMacros("$\\a"), "H:\\100%p$\\a");
    EXPECT_EQ(PathMacros("%h"), "H:\\100%p$");
    EXPECT_EQ(PathMacros("%t|%p"), "T:\\$x%h|P:\\%t");
}

TEST_F(PathMacrosTest, UnsetVariablesGiveNothing) {
    SetEnvironmentValue("hlatmp", "");
    SetEnvironmentValue("include", "");
    EXPECT_EQ(PathMacros("[%t][%f]"), "[][]");
}

TEST_F(PathMacrosTest, ProjectAndDocumentComeFromTheHooks) {
    // The first hook supplies %c and the second %s.
    SetMacroContext({[] { return std::optional<std::string>("C:\\work\\demo"); },
                     [] { return std::optional<std::string>("C:\\work\\demo\\src\\a.hla"); },
                     [] { return std::optional<std::string>("a.hla"); }});
    EXPECT_EQ(PathMacros("%c\\bin|%s"), "C:\\work\\demo\\bin|C:\\work\\demo\\src\\a.hla");
    EXPECT_TRUE(appended_.empty());
}

TEST_F(PathMacrosTest, MissingDocumentWarnsOncePerOccurrence) {
    EXPECT_EQ(PathMacros("x%sy%s"), "xy");
    ASSERT_EQ(appended_.size(), 2u);
    for (const std::string& text : appended_)
        EXPECT_EQ(text, "\r\nWARNING: no current file; using %s macro\r\n");
}

TEST_F(PathMacrosTest, DestinationMayBeTheSource) {
    std::string s = "%h\\bin;$$;%q%t";
    PathMacros(s, s);
    EXPECT_EQ(s, Expect("H:\\home\\bin;<cwd>;%t"));
    std::string tail = "ab%h";
    // The source is a view into the destination, starting at "%h". The result replaces the whole
    // string, so the leading "ab" goes too.
    PathMacros(tail, std::string_view(tail).substr(2));
    EXPECT_EQ(tail, "H:\\home");
}

} // namespace
} // namespace tesk
