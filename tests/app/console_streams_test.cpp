// The console build as scripts and build servers run it: TESK.exe -b (and its companion
// TESKc.exe) from a fresh home folder, with standard output a file or a pipe, standard error a
// file and standard input the kinds that come without a console. The tools write into exactly
// what TESK writes into, in order, and no run waits for input that will never come.
#include <string>

#include <gtest/gtest.h>

#include "build/tool_commands.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "tests/app/console_child.h"
#include "tests/support/child_process.h"
#include "tests/support/standin_script.h"

namespace tesk {
namespace {

using test::StandinScript;
using test::StandinSession;
using test::StdinKind;
using test::StdoutKind;

constexpr char kProject[] =
    "[HPR Settings]\r\nProject Version=10\r\n"
    "\r\n[HPR Jobs]\r\np\r\n"
    "\r\n[p.files]\r\np.hla,,hlaprogram\r\n"
    "\r\n[p]\r\nconsole=true\r\noutput=p.exe\r\ntype=program\r\nmain=p.hla\r\n"
    "\r\n[p.link]\r\n-machine:ix86\r\n";

constexpr char kToolOut[] = "Error in file \"p.hla\" at line 2 [errid:1]\r\n";
constexpr char kToolErr[] = "hlaparse: 1 error\r\n";
constexpr size_t kBigOutput = 5 * 1000 * 1000;

enum class Tools {
    Failing,    // the compiler prints kToolOut and kToolErr, echoes its input, and returns 1
    BigOutput,  // the compiler prints kBigOutput bytes and returns 1
    Passing,    // compiler and linker succeed silently
    NoCompiler, // bin\ holds no hlaparse.exe
};

struct Case {
    const char* name;
    const char* program;
    Tools tools;
    StdoutKind out;
    StdinKind in;
};

const std::string kSep = std::string(kSeparatorLine) + "\r\n\r\n";
const std::string kPrompt = "\r\npress enter to exit\r\n";

std::string Summary(int launched, int errors) {
    return "Build done\r\nProcesses launched : " + std::to_string(launched) +
           "\r\nErrors Returned :" + std::to_string(errors) + "\r\n\r\n";
}

// The whole of standard output, TESK's lines (each with the console's extra CR LF) and the
// tool's own text in between.
std::string ExpectedOutput(const Case& c, const std::string& home) {
    std::string head = "Build: p\r\n\r\n-p.hla\r\n\r\n";
    switch (c.tools) {
    case Tools::Failing: {
        std::string echoed = c.in == StdinKind::OneLineFile ? test::kInputLine : "";
        return head + kToolOut + echoed + "Return :1\r\n\r\n" + kSep + Summary(1, 1) + kPrompt;
    }
    case Tools::BigOutput:
        return head + test::StandinPattern(kBigOutput) + "Return :1\r\n\r\n" + kSep +
               Summary(1, 1) + kPrompt;
    case Tools::Passing: return head + "Link :p\r\n\r\n" + kSep + Summary(2, 0) + kPrompt;
    case Tools::NoCompiler: {
        return head + "Tool not found: hlaparse.exe (looked in " + home + "\\bin and on PATH)" +
               "\r\n\r\nReturn :2\r\n\r\n" + kSep +
               Summary(1, 1) + kPrompt;
    }
    }
    return {};
}

const Case kCases[] = {
    {"file out, null input", "TESK.exe", Tools::Failing, StdoutKind::File, StdinKind::NullDevice},
    {"pipe out, empty file in", "TESK.exe", Tools::Failing, StdoutKind::Pipe, StdinKind::EmptyFile},
    {"file out, one line in", "TESK.exe", Tools::Failing, StdoutKind::File, StdinKind::OneLineFile},
    {"pipe out, closed pipe in", "TESK.exe", Tools::Failing, StdoutKind::Pipe,
     StdinKind::ClosedPipe},
    {"5 MB of tool output", "TESK.exe", Tools::BigOutput, StdoutKind::Pipe, StdinKind::NullDevice},
    {"missing compiler", "TESK.exe", Tools::NoCompiler, StdoutKind::File, StdinKind::NullDevice},
    {"passing build", "TESK.exe", Tools::Passing, StdoutKind::File, StdinKind::OneLineFile},
    {"companion, failing build", "TESKc.exe", Tools::Failing, StdoutKind::Pipe,
     StdinKind::NullDevice},
    {"companion, passing build", "TESKc.exe", Tools::Passing, StdoutKind::File,
     StdinKind::OneLineFile},
};

TEST(ConsoleStreams, ToolsWriteWhereTeskWritesAndNoRunWaits) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test::HomeCopy home;
        for (const char* tool : test::kStandinTools) {
            if (c.tools == Tools::NoCompiler && std::string(tool) == "hlaparse") continue;
            ASSERT_TRUE(CopyFileTo(StandinSession::Tool(tool),
                                   home.File(std::string("bin\\") + tool + ".exe"), true));
        }
        std::string folder = home.File("Projects\\p");
        ASSERT_TRUE(CreateDirectoryAt(folder));
        test::WriteFile(folder + "\\p.hpr", kProject);
        test::WriteFile(folder + "\\p.hla", "program p;\r\nbegin p;\r\nend p;\r\n");

        StandinScript script;
        if (c.tools == Tools::Failing)
            script.For("hlaparse").Stdout(kToolOut).Stderr(kToolErr).EchoStdin().Exit(1);
        else if (c.tools == Tools::BigOutput)
            script.For("hlaparse").StdoutBytes(kBigOutput).Exit(1);
        StandinSession session(script);

        test::StreamsRun r = test::RunWithStreams(home.File(c.program), "-b p.hpr", folder, c.out,
                                                  c.in, 30000);
        ASSERT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut);
        std::string expected = ExpectedOutput(c, home.Path());
        if (c.tools == Tools::BigOutput) {
            EXPECT_EQ(r.out.size(), expected.size());
            EXPECT_TRUE(r.out == expected) << "the tool's output did not arrive whole and in place";
        } else {
            EXPECT_EQ(r.out, expected);
        }
        EXPECT_EQ(r.err, c.tools == Tools::Failing ? kToolErr : "");
        EXPECT_EQ(r.exitCode, c.tools == Tools::Passing ? 0u : 1u);
    }
}

} // namespace
} // namespace tesk
