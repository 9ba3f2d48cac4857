#include "build/process_runner.h"

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/append.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "store/process_state.h"
#include "store/settings.h"
#include "tests/support/standin_script.h"
#include "tests/support/test_support.h"

namespace tesk {
namespace {

using test::ScriptedBoxes;
using test::StandinPattern;
using test::StandinScript;
using test::StandinSession;

// The kernel handles this process holds. GetProcessHandleCount reads 0 under Wine, so the
// system-wide handle table is counted instead.
unsigned OpenHandleCount() {
    // This mirrors the record layout that the system call writes, so the order and widths of the
    // fields must stay as they are.
    struct Entry {
        ULONG ownerPid;
        BYTE objectType;
        BYTE flags;
        USHORT value;
        PVOID object;
        ULONG access;
    };
    using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    // The function is looked up at run time, so nothing has to be linked against ntdll. A failed
    // lookup or query gives 0, which the caller must treat as "no count" rather than as a number
    // of handles.
    auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return 0;
    std::vector<char> buffer(1 << 20);
    ULONG length = 0;
    constexpr ULONG kSystemHandleInformation = 16;
    LONG status;
    // The size of the system's table is not known beforehand, so the buffer starts at 1 MiB and
    // doubles until the call stops reporting that it is too small.
    while ((status = query(kSystemHandleInformation, buffer.data(),
                           static_cast<ULONG>(buffer.size()), &length)) ==
           static_cast<LONG>(0xC0000004)) // too small
        buffer.resize(buffer.size() * 2);
    if (status != 0) return 0;
    ULONG count = *reinterpret_cast<ULONG*>(buffer.data());
    // The count is a ULONG, but the records after it are aligned for a pointer. They start at byte
    // 8 in a 64-bit build and at byte 4 in a 32-bit one, hence sizeof(PVOID) and not
    // sizeof(ULONG).
    auto entries = reinterpret_cast<const Entry*>(buffer.data() + sizeof(PVOID));
    unsigned mine = 0;
    for (ULONG i = 0; i < count; ++i)
        if (entries[i].ownerPid == GetCurrentProcessId()) ++mine;
    return mine;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
std::string ToolCommand(const std::string& tool, const std::string& args = "") {
    return Quoted(StandinSession::Tool(tool)) + (args.empty() ? "" : " " + args);
}

// What reached the user, in order: 'A' for Append, 'C' for a captured chunk.
struct Event {
    char kind;
    std::string text;
};

class ProcessRunnerTest : public testing::Test {
protected:
    // Tests compare absolute counter values, so the counters start from zero here. With no option
    // flags set, the command is not echoed unless a test asks for it.
    void SetUp() override {
        ResetRunCounters();
        Process().cmdreturn = RunMode::Windowed;
        AppSettings().working.optionFlags = 0;
        oldAppend_ = SetAppendSink([this](std::string_view t) { events_.push_back({'A', std::string(t)}); });
        oldCapture_ = SetCaptureSink([this](std::string_view t) {
            // This reads the byte just past the view, which is valid only because the runner ends
            // each chunk with a NUL that the size leaves out. The result is kept in a flag for the
            // test body to check.
            if (t.data()[t.size()] != '\0') chunkWithoutNul_ = true;
            events_.push_back({'C', std::string(t)});
        });
    }
    void TearDown() override {
        // The sinks capture this fixture and must be gone before it is. The limit, mode and
        // options go back too, or they would leak into whichever test runs next.
        SetAppendSink(std::move(oldAppend_));
        SetCaptureSink(std::move(oldCapture_));
        SetRunWaitLimitForTests(0);
        ResetProcessState();
        AppSettings().working.optionFlags = 0;
    }

    // Joins the captured chunks, because where one chunk ends and the next begins depends on
    // timing and buffer size. Tests that care about the text alone compare this instead of
    // events_.
    std::string Captured() const {
        std::string all;
        for (const Event& e : events_)
            if (e.kind == 'C') all += e.text;
        return all;
    }
    std::vector<std::string> Appended() const {
        std::vector<std::string> texts;
        for (const Event& e : events_)
            if (e.kind == 'A') texts.push_back(e.text);
        return texts;
    }

    ScriptedBoxes boxes_;
    std::vector<Event> events_;
    bool chunkWithoutNul_ = false;

private:
    AppendSink oldAppend_;
    AppendSink oldCapture_;
};

// A rule without actions makes the tool exit with 0 and print nothing. The launch is still
// counted.
TEST_F(ProcessRunnerTest, SilentSuccessLeavesNothingButTheCount) {
    StandinScript script;
    script.For("fasm");
    StandinSession session(script);
    EXPECT_EQ(RunCaptured(ToolCommand("fasm")), 0u);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(LaunchCount(), 1u);
    EXPECT_EQ(ErrorCount(), 0u);
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ProcessRunnerTest, VerboseOutputEchoesTheCommandFirst) {
    // A second, unrelated flag is set as well, so the echo must depend on the verbose bit and not
    // on the whole value being equal to it.
    AppSettings().working.optionFlags = kOptVerboseOutput | kOptAutoIndent;
    StandinScript script;
    script.For("fasm").Stdout("assembled\r\n");
    StandinSession session(script);
    std::string command = ToolCommand("fasm", "\"a b.asm\" x.obj");
    EXPECT_EQ(RunCaptured(command), 0u);
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0].kind, 'A');
    EXPECT_EQ(events_[0].text, "=> " + command + "\r\n");
    EXPECT_EQ(events_[1].kind, 'C');
    EXPECT_EQ(events_[1].text, "assembled\r\n");
}

struct ExitCase {
    uint32_t code;
    const char* returnLine;
};

// Printed as signed numbers, the last two codes would come out as -2147483648 and -1. The counters
// are not cleared between rows, so after each row both must equal the number of runs so far.
TEST_F(ProcessRunnerTest, NonZeroResultsAreCountedAndPrintedUnsigned) {
    const ExitCase cases[] = {
        {1, "Return :1\r\n"},
        {3, "Return :3\r\n"},
        {0x80000000u, "Return :2147483648\r\n"},
        {0xFFFFFFFFu, "Return :4294967295\r\n"},
    };
    uint32_t runs = 0;
    for (const ExitCase& c : cases) {
        events_.clear();
        StandinScript script;
        script.For("hlaparse").Stdout("Error in file \"a.hla\" at line 3 [x]\r\n").Exit(c.code);
        StandinSession session(script);
        EXPECT_EQ(RunCaptured(ToolCommand("hlaparse", "a.hla")), c.code);
        ++runs;
        ASSERT_EQ(events_.size(), 2u) << c.code;
        EXPECT_EQ(events_[0].kind, 'C');
        EXPECT_EQ(events_[0].text, "Error in file \"a.hla\" at line 3 [x]\r\n");
        EXPECT_EQ(events_[1].kind, 'A');
        EXPECT_EQ(events_[1].text, c.returnLine);
        EXPECT_EQ(LaunchCount(), runs);
        EXPECT_EQ(ErrorCount(), runs);
    }
}

TEST_F(ProcessRunnerTest, MissingProgramShowsTheSystemErrorAndReturnsTwo) {
    AppSettings().working.optionFlags = kOptVerboseOutput;
    test::TempDir dir;
    // The name lies in a fresh temporary directory, so no such program can exist there.
    std::string command = Quoted(dir.File("no-such-tool.exe")) + " -x";
    EXPECT_EQ(RunCaptured(command), 2u);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].title, "Error");
    EXPECT_EQ(boxes_.Shown()[0].text, SystemErrorText(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(boxes_.Shown()[0].owner, nullptr);
    // The order is fixed: the echo of the command, then which tool was missing and where it was
    // sought, then the result line.
    EXPECT_EQ(Appended(), (std::vector<std::string>{"=> " + command + "\r\n",
                                                 "Tool not found: " + dir.File("no-such-tool.exe") +
                                                     " (looked in " + dir.Path() + ")\r\n",
                                                 "Return :2\r\n"}));
    // A program that never started still counts as a launch and as an error, the same as one that
    // ran and failed.
    EXPECT_EQ(LaunchCount(), 1u);
    EXPECT_EQ(ErrorCount(), 1u);
}

// Five million bytes are far more than a pipe holds, so the child blocks unless the runner reads
// while it waits. A runner that waited first and read afterwards would reach the limit and return
// 259.
TEST_F(ProcessRunnerTest, OutputLargerThanThePipeArrivesWholeInBoundedChunks) {
    const size_t kSize = 5 * 1000 * 1000;
    StandinScript script;
    script.For("trell").StdoutBytes(kSize);
    StandinSession session(script);
    EXPECT_EQ(RunCaptured(ToolCommand("trell", "big.trx")), 0u);
    for (const Event& e : events_) {
        ASSERT_EQ(e.kind, 'C'); // no "Return :" line: the child was not stalled into 259
        ASSERT_LE(e.text.size(), 4091u);
        ASSERT_FALSE(e.text.empty());
    }
    std::string all = Captured();
    ASSERT_EQ(all.size(), kSize);
    // The comparison is wrapped in EXPECT_TRUE so that a mismatch does not print megabytes of
    // text, as EXPECT_EQ would.
    EXPECT_TRUE(all == StandinPattern(kSize)) << "captured bytes differ from what the tool wrote";
    EXPECT_FALSE(chunkWithoutNul_);
    EXPECT_EQ(ErrorCount(), 0u);
}

// Order across the two streams can be kept only if both go into the same pipe. The 10000 bytes on
// standard error are more than two chunks of at most 4091 bytes can carry, so the order must also
// hold over several reads.
TEST_F(ProcessRunnerTest, StdoutAndStderrInterleaveAsWritten) {
    StandinScript script;
    script.For("porc")
        .Stdout("out 1\r\n")
        .Sleep(20)
        .Stderr("err 2\r\n")
        .Sleep(20)
        .Stdout("out 3\r\n")
        .StderrBytes(10000)
        .Stdout("out 4\r\n")
        .Exit(0);
    StandinSession session(script);
    EXPECT_EQ(RunCaptured(ToolCommand("porc", "-x a.rc")), 0u);
    EXPECT_EQ(Captured(), "out 1\r\nerr 2\r\nout 3\r\n" + StandinPattern(10000) + "out 4\r\n");
}

TEST_F(ProcessRunnerTest, ChildGetsTheCommandLineEnvironmentAndDirectoryUnchanged) {
    test::TempDir dir;
    std::string oldDir = CurrentDirectory();
    std::string oldTemp = GetEnvironmentValue("hlatmp");
    ASSERT_TRUE(SetCurrentDirectoryTo(dir.Path()));
    SetEnvironmentValue("hlatmp", "X:\\some temp");
    StandinSession session;
    // ToolCommand adds a space before arguments that already begin with one. The doubled space,
    // the three in the middle and the two at the end must all arrive, which they would not if the
    // line were split and put together again.
    std::string command = ToolCommand("polink", " @\"C:\\a b\\x.link\"   -v  ");
    uint32_t result = RunCaptured(command);
    // Directory and variable are restored before the first assertion, since a failed ASSERT
    // returns early, and the temporary directory cannot be removed while it is current.
    SetCurrentDirectoryTo(oldDir);
    SetEnvironmentValue("hlatmp", oldTemp);
    EXPECT_EQ(result, 0u);
    auto runs = session.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].tool, "polink");
    EXPECT_EQ(runs[0].commandLine, command);
    EXPECT_EQ(runs[0].workingDirectory, dir.Path());
    EXPECT_EQ(runs[0].Env("hlatmp"), "X:\\some temp");
}

