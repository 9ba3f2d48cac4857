// The console build end to end: TESK.exe -b / -ba on the bundled demo project, in a fresh copy
// of the home folder whose bin\ holds the stand-in tool chain.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build/tool_commands.h"
#include "platform/file_system.h"
#include "store/text_buffer.h"
#include "tests/app/console_child.h"
#include "tests/support/child_process.h"
#include "tests/support/standin_script.h"

namespace tesk {
namespace {

using test::StandinScript;
using test::StandinSession;

using test::WithoutWineNoise;

class ConsoleBuildTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no build runs with a tool
        // left uncopied.
        for (const char* tool : test::kStandinTools)
            ASSERT_TRUE(CopyFileTo(StandinSession::Tool(tool), home_.File(std::string("bin\\") + tool + ".exe"), true));
    }
    test::ChildResult Build(const std::string& args) {
        // One test calls Build three times on the same session; without this its later tool lists
        // would still hold the earlier runs.
        tools_.ClearLog();
        test::ChildOptions o;
        o.program = home_.Program();
        o.arguments = args;
        // Answers the "press enter to exit" prompt that ends the expected output.
        o.input = "\r\n";
        o.timeoutMs = 60000;
        // Started in the project's folder, as a user building from a console there would.
        o.workingDir = home_.File("Projects\\demo");
        test::ChildResult r = RunChild(o);
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.output;
        // gtest evaluates the streamed part only when the check fails, so front() is not reached
        // on an empty list.
        EXPECT_TRUE(r.boxTexts.empty()) << r.boxTexts.front();
        r.output = WithoutWineNoise(r.output);
        return r;
    }
    // Repeated tools stay in the list, one entry per run, so it shows both the order and the
    // number of launches.
    std::vector<std::string> Tools() const {
        std::vector<std::string> names;
        for (const auto& run : tools_.Runs()) names.push_back(run.tool);
        return names;
    }
    std::string Demo(const std::string& name) const { return home_.File("Projects\\demo\\" + name); }

    test::HomeCopy home_;
    StandinSession tools_;
};

// Closes the block of each of the three jobs in the expected console texts.
const std::string kSep = std::string(kSeparatorLine) + "\r\n\r\n";

// demo stops at its first compile, so neither porc nor polink runs for it. calc then takes two
// compiles and a link, strutil a compile and a library run: 1 + 3 + 2 = 6 processes.
TEST_F(ConsoleBuildTest, FailedCompileStopsItsJobAndTheOthersStillBuild) {
    StandinScript script;
    // The second argument limits the rule to demo.hla; the compiles of calc.hla, mathunit.hla and
    // strutil.hla still succeed.
    script.For("hlaparse", "\"demo.hla\"").Stdout("Error in file \"demo.hla\" at line 7\r\n").Exit(1);
    tools_.SetScript(script);
    test::ChildResult r = Build("-b demo.hpr");
    // Every Append line gets one more CR LF on the console; the tools write straight into it.
    EXPECT_EQ(r.output, "Build: demo\r\n\r\n-demo.hla\r\n\r\nError in file \"demo.hla\" at line 7\r\n"
                        "Return :1\r\n\r\n" + kSep +
                        "Build: calc\r\n\r\n-calc.hla\r\n\r\n-mathunit.hla\r\n\r\nLink :calc\r\n\r\n" +
                        kSep + "Build: strutil\r\n\r\n-strutil.hla\r\n\r\nLibrary :strutil\r\n\r\n" +
                        kSep + "Build done\r\nProcesses launched : 6\r\nErrors Returned :1\r\n\r\n"
                        "\r\npress enter to exit\r\n");
    // One failed job is enough for exit code 1, even though the jobs after it succeed.
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_EQ(Tools(), (std::vector<std::string>{"hlaparse", "hlaparse", "hlaparse", "polink",
                                                 "hlaparse", "polib"}));
    auto runs = tools_.Runs();
    // Fatal, because the checks below index up to runs[5].
    ASSERT_EQ(runs.size(), 6u);
    // Taken as the child spelled it: the path may differ from home_ in letter case, while the
    // command line below is compared exactly.
    std::string folder = runs[0].workingDirectory;
    EXPECT_TRUE(EqualsIgnoreCase(folder, home_.File("Projects\\demo"))) << folder;
    EXPECT_EQ(runs[0].commandLine, "hlaparse -@ -level=high -ccoff -obj:\"" + folder + "\" \"demo.hla\"");
    // If hlatmp were absent, value_or would leave "\calc.link" and the comparison below would fail
    // with a readable message.
    std::string calcLink = runs[3].Env("hlatmp").value_or("") + "\\calc.link";
    EXPECT_EQ(runs[3].commandLine, "polink @\"" + calcLink + "\"");
    // The text comes from the run's record, since the response file itself is gone once the build
    // ends.
    EXPECT_EQ(runs[3].FileText(calcLink),
              "-heap:0x1000000,0x1000\r\n-stack:0x1000000,0x1000\r\n-base:0x4000000\r\n-fixed\r\n"
              "-machine:ix86\r\n-subsystem:console\r\n-nologo\r\n-out:calc.exe\r\n"
              "kernel32.lib\r\nuser32.lib\r\nhlalib.lib\r\ncalc.obj\r\nmathunit.obj\r\n\r\n");
    std::string libLink = runs[5].Env("hlatmp").value_or("") + "\\strutil.link";
    // A library's response file has an empty first line, the output name and the objects, with
    // none of the options or import libraries calc gets.
    EXPECT_EQ(runs[5].FileText(libLink), "\r\n-out:strutil.lib\r\nstrutil.obj\r\n\r\n");
    EXPECT_TRUE(EqualsIgnoreCase(*runs[5].Env("hlatmp"), home_.File("temp")));
    EXPECT_NE(runs[5].Env("PATH")->find(home_.File("bin")), std::string::npos);
    EXPECT_FALSE(FileExists(Demo("demo.exe")));
    EXPECT_TRUE(FileExists(Demo("calc.exe")));
    EXPECT_TRUE(FileExists(Demo("strutil.lib")));
    EXPECT_FALSE(FileExists(calcLink)) << "response files are deleted";
}

