// The stand-in tool chain that the build tests rely on, run the way the build runs it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build/process_runner.h"
#include "platform/append.h"
#include "platform/file_system.h"
#include "store/process_state.h"
#include "tests/support/standin_script.h"
#include "tests/support/test_support.h"

namespace tesk {
namespace {

using test::StandinScript;
using test::StandinSession;
using test::TempDir;

// The quotes go into the command line itself, so a tool path containing spaces is still read as
// one program name.
std::string Tool(const std::string& name) { return "\"" + StandinSession::Tool(name) + "\""; }

// Runs in a fresh working directory with the output collected.
class StandinTest : public testing::Test {
protected:
    // Both sinks append to the same output_ string, so a test sees the tool's text and the
    // runner's own "Return :" lines in the order they arrived. Windowed mode is needed for that:
    // in a console build the child's text bypasses the capture sink.
    void SetUp() override {
        oldDir_ = CurrentDirectory();
        ASSERT_TRUE(SetCurrentDirectoryTo(dir_.Path()));
        oldTemp_ = GetEnvironmentValue("hlatmp");
        CreateDirectoryAt(dir_.File("temp"));
        SetEnvironmentValue("hlatmp", dir_.File("temp"));
        Process().cmdreturn = RunMode::Windowed;
        oldAppend_ = SetAppendSink([this](std::string_view t) { output_ += t; });
        oldCapture_ = SetCaptureSink([this](std::string_view t) { output_ += t; });
    }
    void TearDown() override {
        // The sinks hold lambdas that capture this fixture, so they are replaced before it is
        // destroyed.
        SetAppendSink(std::move(oldAppend_));
        SetCaptureSink(std::move(oldCapture_));
        SetEnvironmentValue("hlatmp", oldTemp_);
        // Windows will not remove a directory that is a process's current one, so the test leaves
        // dir_ before its destructor runs.
        SetCurrentDirectoryTo(oldDir_);
    }