// The limit of 500 ms falls inside the child's sleep of 2500 ms. What the child wrote before the
// sleep must still be delivered, although the child itself is ended.
TEST_F(ProcessRunnerTest, ChildStillRunningAtTheLimitIsEndedAndCountsAs259) {
    test::TempDir dir;
    std::string marker = dir.File("finished.txt");
    SetRunWaitLimitForTests(500);
    StandinScript script;
    script.For("sifter").Stdout("before\r\n").Sleep(2500).Create(marker);
    StandinSession session(script);
    EXPECT_EQ(RunCaptured(ToolCommand("sifter")), kStillActive);
    EXPECT_EQ(Captured(), "before\r\n");
    EXPECT_EQ(Appended(), std::vector<std::string>{"Return :259\r\n"});
    EXPECT_EQ(ErrorCount(), 1u);
    // The run returns after about half a second, so this wait reaches well past the moment when a
    // surviving child would have created the marker.
    Sleep(3500);
    EXPECT_FALSE(FileExists(marker)) << "the child went on running after the wait limit";
}

// hlaparse starts userprog, which inherits the write end of the pipe and prints only after 300 ms.
// The runner therefore has to read until the last writer has closed the pipe, not just until its
// own child ends. The result is still that of hlaparse.
TEST_F(ProcessRunnerTest, DrainWaitsForAGrandchildThatHoldsThePipe) {
    SetRunWaitLimitForTests(20000);
    StandinScript script;
    script.For("userprog").Sleep(300).Stdout("late\r\n");
    script.For("hlaparse").Stdout("early\r\n").Spawn(ToolCommand("userprog")).Exit(0);
    StandinSession session(script);
    EXPECT_EQ(RunCaptured(ToolCommand("hlaparse")), 0u);
    EXPECT_EQ(Captured(), "early\r\nlate\r\n");
}

