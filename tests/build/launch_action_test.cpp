// LaunchAction: the frame, the build modes and the build actions over whole projects, jobs and
// single files, run against the stand-in tool chain.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build/launch.h"
#include "build/tool_commands.h"
#include "tests/build/build_fixture.h"

namespace tesk {
namespace {

using test::kBaseTime;
using test::kHour;
using test::SetWriteTime;
using test::StandinScript;

const std::string kSep = std::string(kSeparatorLine) + "\r\n";

// first and second are queued under [HPR Jobs] and kept is under [Held Jobs], so a whole-project
// build takes two of the three. first has a library, a resource and a link switch. second has an
// empty link section and an include file. The expected link files below depend on these
// differences.
constexpr char kTwoJobs[] =
    "[HPR Settings]\r\nProject Version=10\r\n"
    "\r\n[HPR Jobs]\r\nfirst\r\nsecond\r\n"
    "\r\n[Held Jobs]\r\nkept\r\n"
    "\r\n[first.files]\r\nkernel32.lib,,extlinked\r\nfirst.hla,,hlaprogram\r\nfirstres.rc,,resource\r\n"
    "\r\n[first]\r\nconsole=true\r\noutput=first.exe\r\ntype=program\r\nmain=first.hla\r\n"
    "\r\n[first.link]\r\n-machine:ix86\r\n"
    "\r\n[second.files]\r\nsecond.hla,,hlaprogram\r\nsecond.hhf,,include\r\n"
    "\r\n[second]\r\nconsole=false\r\noutput=second.exe\r\ntype=modular\r\nmain=second.hla\r\n"
    "\r\n[second.link]\r\n"
    "\r\n[kept.files]\r\nkept.hla,,hlaprogram\r\n"
    "\r\n[kept]\r\nconsole=true\r\noutput=kept.exe\r\ntype=program\r\nmain=kept.hla\r\n";

// The names must match the file sections above. There is no .obj or .res among them, so the first
// build in a test has everything to compile.
const std::map<std::string, std::string> kTwoJobFiles = {
    {"first.hla", "program first;\r\n"}, {"firstres.rc", "1 ICON \"x.ico\"\r\n"},
    {"second.hla", "program second;\r\n"}, {"second.hhf", "// h\r\n"},
    {"kept.hla", "program kept;\r\n"}};

// Adds a ready project and control of file times to the shared build fixture, from which tools_,
// output_, home_ and boxes_ are inherited.
class LaunchTest : public test::BuildTest {
protected:
    void OpenTwoJobs() { OpenProjectWith("two", kTwoJobs, kTwoJobFiles); }
    // Sources an hour old, their targets newer.
    void AgeSources() {
        // A source that kept a time later than its target would be compiled again, and the tests
        // that expect only links would fail.
        for (const char* name : {"first.hla", "firstres.rc", "second.hla", "second.hhf", "kept.hla"})
            SetWriteTime(InProject(name), kBaseTime - kHour);
        // Targets not built yet are skipped. kept.obj, for instance, exists only after its job has
        // been built, so this must be called after the build whose results it should age.
        for (const char* name : {"first.obj", "firstres.res", "second.obj", "kept.obj"})
            if (FileExists(InProject(name))) SetWriteTime(InProject(name), kBaseTime);
    }
    // Leaves LaunchCount, the written files and the tool script as they are. A test that counts
    // launches has to add up the earlier ones.
    void Restart() {
        tools_.ClearLog();
        output_.clear();
    }
};

TEST_F(LaunchTest, BuildProjectStopsAFailingJobBeforeItsLinkAndBuildsTheNext) {
    OpenTwoJobs();
    std::string folder = CurrentProject().folder;
    // Starting outside the project folder makes the two directory checks below mean something: the
    // tools must run in the project folder, and the old directory must come back afterwards.
    SetCurrentDirectoryTo(Process().home);
    StandinScript script;
    // The rule is for first.hla only, so the same tool still succeeds for second.hla.
    script.For("hlaparse", "first.hla").Stdout("Error in file \"first.hla\" at line 1\r\n").Exit(1);
    tools_.SetScript(script);

    // The result is not zero although the second job was built completely.
    EXPECT_EQ(LaunchAction({.mode = LaunchMode::BuildProject}), 1u);
    // The three launches are hlaparse for first, hlaparse for second and polink for second. The
    // failed compile ends the first job, so firstres.rc is not compiled and there is no "Link
    // :first" line.
    EXPECT_EQ(output_, "Build: first\r\n-first.hla\r\nError in file \"first.hla\" at line 1\r\n"
                       "Return :1\r\n" + kSep +
                       "Build: second\r\n-second.hla\r\nLink :second\r\n" + kSep +
                       "Build done\r\nProcesses launched : 3\r\nErrors Returned :1\r\n");
    auto runs = tools_.Runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].tool, "polink");
    // [second.link] is empty, which leaves a blank line where the job's switches would stand. The
    // windows subsystem comes from console=false.
    EXPECT_EQ(runs[2].FileText(Tmp("second.link")),
              "\r\n-subsystem:windows\r\n-nologo\r\n-out:second.exe\r\nsecond.obj\r\n\r\n");
    for (const auto& run : runs) EXPECT_EQ(run.workingDirectory, folder);
    EXPECT_EQ(CurrentDirectory(), Process().home) << "the directory is put back";
    EXPECT_FALSE(FileExists(InProject("first.exe")));
    EXPECT_TRUE(FileExists(JoinPath(folder, "second.exe")));
    EXPECT_EQ(LaunchCount(), 3u);
    EXPECT_EQ(ErrorCount(), 1u);
}