    TempDir dir_;
    std::string output_;

private:
    std::string oldDir_;
    std::string oldTemp_;
    AppendSink oldAppend_;
    AppendSink oldCapture_;
};

TEST_F(StandinTest, EveryToolNameIsInstalled) {
    for (const char* name : test::kStandinTools)
        EXPECT_TRUE(FileExists(StandinSession::Tool(name))) << name;
}

// Rules are tried in the order they were added. "a.asm" does not fit the first rule's "b.asm" and
// falls to the second, which matches fasm despite its capitals; porc fits only the "*" rule.
TEST_F(StandinTest, FirstFittingRuleWins) {
    StandinScript script;
    script.For("fasm", "b.asm").Stdout("rule b\r\n").Exit(4);
    script.For("FASM").Stdout("any fasm\r\n");
    script.For("*").Stdout("any tool\r\n").Exit(7);
    StandinSession session(script);
    EXPECT_EQ(RunCaptured(Tool("fasm") + " b.asm"), 4u);
    EXPECT_EQ(RunCaptured(Tool("fasm") + " a.asm"), 0u);
    EXPECT_EQ(RunCaptured(Tool("porc")), 7u);
    // The middle run exits with 0, so no "Return :" line follows its text.
    EXPECT_EQ(output_, "rule b\r\nReturn :4\r\nany fasm\r\nany tool\r\nReturn :7\r\n");
}

TEST_F(StandinTest, WithoutAScriptEveryToolSucceedsSilently) {
    StandinSession session;
    EXPECT_EQ(RunCaptured(Tool("polink")), 0u);
    EXPECT_EQ(output_, "");
    // Silence alone would not prove that the tool started; the single log entry does.
    EXPECT_EQ(session.Runs().size(), 1u);
}

struct TargetCase {
    const char* tool;
    const char* arguments;
    const char* responseFile; // written as x.link first when set
    const char* target;       // relative to the working directory
};

TEST_F(StandinTest, SuccessfulToolsCreateTheTargetsTheirCommandLinesName) {
    CreateDirectoryAt(dir_.File("units"));
    CreateDirectoryAt(dir_.File("out"));
    std::string obj = "-obj:\"" + dir_.Path() + "\" ";
    const TargetCase cases[] = {
        {"hlaparse", " -@ -level=high -ccoff -obj:units \"src\\a.hla\"", nullptr, "units\\a.obj"},
        {"hlaparse", nullptr, nullptr, "b.obj"}, // arguments built below
        {"hlaparse", " -@ -level=high -sf -obj:units \"c.hla\"", nullptr, "temp\\c.asm"},
        {"fasm", " \"temp\\c.asm\" \"out\\c.obj\"", nullptr, "out\\c.obj"},
        {"porc", " -x -Fo\"out\\r.res\" \"r.rc\"", nullptr, "out\\r.res"},
        {"polink", " @\"x.link\"", "-subsystem:console\r\n-nologo\r\n-out:out\\demo.exe\r\na.obj\r\n",
         "out\\demo.exe"},
        {"polib", " @\"x.link\"", "-out:\"out\\my lib.lib\"\r\na.obj\r\n", "out\\my lib.lib"},
    };
    StandinSession session;
    for (const TargetCase& c : cases) {
        // One row needs the absolute path of the temporary directory, which is known only at run
        // time, so its null arguments are filled in here.
        std::string args = c.arguments ? c.arguments : " -@ -level=low -ccoff " + obj + "\"b.hla\"";
        if (c.responseFile) test::WriteFile(dir_.File("x.link"), c.responseFile);
        EXPECT_EQ(RunCaptured(Tool(c.tool) + args), 0u) << c.tool << args;
        EXPECT_EQ(test::ReadFile(dir_.File(c.target)), std::string("created by ") + c.tool + "\r\n")
            << c.tool << args;
    }
    auto runs = session.Runs();
    ASSERT_EQ(runs.size(), std::size(cases));
    // The polib row has since overwritten x.link, so this holds only if the log kept the text as
    // it was when polink ran.
    EXPECT_EQ(runs[5].FileText("x.link"), cases[5].responseFile);
    EXPECT_EQ(runs[5].Env("hlatmp"), dir_.File("temp"));
    EXPECT_EQ(output_, "");
}

// As the second argument of fasm, each .obj name would normally be created. A failing exit or
// NoTargets() prevents that, but a file named through Create() is still made.
TEST_F(StandinTest, FailedOrScriptedRunsCreateNoTargets) {
    StandinScript script;
    script.For("fasm", "fail").Exit(2);
    script.For("fasm", "quiet").NoTargets();
    script.For("fasm", "explicit").Create("made.txt").NoTargets();
    StandinSession session(script);
    EXPECT_EQ(RunCaptured(Tool("fasm") + " fail.asm one.obj"), 2u);
    EXPECT_EQ(RunCaptured(Tool("fasm") + " quiet.asm two.obj"), 0u);
    EXPECT_EQ(RunCaptured(Tool("fasm") + " explicit.asm three.obj"), 0u);
    EXPECT_FALSE(FileExists(dir_.File("one.obj")));
    EXPECT_FALSE(FileExists(dir_.File("two.obj")));
    EXPECT_FALSE(FileExists(dir_.File("three.obj")));
    EXPECT_EQ(test::ReadFile(dir_.File("made.txt")), "created by fasm\r\n");
}

TEST_F(StandinTest, ATargetThatCannotBeCreatedFailsTheRun) {
    StandinSession session;
    EXPECT_EQ(RunCaptured(Tool("fasm") + " a.asm \"no such folder\\a.obj\""), 1u);
    EXPECT_EQ(output_, "standin: cannot create no such folder\\a.obj\r\nReturn :1\r\n");
}

TEST_F(StandinTest, LogKeepsTheScriptOfTrellAndTheToolChainVariables) {
    test::WriteFile(dir_.File("temp_make.trx"), "mkdir %c\r\n\tcd $(filename)\r\n");
    std::string oldInc = GetEnvironmentValue("hlainc");
    SetEnvironmentValue("hlainc", "I:\\inc \"quoted\"");
    StandinSession session;
    EXPECT_EQ(RunCaptured(Tool("trell") + " \"temp_make.trx\""), 0u);
    // The variable is put back before the assertions, because a failed ASSERT leaves the test at
    // once.
    SetEnvironmentValue("hlainc", oldInc);
    auto runs = session.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].tool, "trell");
    EXPECT_EQ(runs[0].commandLine, Tool("trell") + " \"temp_make.trx\"");
    EXPECT_EQ(runs[0].FileText("temp_make.trx"), "mkdir %c\r\n\tcd $(filename)\r\n");
    EXPECT_EQ(runs[0].Env("hlainc"), "I:\\inc \"quoted\"");
    EXPECT_EQ(runs[0].Env("PATH"), GetEnvironmentValue("PATH"));
    session.ClearLog();
    EXPECT_TRUE(session.Runs().empty());
}

TEST(StandinFormat, EscapesSurviveARoundTrip) {
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    // Text that already looks like an escape must come back as it was, so "\x41" may not turn into
    // "A", and a lone backslash at the end must survive.
    all += "\\r\\x41 \\";
    std::string escaped = test::StandinEscape(all);
    EXPECT_EQ(escaped.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(test::StandinUnescape(escaped), all);
}

TEST(StandinFormat, PatternLinesAreNumberedAndCutAnywhere) {
    std::string whole = test::StandinPattern(1000);
    EXPECT_EQ(whole.substr(0, 11), "0000000000 ");
    EXPECT_EQ(whole.substr(64, 11), "0000000001 ");
    EXPECT_EQ(whole.substr(62, 2), "\r\n");
    std::string pieces;
    // Steps of 77 bytes do not line up with the 64-byte lines, so the pieces start in mid-line.
    // The last one starts at 924 and is cut to 76 bytes.
    for (uint64_t at = 0; at < 1000; at += 77) test::StandinPattern(pieces, at, std::min<uint64_t>(77, 1000 - at));
    EXPECT_EQ(pieces, whole);
}

} // namespace
} // namespace tesk
