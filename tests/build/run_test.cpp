// Running what the build made: which command line each kind of job or file starts, captured
// or detached, under the debugger or not; a real captured run; Build Project & Run.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build/run.h"
#include "tests/build/build_fixture.h"

namespace tesk {
namespace {

using test::StandinScript;
using test::StandinSession;

// One project with a job for each case the table below needs. Only cjob lists a source file, which
// ties that document to its job. The tgt, misc and noout jobs have no output entry, but of these
// only noout is of a type that gets run.
constexpr char kJobs[] =
    "[HPR Settings]\r\nProject Version=10\r\n"
    "\r\n[HPR Jobs]\r\ncjob\r\ngui\r\nmod\r\nasmj\r\nlib\r\ndll\r\ntgt\r\nmisc\r\nnoout\r\n"
    "\r\n[cjob.files]\r\ncjob.hla,,hlaprogram\r\n"
    "\r\n[cjob]\r\nconsole=true\r\noutput=cjob.exe\r\ntype=program\r\n"
    "\r\n[gui.files]\r\n"
    "\r\n[gui]\r\nconsole=false\r\noutput=gui.exe\r\ntype=program\r\n"
    "\r\n[mod]\r\nconsole=true\r\noutput=mod.exe\r\ntype=modular\r\n"
    "\r\n[asmj]\r\nconsole=true\r\noutput=asmj.exe\r\ntype=asm\r\n"
    "\r\n[lib]\r\nconsole=true\r\noutput=lib.lib\r\ntype=library\r\n"
    "\r\n[dll]\r\nconsole=false\r\noutput=x.dll\r\ntype=dll\r\n"
    "\r\n[tgt]\r\nconsole=true\r\ntype=target\r\n"
    "\r\n[misc]\r\nconsole=true\r\ntype=miscjob\r\n"
    "\r\n[noout]\r\nconsole=true\r\ntype=program\r\n";

// Replaces both run starters with recorders, so most tests check the command line without starting
// a program. The prefix tells which starter was used: "C:" for captured, "D:" for detached. In an
// entry such as C:"C:\src\free.exe", the first "C:" is that prefix and not a drive.
class RunTest : public test::BuildTest {
protected:
    void SetUp() override {
        BuildTest::SetUp();
        savedComspec_ = GetEnvironmentValue("COMSPEC");
        // A fixed interpreter name keeps the expected command lines the same on every machine.
        SetEnvironmentValue("COMSPEC", "cmd.exe");
        RunStarters& s = InstalledRunStarters();
        s.captured = [this](const std::string& line) {
            started_.push_back("C:" + line);
            // Zero tells the caller that the captured program succeeded.
            return 0u;
        };
        s.detached = [this](const std::string& line) { started_.push_back("D:" + line); };
    }
    void TearDown() override {
        // The recorders capture this fixture, so they are removed before anything else is taken
        // down.
        ResetRunStarters();
        SetEnvironmentValue("COMSPEC", savedComspec_);
        BuildTest::TearDown();
    }
    // Returns null when no job has the name. The project keeps ownership, so the pointer is good
    // only while that job exists.
    Job* JobNamed(const std::string& name) {
        for (auto& j : CurrentProject().jobs)
            if (j->name == name) return j.get();
        return nullptr;
    }
    std::vector<std::string> started_;
    std::string savedComspec_;
};

// Every value but the first asks for a debugger. They differ in the setting: a usable name, no key
// at all, or a key with an empty value. The last two must lead to the same warning.
enum Debugger { kNoDebugger, kDebuggerSet, kDebuggerMissing, kDebuggerEmpty };

struct RunCase {
    const char* job;  // a job's name; "" for the free file below
    const char* file; // the free file's path when job is ""
    uint32_t options;
    Debugger debugger;
    const char* started; // what was started; "" nothing
    bool box;            // the missing-debugger warning
};

constexpr uint32_t kToOutput = kOptConsoleToOutput;
constexpr uint32_t kGui = kOptLinkAsPeGui;

// Without a debugger, a console job starts through "cmd.exe /k", which keeps the window open after
// the program ends, or is captured directly when kToOutput is set. A GUI job is detached whatever
// kToOutput says. kGui changes nothing for a job, whose own console entry decides, but a file
// without a job relies on it. A debugger run is always detached, even with kToOutput.
const RunCase kRuns[] = {
    // Jobs that make a program: console in a window of its own or into the Output.
    {"cjob", "", 0, kNoDebugger, "D:cmd.exe /k cjob.exe", false},
    {"cjob", "", kToOutput, kNoDebugger, "C:cjob.exe", false},
    {"cjob", "", kGui, kNoDebugger, "D:cmd.exe /k cjob.exe", false},
    {"gui", "", 0, kNoDebugger, "D:gui.exe", false},
    {"gui", "", kToOutput, kNoDebugger, "D:gui.exe", false},
    {"mod", "", 0, kNoDebugger, "D:cmd.exe /k mod.exe", false},
    {"asmj", "", kToOutput, kNoDebugger, "C:asmj.exe", false},
    {"noout", "", 0, kNoDebugger, "D:", false},
    // Jobs that make none run nothing, but the debugger gets any output.
    {"lib", "", 0, kNoDebugger, "", false},
    {"dll", "", kToOutput, kNoDebugger, "", false},
    {"tgt", "", 0, kNoDebugger, "", false},
    {"misc", "", 0, kNoDebugger, "", false},
    {"lib", "", 0, kDebuggerSet, "D:dbg.exe lib.lib", false},
    {"dll", "", 0, kDebuggerSet, "D:dbg.exe x.dll", false},
    {"cjob", "", kToOutput, kDebuggerSet, "D:dbg.exe cjob.exe", false},
    {"cjob", "", 0, kDebuggerMissing, "", true},
    {"cjob", "", 0, kDebuggerEmpty, "", true},
    // A file without a job: its .exe, quoted; only the file-name part loses its extension.
    {"", "C:\\src\\free.hla", 0, kNoDebugger, "D:cmd.exe /k \"C:\\src\\free.exe\"", false},
    {"", "C:\\src\\free.hla", kToOutput, kNoDebugger, "C:\"C:\\src\\free.exe\"", false},
    {"", "C:\\src\\free.hla", kGui | kToOutput, kNoDebugger, "D:\"C:\\src\\free.exe\"", false},
    {"", "C:\\my.dir\\prog", kGui, kNoDebugger, "D:\"C:\\my.dir\\prog.exe\"", false},
    {"", "C:\\my dir\\a.b.hla", kGui, kNoDebugger, "D:\"C:\\my dir\\a.b.exe\"", false},
    {"", "C:\\src\\free.hla", 0, kDebuggerSet, "D:dbg.exe \"C:\\src\\free.exe\"", false},
    {"", "C:\\src\\free.hla", 0, kDebuggerEmpty, "", true},
};

// Each row sets the options and the debugger afresh, launches once, and compares the recorded line
// and the number of boxes. The project stays open throughout, so a row must not leave a document
// behind.
TEST_F(RunTest, EachKindOfSubjectStartsItsCommandLine) {
    OpenProjectWith("runs", kJobs, {{"cjob.hla", "program cjob;\r\n"}});
    for (const RunCase& c : kRuns) {
        started_.clear();
        boxes_.Clear();
        AppSettings().working.optionFlags = c.options;
        IniStore& user = AppSettings().user.Store();
        // Deleting the key first gives the "missing" state and clears what the previous row
        // stored. The two lines below then write a value where the row needs one.
        user.DeleteKey(kSettingsSection, "debugger");
        if (c.debugger == kDebuggerSet) AppSettings().user.SetDebugger("dbg.exe");
        if (c.debugger == kDebuggerEmpty) AppSettings().user.SetDebugger("");
        // The request asks for the debugger even when none is configured, because that is what
        // brings up the warning.
        LaunchRequest r{.mode = LaunchMode::Run, .debugger = c.debugger != kNoDebugger};
        Document* free = nullptr;
        if (*c.job) {
            r.job = JobNamed(c.job);
            ASSERT_NE(r.job, nullptr) << c.job;
        } else {
            // The file's path lies outside the project, so no job claims it and the launch has to
            // derive the .exe name from the path. "C:\my dir\a.b.hla" loses only ".hla" and
            // becomes "a.b.exe".
            free = AppendDocument(DisplayNameOf(c.file), c.file, FileType::HlaProgram);
            r.file = free;
        }
        LaunchAction(r);
        std::string what = std::string(c.job) + c.file + " options " + std::to_string(c.options) +
                           " debugger " + std::to_string(c.debugger);
        EXPECT_EQ(started_, c.started[0] ? std::vector<std::string>{c.started} : std::vector<std::string>{})
            << what;
        ASSERT_EQ(boxes_.Texts().size(), c.box ? 1u : 0u) << what;
        if (c.box) {
            EXPECT_EQ(boxes_.Texts()[0], "No debugger is selected\r\nOption > Set Paths > Debugger");
        }
        if (free) RemoveDocument(free);
    }
}

// Launching cjob.hla gives the job's output name, unquoted, and not a quoted path derived from the
// source file. The second request names neither a job nor a file and must add nothing to the list.
TEST_F(RunTest, AFileOfAJobRunsItsJobAndNoSubjectRunsNothing) {
    OpenProjectWith("runs", kJobs, {{"cjob.hla", "program cjob;\r\n"}});
    AppSettings().working.optionFlags = kToOutput;
    LaunchAction({.mode = LaunchMode::Run, .file = Doc("cjob.hla")});
    LaunchAction({.mode = LaunchMode::Run});
    EXPECT_EQ(started_, std::vector<std::string>{"C:cjob.exe"});
    EXPECT_TRUE(tools_.Runs().empty()) << "a run never builds";
}

TEST_F(RunTest, ACapturedProgramFromTheProjectFolderReportsItsExitCode) {
    // This test needs a real child process, so the recorders from SetUp are taken out again.
    ResetRunStarters();
    OpenProjectWith("runs", "[HPR Settings]\r\nProject Version=10\r\n\r\n[HPR Jobs]\r\ncjob\r\n"
                            "\r\n[cjob]\r\nconsole=true\r\noutput=userprog.exe\r\ntype=program\r\n",
                    {});
    // The project's own program, not a namesake on PATH.
    ASSERT_TRUE(CopyFileTo(StandinSession::Tool("userprog"), InProject("userprog.exe"), true));
    // The copy keeps the tool's file name, so rules and log entries for "userprog" apply to it as
    // well.
    StandinScript script;
    script.For("userprog").Stdout("result 42").Exit(3);
    tools_.SetScript(script);
    SetOption(kToOutput);
    LaunchAction({.mode = LaunchMode::Run, .job = JobNamed("cjob")});
    // The program's text has no line break at its end, so the runner puts one in before the result
    // line.
    EXPECT_EQ(output_, "result 42\r\nReturn :3\r\n");
    ASSERT_EQ(tools_.Runs().size(), 1u);
    // The logged path shows which of the two programs ran: the copy in the project folder or the
    // installed one.
    EXPECT_EQ(tools_.Runs()[0].program, InProject("userprog.exe"));
    EXPECT_EQ(ErrorCount(), 1u);
}

TEST_F(RunTest, NoProgramOrNoCommandInterpreterGivesTheStartFailure) {
    ResetRunStarters();
    OpenProjectWith("runs", kJobs, {{"cjob.hla", "program cjob;\r\n"}});
    const std::string failed = "Could not execute file\r\n\r\n";
    // A job without "output": nothing to start, and the user is told so.
    LaunchAction({.mode = LaunchMode::Run, .job = JobNamed("noout")});
    // The command is empty, so nothing stands between "Running... " and the line breaks. The
    // attempt is still announced, and the failure follows both as text and as a box.
    EXPECT_EQ(output_, "\r\nRunning... \r\n\r\n" + failed);
    EXPECT_EQ(boxes_.Texts().size(), 1u);
    // No COMSPEC: the console window cannot be opened.
    output_.clear();
    boxes_.Clear();
    SetEnvironmentValue("COMSPEC", "");
    LaunchAction({.mode = LaunchMode::Run, .job = JobNamed("cjob")});
    // With no interpreter name the line begins with the space before "/k", which is why two spaces
    // follow "Running...".
    EXPECT_EQ(output_, "\r\nRunning...  /k cjob.exe\r\n\r\n" + failed);
    EXPECT_EQ(boxes_.Texts().size(), 1u);
    EXPECT_TRUE(tools_.Runs().empty());
}

// The current document belongs to no project, so it is built and run on its own. The compiler's
// exit code decides whether the run follows: 1 must stop it, 0 must let it through.
TEST_F(RunTest, BuildProjectAndRunRunsOnlyAfterABuildWithoutFailure) {
    std::string folder = ProjectFolder("single");
    CreateDirectoryAt(folder);
    std::string source = JoinPath(folder, "one.hla");
    test::WriteFile(source, "program one;\r\n");
    Document* doc = AppendDocument("one.hla", source, FileType::HlaProgram);
    Documents().current = doc;
    struct Case {
        uint32_t compilerExit;
        bool runs;
    } cases[] = {{1, false}, {0, true}};
    // The successful case comes last on purpose: started_ is cleared on each pass, and the check
    // after the loop looks at what that last pass recorded.
    for (const Case& c : cases) {
        started_.clear();
        StandinScript script;
        script.For("hlaparse").Exit(c.compilerExit);
        tools_.SetScript(script);
        BuildProjectAndRun();
        EXPECT_EQ(started_.size(), c.runs ? 1u : 0u) << "compiler exit " << c.compilerExit << "\n" << output_;
    }
    // The program is the source path with its extension changed to .exe, in quotes, in a console
    // window of its own because neither kGui nor kToOutput is set here.
    EXPECT_EQ(started_, std::vector<std::string>{"D:cmd.exe /k \"" + JoinPath(folder, "one.exe") + "\""});
}

} // namespace
} // namespace tesk