TEST_F(LaunchTest, RebuildCompilesEverythingAndABuildOfNothingChangedOnlyLinks) {
    OpenTwoJobs();
    EXPECT_EQ(LaunchAction({.mode = LaunchMode::RebuildProject}), 0u);
    // first needs a compile, a resource compile and a link; second needs a compile and a link. The
    // include file second.hhf starts no tool of its own.
    EXPECT_EQ(Tools(), (std::vector<std::string>{"hlaparse", "porc", "polink", "hlaparse", "polink"}));
    // Runs are recorded in the order they started, so index 2 is the link of first. The job's own
    // switch comes first, then the lines the build adds, then the library, object and resource in
    // the order of [first.files].
    EXPECT_EQ(tools_.Runs()[2].FileText(Tmp("first.link")),
              "-machine:ix86\r\n-subsystem:console\r\n-nologo\r\n-out:first.exe\r\n"
              "kernel32.lib\r\nfirst.obj\r\nfirstres.res\r\n\r\n");
    // Without this, the times would be whatever the writes above left behind, and the next build's
    // choice would depend on the clock.
    AgeSources();
    Restart();
    EXPECT_EQ(LaunchAction({.mode = LaunchMode::BuildProject}), 0u);
    EXPECT_EQ(Tools(), (std::vector<std::string>{"polink", "polink"}));
    // The link file must be the same as after the full rebuild. Objects that were up to date and
    // not compiled this time still have to be listed, or the program would be linked without them.
    EXPECT_EQ(tools_.Runs()[0].FileText(Tmp("first.link")),
              "-machine:ix86\r\n-subsystem:console\r\n-nologo\r\n-out:first.exe\r\n"
              "kernel32.lib\r\nfirst.obj\r\nfirstres.res\r\n\r\n");
    EXPECT_EQ(output_, "Build: first\r\nLink :first\r\n" + kSep + "Build: second\r\nLink :second\r\n" +
                           kSep + "Build done\r\nProcesses launched : 2\r\nErrors Returned :0\r\n");

    Restart();
    EXPECT_EQ(LaunchAction({.mode = LaunchMode::RebuildProject}), 0u);
    EXPECT_EQ(Tools().size(), 5u) << "a rebuild ignores the times";
}

TEST_F(LaunchTest, HeldJobsAreBuiltOnlyWhenAskedFor) {
    OpenTwoJobs();
    LaunchAction({.mode = LaunchMode::BuildProject});
    // The command lines are searched because kept uses the same tools as the other jobs, so the
    // tool names alone would not give it away.
    for (const auto& run : tools_.Runs()) EXPECT_EQ(run.commandLine.find("kept"), std::string::npos);

    Restart();
    // The job is named "kept" in the project, so this also shows that the lookup ignores case.
    Job* kept = FindJob("KEPT");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(LaunchAction({.mode = LaunchMode::BuildJob, .job = kept}), 0u);
    // A single job ends with the separator. The "Build done" lines with the totals belong to a
    // whole-project build.
    EXPECT_EQ(output_, "Build: kept\r\n-kept.hla\r\nLink :kept\r\n" + kSep);
    EXPECT_EQ(Tools(), (std::vector<std::string>{"hlaparse", "polink"}));
    // The counters run on outside a whole-project build.
    EXPECT_EQ(LaunchCount(), 7u);

    // kept.obj exists by now and is made newer than kept.hla, so the next build of the job has
    // nothing left but its link.
    AgeSources();
    Restart();
    LaunchAction({.mode = LaunchMode::BuildJob, .job = kept});
    EXPECT_EQ(Tools(), (std::vector<std::string>{"polink"}));
    Restart();
    // The times still say that kept.obj is up to date, so the compile comes from the rebuild mode
    // alone.
    LaunchAction({.mode = LaunchMode::RebuildJob, .job = kept});
    EXPECT_EQ(Tools(), (std::vector<std::string>{"hlaparse", "polink"}));
}