// The rebuild launches 3 tools for demo, 3 for calc and 2 for strutil, 8 in all. The next build
// needs 3, and the one after the header change needs 5.
TEST_F(ConsoleBuildTest, RebuildThenBuildOfNothingChangedThenAChangedHeader) {
    test::ChildResult r = Build("-ba demo.hpr");
    EXPECT_EQ(r.exitCode, 0u) << r.output;
    EXPECT_EQ(Tools(), (std::vector<std::string>{"hlaparse", "porc", "polink", "hlaparse", "hlaparse",
                                                 "polink", "hlaparse", "polib"}));
    auto runs = tools_.Runs();
    ASSERT_EQ(runs.size(), 8u);
    std::string demoLink = runs[2].Env("hlatmp").value_or("") + "\\demo.link";
    EXPECT_EQ(runs[2].FileText(demoLink),
              "-heap:0x1000000,0x1000\r\n-stack:0x1000000,0x1000\r\n-base:0x4000000\r\n-fixed\r\n"
              "-machine:ix86\r\n-subsystem:console\r\n-nologo\r\n-out:demo.exe\r\n"
              "kernel32.lib\r\nuser32.lib\r\nhlalib.lib\r\ndemo.obj\r\ndemo.res\r\n\r\n");
    EXPECT_NE(r.output.find("Processes launched : 8\r\nErrors Returned :0\r\n"), std::string::npos);

    // No source compiles again, yet each job still links or makes its library: being up to date
    // spares the compile step, not the last one.
    r = Build("-b demo.hpr");
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(Tools(), (std::vector<std::string>{"polink", "polink", "polib"}));
    EXPECT_EQ(r.output, "Build: demo\r\n\r\nLink :demo\r\n\r\n" + kSep + "Build: calc\r\n\r\nLink :calc\r\n\r\n" +
                            kSep + "Build: strutil\r\n\r\nLibrary :strutil\r\n\r\n" + kSep +
                            "Build done\r\nProcesses launched : 3\r\nErrors Returned :0\r\n\r\n"
                            "\r\npress enter to exit\r\n");

    // The header both calc.hla and mathunit.hla include: both compile again (Auto Dependency).
    HANDLE h = CreateFileA(Demo("mathunit.hhf").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // FILETIME counts 100 ns units, so 36000000000 is one hour, which puts the header after the
    // objects just built without waiting. The high half is widened before the shift, as shifting a
    // 32-bit value by 32 is undefined.
    uint64_t later = ((uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime) + 36000000000ull;
    FILETIME ft{static_cast<DWORD>(later), static_cast<DWORD>(later >> 32)};
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
    r = Build("-b demo.hpr");
    // Only calc's two sources compile; demo and strutil go straight to their last step.
    EXPECT_EQ(Tools(), (std::vector<std::string>{"polink", "hlaparse", "hlaparse", "polink", "polib"}));
}

// Calls RunChild directly because Build would start the child in the demo project's folder, and
// this test sets no working folder.
TEST_F(ConsoleBuildTest, AMissingProjectIsNoSuccess) {
    test::ChildOptions o;
    o.program = home_.Program();
    o.arguments = "-b nothere.hpr";
    o.input = "\r\n";
    o.timeoutMs = 60000;
    test::ChildResult r = RunChild(o);
    EXPECT_FALSE(r.timedOut);
    // A bare name is looked for under the projects root; the loader says so on the console,
    // in place of a box.
    EXPECT_TRUE(r.boxTexts.empty());
    // rfind with position 0 tests for a prefix; whatever follows the warning is not compared.
    EXPECT_EQ(WithoutWineNoise(r.output).rfind("TESK WARNING: Project file not found :nothere.hpr", 0), 0u)
        << r.output;
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_TRUE(tools_.Runs().empty());
}

} // namespace
} // namespace tesk