TEST_F(ProcessRunnerTest, EveryPathClosesItsHandles) {
    StandinScript script;
    // The first fitting rule wins, so the bare fasm rule must come last; placed earlier, it would
    // take the "fail", "slow" and "big" runs too.
    script.For("fasm", "fail").Stdout("x").Exit(1);
    script.For("fasm", "slow").Sleep(3000);
    script.For("fasm", "big").StdoutBytes(200000);
    script.For("fasm");
    StandinSession session(script);
    // Console runs hand copies of the standard handles over; here standard output is a file,
    // whose last byte is read back after each run.
    test::TempDir dir;
    FileHandle out(CreateFileA(dir.File("out.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                               nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(out);
    HANDLE oldOut = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, out.get());
    // Goes through the different ways a run can end: success, large output, failure, a program
    // that cannot start, and a child cut off at the limit. The captured ones run in both modes,
    // and two detached starts follow.
    auto runAll = [] {
        for (RunMode mode : {RunMode::Windowed, RunMode::ConsoleBuild}) {
            Process().cmdreturn = mode;
            RunCaptured(ToolCommand("fasm", "ok"));
            RunCaptured(ToolCommand("fasm", "big"));
            RunCaptured(ToolCommand("fasm", "fail"));
            RunCaptured("\"C:\\no\\such\\tool.exe\"");
            SetRunWaitLimitForTests(200);
            RunCaptured(ToolCommand("fasm", "slow"));
            // The short limit is lifted again before the next mode, where it could otherwise cut
            // off the "big" run.
            SetRunWaitLimitForTests(0);
        }
        Process().cmdreturn = RunMode::Windowed;
        RunDetached(true, ToolCommand("fasm", "ok"));
        RunDetached(false, "\"C:\\no\\such\\tool.exe\"");
    };
    runAll(); // the first round may allocate lasting handles (the system's own caches)
    unsigned before = OpenHandleCount();
    // A count of 0 means that the query failed. Without this check, two failed queries would
    // compare equal and the test would pass.
    ASSERT_GT(before, 0u);
    // With an exact comparison, a single handle left open by either round is enough to fail the
    // test.
    runAll();
    runAll();
    unsigned after = OpenHandleCount();
    SetStdHandle(STD_OUTPUT_HANDLE, oldOut);
    EXPECT_EQ(after, before);
}

// Console build: the child writes into this process's own standard output (here a file), nothing
// is echoed, and only the "Return :" line goes through Append. The handle is not inheritable,
// as a shell's redirection under Wine is not: the child gets a copy of its own.
TEST_F(ProcessRunnerTest, ConsoleModeChildSharesTheStandardOutput) {
    Process().cmdreturn = RunMode::ConsoleBuild;
    AppSettings().working.optionFlags = kOptVerboseOutput;
    test::TempDir dir;
    std::string outPath = dir.File("console.txt");
    StandinScript script;
    script.For("polib").Stdout("to the console\r\n").Stderr("and errors\r\n").Exit(3);
    StandinSession session(script);
    uint32_t result = 0;
    {
        // The inner scope closes the file before it is read back. The standard handles are
        // restored inside that scope, so they never refer to a closed handle.
        FileHandle file(CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file);
        HANDLE oldOut = GetStdHandle(STD_OUTPUT_HANDLE);
        HANDLE oldErr = GetStdHandle(STD_ERROR_HANDLE);
        SetStdHandle(STD_OUTPUT_HANDLE, file.get());
        SetStdHandle(STD_ERROR_HANDLE, file.get());
        result = RunCaptured(ToolCommand("polib", "@x.link"));
        SetStdHandle(STD_OUTPUT_HANDLE, oldOut);
        SetStdHandle(STD_ERROR_HANDLE, oldErr);
    }
    EXPECT_EQ(result, 3u);
    EXPECT_EQ(test::ReadFile(outPath), "to the console\r\nand errors\r\n");
    EXPECT_EQ(Appended(), std::vector<std::string>{"Return :3\r\n"});
    EXPECT_EQ(Captured(), "");
    EXPECT_EQ(ErrorCount(), 1u);

    // A tool that cannot start says why where the build's lines go, instead of a box.
    events_.clear();
    EXPECT_EQ(RunCaptured("\"C:\\no\\such\\tool.exe\" -x"), 2u);
    // Unlike the windowed case, the verbose flag adds no echo here. The counters carry on from the
    // first run, so both reach 2 below.
    EXPECT_EQ(Appended(),
              (std::vector<std::string>{"Tool not found: C:\\no\\such\\tool.exe (looked in C:\\no\\such)\r\n",
                                        "Return :2\r\n"}));
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(LaunchCount(), 2u);
    EXPECT_EQ(ErrorCount(), 2u);
}

// Whatever a tool leaves, the next line starts on a line of its own: in the Output window
// (which sees every byte) and in console mode (here: a file standing in for standard output).
TEST_F(ProcessRunnerTest, TheLineAfterAToolStartsALineOfItsOwn) {
    struct Case {
        bool console;
        const char* text;
        uint32_t code;
        bool broken; // a line break is put in after the tool's text
    } cases[] = {
        {false, "crash!", 3, true},      {false, "done\r\n", 3, false},
        {false, "", 3, false},           {false, "half a line", 0, true},
        {true, "crash!", 3, true},       {true, "done\r\n", 0, false},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        events_.clear();
        Process().cmdreturn = c.console ? RunMode::ConsoleBuild : RunMode::Windowed;
        StandinScript script;
        script.For("fasm").Stdout(c.text).Exit(c.code);
        StandinSession session(script);
        std::string outPath = dir.File("out.txt");
        {
            // CREATE_ALWAYS empties the file for each row, so text from an earlier row cannot
            // satisfy the check at the end.
            FileHandle file(CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        CREATE_ALWAYS, 0, nullptr));
            ASSERT_TRUE(file);
            HANDLE oldOut = GetStdHandle(STD_OUTPUT_HANDLE);
            SetStdHandle(STD_OUTPUT_HANDLE, file.get());
            EXPECT_EQ(RunCaptured(ToolCommand("fasm")), c.code);
            SetStdHandle(STD_OUTPUT_HANDLE, oldOut);
        }
        std::vector<Event> expected;
        // For "crash!" with code 3, windowed mode gives three events: the text, the added line
        // break and "Return :3". Console mode gives only the last two, because the text went
        // straight to the file.
        if (!c.console && *c.text) expected.push_back({'C', c.text});
        // The break goes through the capture sink in both modes. It is added even after exit code
        // 0, as with "half a line", but not when the tool printed nothing.
        if (c.broken) expected.push_back({'C', "\r\n"});
        if (c.code != 0) expected.push_back({'A', "Return :" + std::to_string(c.code) + "\r\n"});
        ASSERT_EQ(events_.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(events_[i].kind, expected[i].kind) << i;
            EXPECT_EQ(events_[i].text, expected[i].text) << i;
        }
        // In windowed mode the redirected file must stay empty. In console mode it holds just the
        // tool's own text, without the added break.
        EXPECT_EQ(test::ReadFile(outPath), c.console ? c.text : "");
    }
}

// The wait limit also applies when no pipe is read: 300 ms against a sleep of 5000 ms gives the
// same 259 and the same result line as in windowed mode.
TEST_F(ProcessRunnerTest, ConsoleModeEndsAChildAtTheLimit) {
    Process().cmdreturn = RunMode::ConsoleBuild;
    SetRunWaitLimitForTests(300);
    StandinScript script;
    script.For("trell").Sleep(5000);
    StandinSession session(script);
    EXPECT_EQ(RunCaptured(ToolCommand("trell", "x")), kStillActive);
    EXPECT_EQ(Appended(), std::vector<std::string>{"Return :259\r\n"});
}

// Covers a waiting run, a run that does not wait, and a waiting run that passes the limit. The
// marker file shows whether the child had finished when RunDetached returned.
TEST_F(ProcessRunnerTest, DetachedRunAnnouncesAndCountsNothing) {
    test::TempDir dir;
    std::string marker = dir.File("done.txt");
    StandinScript script;
    script.For("userprog").Sleep(400).Create(marker);
    StandinSession session(script);
    std::string command = ToolCommand("userprog", "arg");

    RunDetached(true, command);
    EXPECT_TRUE(FileExists(marker)) << "a waiting run returned before its child ended";
    EXPECT_EQ(Appended(), (std::vector<std::string>{"\r\nRunning... " + command + "\r\n\r\n",
                                                    "Process Created\r\n\r\n"}));

    // The marker has to go, or the next check would see the one left by the previous child.
    DeleteFileAt(marker);
    script.For("debugger").Sleep(1500).Create(marker);
    session.SetScript(script);
    RunDetached(false, ToolCommand("debugger"));
    EXPECT_FALSE(FileExists(marker)) << "a run without wait waited";
    // With 200 ms allowed and a child that sleeps for 1500 ms, the call has to come back before
    // the marker exists.
    SetRunWaitLimitForTests(200);
    DeleteFileAt(marker);
    RunDetached(true, ToolCommand("debugger"));
    EXPECT_FALSE(FileExists(marker));
    Sleep(3500);
    EXPECT_TRUE(FileExists(marker)) << "the detached child was ended at the wait limit";
    EXPECT_EQ(LaunchCount(), 0u);
    EXPECT_EQ(ErrorCount(), 0u);
    // One userprog run and two debugger runs were logged, although the runner's own counters
    // stayed at zero.
    EXPECT_EQ(session.Runs().size(), 3u);
}

// In contrast to a captured run, a detached start that fails adds neither a "Tool not found" nor a
// "Return :" line, and it leaves both counters alone.
TEST_F(ProcessRunnerTest, DetachedStartFailureShowsTheErrorThenSaysSo) {
    test::TempDir dir;
    std::string command = Quoted(dir.File("missing.exe")) + " x";
    RunDetached(true, command);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].title, "Error");
    EXPECT_EQ(boxes_.Shown()[0].text, SystemErrorText(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Appended(), (std::vector<std::string>{"\r\nRunning... " + command + "\r\n\r\n",
                                                    "Could not execute file\r\n\r\n"}));
    EXPECT_EQ(LaunchCount(), 0u);
    EXPECT_EQ(ErrorCount(), 0u);
}

} // namespace
} // namespace tesk