TEST_F(LaunchTest, RebuildFileCompilesItThenBuildsItsJob) {
    OpenTwoJobs();
    LaunchAction({.mode = LaunchMode::RebuildProject});
    AgeSources();
    // The sources are one hour old and this target is now two, which gives the job's build a
    // resource to compile besides the link.
    SetWriteTime(InProject("firstres.res"), kBaseTime - 2 * kHour); // out of date
    Restart();
    EXPECT_EQ(LaunchAction({.mode = LaunchMode::RebuildFile, .file = Doc("first.hla")}), 0u);
    // first.hla is compiled once, by the file step. The job's build that follows finds its object
    // fresh and runs only porc and polink. The output below shows the same order, with
    // "-first.hla" ahead of "Build: first".
    EXPECT_EQ(Tools(), (std::vector<std::string>{"hlaparse", "porc", "polink"}));
    EXPECT_EQ(output_, "-first.hla\r\nBuild: first\r\n-firstres.rc\r\nLink :first\r\n" + kSep);

    // A failed file is not followed by its job's build.
    StandinScript script;
    script.For("hlaparse").Exit(2);
    tools_.SetScript(script);
    Restart();
    LaunchAction({.mode = LaunchMode::RebuildFile, .file = Doc("first.hla")});
    EXPECT_EQ(Tools(), (std::vector<std::string>{"hlaparse"}));
    EXPECT_EQ(output_, "-first.hla\r\nReturn :2\r\n");

    Restart();
    // With no file given, nothing is printed and the result is 0, even though the failing script
    // is still in force.
    EXPECT_EQ(LaunchAction({.mode = LaunchMode::RebuildFile}), 0u);
    EXPECT_EQ(output_, "");
}

TEST_F(LaunchTest, JobKindsAndQueuedNamesWithoutAJob) {
    OpenProjectWith(
        "kinds",
        "[HPR Settings]\r\nProject Version=10\r\n"
        "\r\n[HPR Jobs]\r\ndocs\r\nraw\r\nnomain\r\nmake\r\nodd\r\n"
        "\r\n[docs.files]\r\nreadme.txt,,misc\r\n\r\n[docs]\r\ntype=miscjob\r\n"
        "\r\n[raw.files]\r\nhelper.asm,,asmunit\r\nraw.asm,,asmprogram\r\n"
        "\r\n[raw]\r\nconsole=true\r\noutput=raw.exe\r\ntype=asm\r\nmain=RAW.asm\r\n"
        "\r\n[nomain]\r\ntype=asm\r\n"
        "\r\n[make]\r\ntype=target\r\ntarget=make.trx\r\n"
        "\r\n[odd]\r\ntype=include\r\n",
        {{"readme.txt", "x"}, {"helper.asm", "x"}, {"raw.asm", "x"}, {"make.trx", "all\r\n"}});
    // The name is queued after the project was opened and has no section or job behind it. The
    // expected output holds no "Build:" line for it, and the jobs after it are still built.
    CurrentProject().file.InsertLine(kHprJobs, 2, "ghost");
    EXPECT_EQ(LaunchAction({.mode = LaunchMode::BuildProject}), 0u);
    // Only raw and make start a process, hence 2 launches. The missing entry file of nomain is
    // reported as text but not counted as an error, so the action still returns 0.
    EXPECT_EQ(output_, "Build: docs\r\n  Nothing to build\r\n" + kSep + "Build: raw\r\n" + kSep +
                           "Build: nomain\r\nJob :nomain is missing an entry file.  Add one using the "
                           "Project Manager\r\n" + kSep + "Build: make\r\n" + kSep +
                           "Build: odd\r\n" + kSep +
                           "Build done\r\nProcesses launched : 2\r\nErrors Returned :0\r\n");
    auto runs = tools_.Runs();
    ASSERT_EQ(runs.size(), 2u);
    // The job says main=RAW.asm, but the command line has the spelling of the file list.
    // helper.asm belongs to the same job and is not assembled by itself.
    EXPECT_EQ(runs[0].commandLine, "fasm \"raw.asm\" \"raw.exe\"");
    // The tool is given temp_make.trx, not the make.trx that the job names as its target.
    EXPECT_EQ(runs[1].commandLine, "trell \"temp_make.trx\"");
    // Exactly one box is shown in the whole build, and the build still runs on to its totals.
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "Unknown job task in project build!");
    EXPECT_EQ(boxes_.Shown()[0].title, "TESK WARNING");
}

TEST_F(LaunchTest, SingleFileBuilds) {
    std::string folder = home_.File("loose");
    CreateDirectoryAt(folder);
    test::WriteFile(JoinPath(folder, "hello.hla"), "program hello;\r\n");
    test::WriteFile(JoinPath(folder, "boot.asm"), "format PE\r\n");
    Document* hello = AppendDocument("hello.hla", JoinPath(folder, "hello.hla"), FileType::HlaProgram);
    Document* boot = AppendDocument("boot.asm", JoinPath(folder, "boot.asm"), FileType::AsmProgram);
    SetCurrentDirectoryTo(Process().home);

    EXPECT_EQ(LaunchAction({.mode = LaunchMode::BuildProject}), 0u);
    EXPECT_EQ(output_, "") << "no active document: nothing";

    // With no project open, the current document decides what the build modes work on.
    Documents().current = hello;
    EXPECT_EQ(LaunchAction({.mode = LaunchMode::BuildProject}), 0u);
    // Without a job the heading is "Build :" with the full path, and the link line names the
    // document instead of a job.
    EXPECT_EQ(output_, "Build :" + hello->fullPath + "\r\n-" + hello->fullPath +
                           "\r\nLink :hello.hla\r\n" + kSep);
    auto runs = tools_.Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].workingDirectory, folder);
    EXPECT_EQ(runs[1].tool, "polink");
    EXPECT_EQ(CurrentDirectory(), Process().home);

    // A failed single file is not linked, and the action still returns 0 (Build & Run runs).
    StandinScript script;
    script.For("hlaparse").Exit(1);
    // The script stays in force to the end of the test. It does not disturb the assembler runs
    // below, because its rule names hlaparse.
    tools_.SetScript(script);
    Restart();
    EXPECT_EQ(LaunchAction({.mode = LaunchMode::BuildProject}), 0u);
    EXPECT_EQ(Tools(), (std::vector<std::string>{"hlaparse"}));

    // An assembler program is only assembled, beside itself; a job mode without a job builds
    // the single file too.
    Documents().current = boot;
    Restart();
    LaunchAction({.mode = LaunchMode::RebuildJob});
    runs = tools_.Runs();
    ASSERT_EQ(runs.size(), 1u);
    // The source is a full path but the output is a bare name. It lands beside the source only
    // because the tool runs in that folder, which the next two checks confirm.
    EXPECT_EQ(runs[0].commandLine, "fasm \"" + boot->fullPath + "\" \"boot.exe\"");
    EXPECT_EQ(runs[0].workingDirectory, folder);
    EXPECT_TRUE(FileExists(JoinPath(folder, "boot.exe")));
    EXPECT_EQ(output_, "Build :" + boot->fullPath + "\r\n" + kSep);
    EXPECT_EQ(CurrentDirectory(), Process().home);

    // Rebuild File on a free assembler file leaves the directory where it was, too.
    Restart();
    LaunchAction({.mode = LaunchMode::RebuildFile, .file = boot});
    EXPECT_EQ(Tools(), (std::vector<std::string>{"fasm"}));
    EXPECT_EQ(CurrentDirectory(), Process().home);
}

TEST_F(LaunchTest, FrameAroundEveryMode) {
    OpenProjectWith("misc",
                    "[HPR Settings]\r\nProject Version=10\r\n\r\n[HPR Jobs]\r\ndocs\r\n"
                    "\r\n[docs]\r\ntype=miscjob\r\n",
                    {});
    // The hooks and the printed text all go into this one list, so the comparisons below check the
    // order across them and not just that each was called.
    std::vector<std::string> calls;
    // Captured by reference, so changing it later changes what the outputVisible hook answers.
    // That hook records nothing itself.
    bool visible = false;
    LaunchHooks& h = InstalledLaunchHooks();
    h.focusOutput = [&] { calls.push_back("focus output"); };
    h.clearOutput = [&] { calls.push_back("clear"); };
    h.setWaitCursor = [&](bool wait) { calls.push_back(wait ? "wait cursor" : "arrow"); };
    h.outputVisible = [&] { return visible; };
    h.showOutput = [&] { calls.push_back("show output"); };
    h.saveModified = [&] { calls.push_back("save"); };
    h.startOutputTimedClose = [&](unsigned ms) { calls.push_back("close in " + std::to_string(ms)); };
    h.focusMainWindow = [&] { calls.push_back("focus main"); };
    h.refreshChangedMarkers = [&] { calls.push_back("markers"); };
    SetAppendSink([&](std::string_view t) { calls.push_back(std::string(t)); });

    LaunchAction({.mode = LaunchMode::BuildJob, .job = FindJob("docs")});
    // The output window starts hidden, so it is shown before the build and set to close 5000 ms
    // after it. Modified documents are saved before the first job line, so the tools would read
    // the saved text.
    EXPECT_EQ(calls, (std::vector<std::string>{"focus output", "clear", "wait cursor", "show output",
                                               "save", "Build: docs\r\n", "  Nothing to build\r\n",
                                               kSep, "arrow", "close in 5000", "focus main",
                                               "markers"}));
    calls.clear();
    visible = true;
    // No mode has this value, so nothing is built and only the frame is left. ClearOutput::No
    // removes "clear", and a window that is already visible removes both "show output" and the
    // timed close.
    EXPECT_EQ(LaunchAction({.mode = static_cast<LaunchMode>(42), .clear = ClearOutput::No}), 0u)
        << "an unknown mode";
    EXPECT_EQ(calls, (std::vector<std::string>{"focus output", "wait cursor", "save", "arrow",
                                               "focus main", "markers"}));

    // Without windows only the saving of modified documents is left.
    calls.clear();
    // Hidden again, because in the first case this led to "show output". Its absence below
    // therefore comes from the console mode and not from the window's state.
    visible = false;
    Process().cmdreturn = RunMode::ConsoleBuild;
    LaunchAction({.mode = LaunchMode::BuildJob, .job = FindJob("docs")});
    EXPECT_EQ(calls, (std::vector<std::string>{"save", "Build: docs\r\n", "  Nothing to build\r\n",
                                               kSep}));
}

TEST_F(LaunchTest, RunModesGoToTheirHooksOrTheRunner) {
    std::string tool = "\"" + test::StandinSession::Tool("userprog") + "\" --flag";
    // The call below goes through the installed project hook instead of LaunchAction directly,
    // which checks the connection as well as the run.
    InstallLaunchActionForProject();
    ASSERT_TRUE(InstalledProjectHooks().launchAction);
    EXPECT_EQ(InstalledProjectHooks().launchAction(
                  {.mode = LaunchMode::RunCommand, .commandLine = tool, .captured = true}),
              0u);
    auto runs = tools_.Runs();
    ASSERT_EQ(runs.size(), 1u);
    // The command line reaches the process unchanged, quotes included.
    EXPECT_EQ(runs[0].commandLine, tool);
    EXPECT_EQ(LaunchCount(), 1u) << "captured";

    Restart();
    LaunchAction({.mode = LaunchMode::RunCommandAndWait, .commandLine = tool});
    EXPECT_EQ(output_, "Waiting for return...\r\n\r\nRunning... " + tool + "\r\n\r\nProcess Created\r\n\r\n");
    EXPECT_EQ(tools_.Runs().size(), 1u) << "waited for";
    EXPECT_EQ(LaunchCount(), 1u) << "detached runs are not counted";

    // Once these hooks are set, the requests arrive here, and the text recorded shows which
    // arguments came with them. Command "a" sets no captured flag and arrives as detached, so that
    // is the default.
    std::vector<std::string> seen;
    LaunchHooks& h = InstalledLaunchHooks();
    h.run = [&](const LaunchRequest& r) { seen.push_back(r.debugger ? "run debugger" : "run"); };
    h.runCommand = [&](const std::string& line, bool captured) {
        seen.push_back(line + (captured ? " captured" : " detached"));
    };
    h.runCommandAndWait = [&](const std::string& line) { seen.push_back(line + " waited"); };
    LaunchAction({.mode = LaunchMode::Run, .debugger = true});
    LaunchAction({.mode = LaunchMode::RunCommand, .commandLine = "a"});
    LaunchAction({.mode = LaunchMode::RunCommand, .commandLine = "b", .captured = true});
    LaunchAction({.mode = LaunchMode::RunCommandAndWait, .commandLine = "c"});
    EXPECT_EQ(seen, (std::vector<std::string>{"run debugger", "a detached", "b captured", "c waited"}));
}

} // namespace
} // namespace tesk
