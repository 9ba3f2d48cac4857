// The file and job steps against the stand-in tool chain: what runs, with which command line,
// what the Output shows and what the link is given.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build/build_steps.h"
#include "build/tool_commands.h"
#include "tests/build/build_fixture.h"

namespace tesk {
namespace {

using test::kBaseTime;
using test::kHour;
using test::SetWriteTime;
using test::StandinScript;

// Runs the file, link and target steps inside the test process on small projects, then compares
// the recorded command lines, the captured Output and the object list. ProcessFile takes one
// document through its tool and, for linkable results, adds a name to the object list; LinkJob
// writes that list into a response file for polink or polib. The list, output_ and the tool log
// keep growing from call to call, so tests clear them before checking a single step, or count
// across steps on purpose.
constexpr char kDemoProject[] =
    "[HPR Settings]\r\nProject Version=10\r\nuseunits=false\r\n"
    "\r\n[HPR Jobs]\r\ndemo\r\n"
    "\r\n[demo.files]\r\nkernel32.lib,,extlinked\r\ndemo.hla,,hlaprogram\r\nutil.hla,src,hlaunit\r\n"
    "fast.asm,,asmunit\r\ndemo.rc,,resource\r\ndemo.hhf,,include\r\nnotes.txt,,misc\r\n"
    "\r\n[demo]\r\nconsole=true\r\noutput=demo.exe\r\ntype=program\r\nmain=demo.hla\r\n"
    "\r\n[demo.link]\r\n-machine:ix86\r\n";

// kernel32.lib has no file here although the project names it: an extlinked entry goes to the
// object list by name, with no tool run.
const std::map<std::string, std::string> kDemoFiles = {
    {"demo.hla", "program demo;\r\n"}, {"src\\util.hla", "unit util;\r\n"},
    {"fast.asm", "format MS COFF\r\n"}, {"demo.rc", "1 ICON \"demo.ico\"\r\n"},
    {"demo.hhf", "// header\r\n"},       {"notes.txt", "notes\r\n"},
};

class BuildStepsTest : public test::BuildTest {
protected:
    // The 14 is the length of "useunits=false", which must stay in kDemoProject word for word; if
    // find missed it, replace would throw. The new text may have another length or hold several
    // lines.
    void OpenDemo(const std::string& settings = "useunits=false") {
        std::string hpr = kDemoProject;
        hpr.replace(hpr.find("useunits=false"), 14, settings);
        OpenProjectWith("demo", hpr, kDemoFiles);
    }
    // Every file of the job through its step, in project order; the first failure stops.
    uint32_t ProcessAll(BuildAction action) {
        // Starts the list afresh, so a second pass can be compared with the same text as the
        // first.
        ClearObjects();
        // The header and notes.txt pass through here too; they return 0 and add neither a run nor
        // an object.
        for (auto& doc : Documents().items)
            if (uint32_t r = ProcessFile(action, *doc)) return r;
        return 0;
    }
    // Sources an hour before kBaseTime, targets at kBaseTime: everything up to date.
    void MakeUpToDate() {
        // Call this after a Rebuild with useunits=false: SetWriteTime opens existing files only,
        // and the objects are expected directly in the project folder, util.obj included although
        // its source is in src.
        for (const char* source : {"demo.hla", "src\\util.hla", "fast.asm", "demo.rc", "demo.hhf"})
            SetWriteTime(InProject(source), kBaseTime - kHour);
        for (const char* target : {"demo.obj", "util.obj", "fast.obj", "demo.res"})
            SetWriteTime(InProject(target), kBaseTime);
    }
};

// A target is out of date when it is missing or when the source or a dependency is strictly later.
// Equal times count as up to date, and a missing source or dependency does not force a compile.
TEST_F(BuildStepsTest, OutOfDateRule) {
    OpenDemo();
    for (const char* name : {"src.hla", "target.obj", "dep1.hhf", "dep2.hhf"})
        test::WriteFile(InProject(name), "x");
    struct Case {
        const char* label;
        int64_t source, target, dep1, dep2; // hours from kBaseTime; 99: file missing
        bool outOfDate;
    } cases[] = {
        {"all older than the target", -2, 0, -1, -1, false},
        {"source later", 1, 0, -1, -1, true},
        {"source as old as the target", 0, 0, -1, -1, false},
        {"target missing", -2, 99, -1, -1, true},
        {"first dependency later", -2, 0, 1, -1, true},
        {"second dependency later", -2, 0, -1, 1, true},
        {"dependency as old as the target", -2, 0, 0, 0, false},
        {"missing dependency", -2, 0, 99, -1, false},
        {"missing source", 99, 0, -1, -1, false},
    };
    const std::vector<std::string> deps = {"dep1.hhf", "dep2.hhf"};
    // Each case dates or deletes all four files, so nothing carries over from the case before.
    for (const Case& c : cases) {
        int64_t times[] = {c.source, c.target, c.dep1, c.dep2};
        const char* names[] = {"src.hla", "target.obj", "dep1.hhf", "dep2.hhf"};
        for (int i = 0; i < 4; ++i) {
            std::string path = InProject(names[i]);
            if (times[i] == 99) {
                DeleteFileAt(path);
            } else {
                // An earlier case may have deleted the file, as "target missing" does with
                // target.obj, and SetWriteTime fails on a file that isn't there.
                if (!FileExists(path)) test::WriteFile(path, "x");
                // Negative hours work through unsigned wrap-around: -2 gives -72000000000, and
                // adding its unsigned form to kBaseTime lands two hours before it.
                SetWriteTime(path, kBaseTime + static_cast<uint64_t>(times[i] * int64_t(kHour)));
            }
        }
        EXPECT_EQ(TargetOutOfDate("src.hla", "target.obj", deps), c.outOfDate) << c.label;
    }
}

// The link takes its inputs from the object list, so a skipped compile must still add its object;
// otherwise an incremental build would link without it.
TEST_F(BuildStepsTest, UpToDateEntriesStillGiveTheirObjects) {
    OpenDemo();
    ASSERT_EQ(ProcessAll(BuildAction::Rebuild), 0u) << output_;
    EXPECT_EQ(Tools(), (std::vector<std::string>{"hlaparse", "hlaparse", "fasm", "porc"}));
    // Project order, with the external library first because its entry comes first.
    const std::string list = "kernel32.lib\r\ndemo.obj\r\nutil.obj\r\nfast.obj\r\ndemo.res\r\n";
    EXPECT_EQ(ObjectList(), list);

    // Fixed dates replace those of the rebuild, so the result doesn't depend on how fast the tools
    // ran.
    MakeUpToDate();
    tools_.ClearLog();
    output_.clear();
    EXPECT_EQ(ProcessAll(BuildAction::Build), 0u);
    EXPECT_TRUE(Tools().empty());
    EXPECT_EQ(output_, "");
    EXPECT_EQ(ObjectList(), list);

    // A deleted object is made again although its source did not change.
    DeleteFileAt(InProject("util.obj"));
    EXPECT_EQ(ProcessAll(BuildAction::Build), 0u);
    EXPECT_EQ(Tools(), (std::vector<std::string>{"hlaparse"}));
    EXPECT_EQ(output_, "-src\\util.hla\r\n");
    // One compiled and three skipped files give the same list in the same order as a full rebuild.
    EXPECT_EQ(ObjectList(), list);
}

// demo.hhf is made an hour later than the targets. util.hla and fast.asm depend on it and run
// again; demo.rc has the same dependency but is skipped, and demo.hla's missing header doesn't
// count. That leaves two runs.
TEST_F(BuildStepsTest, DependenciesCountForHlaSourcesAndAssemblerUnitsOnly) {
    OpenDemo();
    ASSERT_EQ(ProcessAll(BuildAction::Rebuild), 0u);
    MakeUpToDate();
    SetWriteTime(InProject("demo.hhf"), kBaseTime + kHour);
    // Set directly on the documents, so the test doesn't depend on what the sources include.
    for (const char* name : {"util.hla", "fast.asm", "demo.rc"}) Doc(name)->dependencies = {"demo.hhf"};
    Doc("demo.hla")->dependencies = {"missing.hhf"};
    tools_.ClearLog();
    EXPECT_EQ(ProcessAll(BuildAction::Build), 0u);
    auto runs = tools_.Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NE(runs[0].commandLine.find("\"src\\util.hla\""), std::string::npos);
    EXPECT_EQ(runs[1].commandLine, "fasm \"fast.asm\" \"fast.obj\"");
}

// Without units, hlaparse gets the project folder as a quoted full path and the other tools get
// bare names. With units, they all get the relative units folder.
TEST_F(BuildStepsTest, ObjectFolderFollowsUseUnits) {
    OpenDemo();
    ASSERT_EQ(ProcessAll(BuildAction::Rebuild), 0u);
    std::string folder = CurrentProject().folder;
    auto runs = tools_.Runs();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].commandLine,
              "hlaparse -@ -level=high -ccoff -obj:\"" + folder + "\" \"demo.hla\"");
    EXPECT_EQ(runs[0].workingDirectory, folder);
    EXPECT_EQ(runs[3].commandLine, "porc -x -Fo\"demo.res\" \"demo.rc\"");

    // The demo project is closed before the same folder is written and opened again with the other
    // setting.
    ResetProject();
    OpenDemo("useunits=true");
    CreateDirectoryAt(InProject("units"));
    // Level 2 turns -level=high of the first half into -level=low.
    AppSettings().user.SetHlaLevel(2);
    tools_.ClearLog();
    ASSERT_EQ(ProcessAll(BuildAction::Rebuild), 0u) << output_;
    runs = tools_.Runs();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].commandLine, "hlaparse -@ -level=low -ccoff -obj:units \"demo.hla\"");
    EXPECT_EQ(runs[1].commandLine, "hlaparse -@ -level=low -ccoff -obj:units \"src\\util.hla\"");
    EXPECT_EQ(runs[2].commandLine, "fasm \"fast.asm\" \"units\\fast.obj\"");
    EXPECT_EQ(runs[3].commandLine, "porc -x -Fo\"units\\demo.res\" \"demo.rc\"");
    // Only built objects get the units prefix; the external library keeps its plain name.
    EXPECT_EQ(ObjectList(),
              "kernel32.lib\r\nunits\\demo.obj\r\nunits\\util.obj\r\nunits\\fast.obj\r\nunits\\demo.res\r\n");
    // The src part of the source path is dropped, so units with the same file name would share one
    // object path.
    EXPECT_TRUE(FileExists(InProject("units\\util.obj")));
}

// With this option one HLA file takes two tools: hlaparse writes demo.asm into the temp folder
// with -sf in place of -ccoff, then fasm turns it into demo.obj.
TEST_F(BuildStepsTest, ExternalAssemblerPath) {
    OpenDemo();
    Document& demo = *Doc("demo.hla");
    const std::string asmFile = Tmp("demo.asm");
    const std::string fasm = "fasm \"" + asmFile + "\" \"demo.obj\"";

    SetOption(kOptUseExternalFasm);
    ClearObjects();
    EXPECT_EQ(ProcessFile(BuildAction::Rebuild, demo), 0u);
    auto runs = tools_.Runs();
    ASSERT_EQ(runs.size(), 2u);
    // The first 31 characters end inside "-obj:", so the switches are checked but not the folder
    // that follows.
    EXPECT_EQ(runs[0].commandLine.substr(0, 31), "hlaparse -@ -level=high -sf -ob");
    EXPECT_EQ(runs[1].commandLine, fasm);
    EXPECT_FALSE(FileExists(asmFile)) << "the intermediate file is deleted";
    EXPECT_EQ(ObjectList(), "demo.obj\r\n");
    EXPECT_EQ(output_, "-demo.hla\r\n");

    // Kept on request; announced with Verbose Output (the runner echoes each command too).
    SetOption(kOptKeepTempFiles);
    SetOption(kOptVerboseOutput);
    tools_.ClearLog();
    output_.clear();
    EXPECT_EQ(ProcessFile(BuildAction::Rebuild, demo), 0u);
    EXPECT_TRUE(FileExists(asmFile));
    // Searched for rather than compared whole, because the echoed commands are in the output as
    // well.
    EXPECT_NE(output_.find("compiling using FASM: " + fasm + "\r\n"), std::string::npos) << output_;
    EXPECT_NE(tools_.Runs()[0].commandLine.find(" -sf -v -obj:"), std::string::npos);

    // The assembler fails: its result is the step's, the temp file still goes.
    SetOption(kOptKeepTempFiles, false);
    SetOption(kOptVerboseOutput, false);
    StandinScript script;
    script.For("fasm").Exit(5);
    tools_.SetScript(script);
    // The successful runs above left demo.obj in the list; without clearing, the empty list
    // expected below couldn't show that a failed step adds nothing.
    ClearObjects();
    EXPECT_EQ(ProcessFile(BuildAction::Rebuild, demo), 5u);
    // The run with kOptKeepTempFiles left this file behind, so the check also shows that a failing
    // run clears it away.
    EXPECT_FALSE(FileExists(asmFile));
    EXPECT_EQ(ObjectList(), "");

    // The compiler fails: no assembler run, the compiler's result.
    StandinScript failing;
    failing.For("hlaparse").Exit(3);
    tools_.SetScript(failing);
    tools_.ClearLog();
    EXPECT_EQ(ProcessFile(BuildAction::Rebuild, demo), 3u);
    EXPECT_EQ(Tools(), (std::vector<std::string>{"hlaparse"}));
    EXPECT_EQ(ObjectList(), "");
}

TEST_F(BuildStepsTest, FileStepsWriteTheirLinesAndFailuresAddNothing) {
    std::string hpr = kDemoProject;
    // The match needs "]" right after "demo", so it passes over [demo.files] and finds the [demo]
    // section; the two entries thus become the last ones of the file list.
    hpr.insert(hpr.find("\r\n[demo]"), "make.trx,,trell\r\nodd.xyz,,weird\r\n");
    std::map<std::string, std::string> files = kDemoFiles;
    files["make.trx"] = "x";
    files["odd.xyz"] = "x";
    OpenProjectWith("demo", hpr, files);
    StandinScript script;
    script.For("porc").Stdout("demo.rc(1): error\r\n").Exit(2);
    tools_.SetScript(script);
    ClearObjects();
    // Results are ignored here, unlike in ProcessAll, so the entries after the failing demo.rc
    // still get their turn.
    for (auto& doc : Documents().items) ProcessFile(BuildAction::Rebuild, *doc);
    // fast.asm leaves no line of its own, as only the HLA and resource steps announce their file.
    // The resource compiler's text comes before the "Return" line with its exit code.
    EXPECT_EQ(output_, "-demo.hla\r\n-src\\util.hla\r\n-demo.rc\r\ndemo.rc(1): error\r\nReturn :2\r\n"
                       "warning: unknown file action: 11\r\nwarning: unknown file action: 0\r\n");
    EXPECT_EQ(ObjectList(), "kernel32.lib\r\ndemo.obj\r\nutil.obj\r\nfast.obj\r\n");
}

// An assembler program needs no link: fasm writes the job's output directly, so the step adds no
// object and prints nothing.
TEST_F(BuildStepsTest, AssemblerProgramOfAJobMakesItsOutput) {
    OpenProjectWith("tool",
                    "[HPR Settings]\r\nProject Version=10\r\n\r\n[HPR Jobs]\r\ntool\r\n"
                    "\r\n[tool.files]\r\ntool.asm,,asmprogram\r\n"
                    "\r\n[tool]\r\nconsole=true\r\noutput=\"$$\\my tool.exe\" -ignored\r\n"
                    "type=asm\r\nmain=tool.asm\r\n",
                    {{"tool.asm", "format PE\r\n"}});
    // From the output value, $$ becomes the project folder, the quotes keep the space in the name,
    // and the text after the closing quote is dropped.
    std::string target = CurrentProject().folder + "\\my tool.exe";
    // A plain Build is enough to start fasm here, because the target doesn't exist yet.
    EXPECT_EQ(ProcessFile(BuildAction::Build, *Doc("tool.asm")), 0u);
    ASSERT_EQ(tools_.Runs().size(), 1u);
    EXPECT_EQ(tools_.Runs()[0].commandLine, "fasm \"tool.asm\" \"" + target + "\"");
    EXPECT_TRUE(FileExists(target));
    EXPECT_EQ(output_, "");
    EXPECT_EQ(ObjectList(), "");

    SetWriteTime(InProject("tool.asm"), kBaseTime - kHour);
    SetWriteTime(target, kBaseTime);
    // The log isn't cleared, so the counts are totals: still 1 after the skipped build, then 2
    // after Rebuild, which ignores the dates.
    EXPECT_EQ(ProcessFile(BuildAction::Build, *Doc("tool.asm")), 0u);
    EXPECT_EQ(tools_.Runs().size(), 1u) << "up to date";
    EXPECT_EQ(ProcessFile(BuildAction::Rebuild, *Doc("tool.asm")), 0u);
    EXPECT_EQ(tools_.Runs().size(), 2u);
}

TEST_F(BuildStepsTest, LinkJobResponseFilesAndCommands) {
    OpenDemo();
    ASSERT_EQ(ProcessAll(BuildAction::Rebuild), 0u);
    tools_.ClearLog();
    output_.clear();
    const std::string response = Tmp("demo.link");
    EXPECT_EQ(LinkJob(*FindJob("demo")), 0u);
    auto runs = tools_.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].commandLine, "polink @\"" + response + "\"");
    // The job's own link section comes first, then the subsystem from console=true, -nologo, the
    // output and the object list. The user's default options and libraries, such as -heap and
    // user32.lib, stay out.
    EXPECT_EQ(runs[0].FileText(response),
              "-machine:ix86\r\n-subsystem:console\r\n-nologo\r\n-out:demo.exe\r\n"
              "kernel32.lib\r\ndemo.obj\r\nutil.obj\r\nfast.obj\r\ndemo.res\r\n\r\n");
    EXPECT_EQ(output_, "Link :demo\r\n");
    EXPECT_FALSE(FileExists(response));
    EXPECT_TRUE(FileExists(InProject("demo.exe")));

    // Keeping the temp files lets the test read the response file from disk afterwards.
    SetOption(kOptKeepTempFiles);
    SetOption(kOptUseDebugLib);
    // Links again without another compile: LinkJob leaves the object list as it was, so the same
    // inputs appear.
    EXPECT_EQ(LinkJob(*FindJob("demo")), 0u);
    EXPECT_EQ(test::ReadFile(response),
              "-machine:ix86\r\n-subsystem:console\r\n-nologo\r\ndebug.lib\r\n-out:demo.exe\r\n"
              "kernel32.lib\r\ndemo.obj\r\nutil.obj\r\nfast.obj\r\ndemo.res\r\n\r\n");

    StandinScript script;
    // What a tool writes to stderr reaches the Output too, between the "Link" line and the
    // "Return" line.
    script.For("polink").Stderr("unresolved external\r\n").Exit(1);
    tools_.SetScript(script);
    SetOption(kOptKeepTempFiles, false);
    output_.clear();
    EXPECT_EQ(LinkJob(*FindJob("demo")), 1u);
    EXPECT_EQ(output_, "Link :demo\r\nunresolved external\r\nReturn :1\r\n");
    EXPECT_FALSE(FileExists(response)) << "deleted after a failed link too";
}

TEST_F(BuildStepsTest, LibraryAndDllJobs) {
    // Three jobs cover the cases: a library, a DLL without a definition file, and one with neither
    // files nor an output name.
    OpenProjectWith(
        "libs",
        "[HPR Settings]\r\nProject Version=10\r\n\r\n[HPR Jobs]\r\nstrutil\r\nplug\r\nbare\r\n"
        "\r\n[strutil.files]\r\nstrutil.hla,,hlaunit\r\n"
        "\r\n[strutil]\r\nconsole=true\r\noutput=strutil.lib\r\ntype=library\r\n\r\n[strutil.link]\r\n"
        "\r\n[plug.files]\r\nplug.hla,,hlaunit\r\n"
        "\r\n[plug]\r\noutput=plug.dll\r\ntype=dll\r\n"
        "\r\n[plug.link]\r\n-base:0x40000000\r\n-entry:DLLEntry\r\n-dll\r\n"
        "\r\n[bare]\r\ntype=library\r\n",
        {{"strutil.hla", "unit s;\r\n"}, {"plug.hla", "unit p;\r\n"}});
    // Left on for all three jobs to show that debug.lib reaches neither the libraries nor the DLL.
    SetOption(kOptUseDebugLib);
    ClearObjects();
    ProcessFile(BuildAction::Rebuild, *Doc("strutil.hla"));
    EXPECT_EQ(LinkJob(*FindJob("strutil")), 0u);
    // The list belongs to no job; without this, strutil.obj would be linked into plug.dll.
    ClearObjects();
    ProcessFile(BuildAction::Rebuild, *Doc("plug.hla"));
    output_.clear();
    EXPECT_EQ(LinkJob(*FindJob("plug")), 0u);
    EXPECT_EQ(output_, std::string(kDllWithoutDefWarning) + "Link :plug\r\n");
    // Changes the open project in memory, and the next LinkJob picks it up: -def appears and
    // plug.obj is still listed, since nothing cleared it.
    CurrentProject().file.WriteString("plug", "def", "plug.def");
    EXPECT_EQ(LinkJob(*FindJob("plug")), 0u);
    ClearObjects();
    output_.clear();
    EXPECT_EQ(LinkJob(*FindJob("bare")), 0u);
    // A job without an output name falls back to its own name, bare.lib for a library, after a
    // warning.
    EXPECT_EQ(output_, MissingOutputWarning("bare", "bare.lib") + "Library :bare\r\n");

    auto runs = tools_.Runs();
    // Compile and library for strutil, compile and two links for plug, and one library run for
    // bare: 2 + 3 + 1 = 6, which fixes the indexes used below.
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[1].commandLine, "polib @\"" + Tmp("strutil.link") + "\"");
    EXPECT_EQ(runs[1].FileText(Tmp("strutil.link")), "\r\n-out:strutil.lib\r\nstrutil.obj\r\n\r\n");
    EXPECT_EQ(runs[3].commandLine, "polink @\"" + Tmp("plug.link") + "\"");
    EXPECT_EQ(runs[3].FileText(Tmp("plug.link")),
              "-base:0x40000000\r\n-entry:DLLEntry\r\n-dll\r\n-out:plug.dll\r\nplug.obj\r\n\r\n");
    EXPECT_EQ(runs[4].FileText(Tmp("plug.link")),
              "-base:0x40000000\r\n-entry:DLLEntry\r\n-dll\r\n-def:plug.def\r\n-out:plug.dll\r\n"
              "plug.obj\r\n\r\n");
    EXPECT_EQ(runs[5].tool, "polib");
    // With no objects, the list leaves just the closing empty line.
    EXPECT_EQ(runs[5].FileText(Tmp("bare.link")), "\r\n-out:bare.lib\r\n\r\n");
    EXPECT_TRUE(FileExists(InProject("bare.lib")));
}

TEST_F(BuildStepsTest, ResponseFileThatCannotBeWrittenRunsNoLinker) {
    OpenDemo();
    // A missing temp folder is made (one level); the parent of this one is missing too.
    SetEnvironmentValue("hlatmp", temp_ + "\\missing\\temp");
    ClearObjects();
    EXPECT_NE(LinkJob(*FindJob("demo")), 0u);
    EXPECT_TRUE(Tools().empty());
    EXPECT_EQ(output_, "Could not write the linker response file " + temp_ +
                           "\\missing\\temp\\demo.link\r\n");
    // The failure is counted although no tool ran and so no exit code exists to report it.
    EXPECT_EQ(StepFailures(), 1u);
}

// The loader skips such jobs; the build itself still never writes or deletes a response file
// outside the temp folder, whatever job reaches it.
TEST_F(BuildStepsTest, AResponseFileNameLeavingTheTempFolderIsRefused) {
    OpenDemo();
    // A climb out of the temp folder, a subfolder written with a forward slash, and a drive
    // prefix.
    for (const char* name : {"..\\..\\x", "sub/x", "C:x"}) {
        output_.clear();
        // Reset for each name, so the count of 1 below belongs to this job alone.
        ResetStepFailures();
        Job job;
        job.name = name;
        job.kind = JobKind::Program;
        ClearObjects();
        EXPECT_NE(LinkJob(job), 0u) << name;
        EXPECT_EQ(output_, "Refused: " + std::string(name) + ".link would lie outside " + temp_ +
                               "\r\n");
        EXPECT_EQ(StepFailures(), 1u);
    }
    EXPECT_TRUE(Tools().empty());
    // Where the first name, ..\..\x, would lead: two levels above the temp folder.
    EXPECT_FALSE(FileExists(JoinPath(FolderPart(FolderPart(temp_)), "x.link")));
}

TEST_F(BuildStepsTest, RunTargetExpandsTheScriptIntoATemporaryCopy) {
    // Covers the three macros: $ for the home folder, %t for the temp folder and $$ for the
    // current directory. The repeated $$ makes the result much longer than the script.
    const std::string scriptText = "home=$\r\ntemp=%t\r\ncwd=$$ $$ $$ $$ $$\r\n";
    OpenProjectWith("make",
                    "[HPR Settings]\r\nProject Version=10\r\n\r\n[HPR Jobs]\r\nall\r\nnone\r\n"
                    "\r\n[all]\r\ntype=target\r\ntarget=scripts\\make.trx\r\n\r\n[none]\r\ntype=target\r\n",
                    {{"scripts\\make.trx", scriptText}});
    // Read after the project is opened, so it matches the directory in force when RunTarget
    // expands the script.
    std::string cwd = CurrentDirectory();
    std::string expanded = "home=" + Process().home + "\r\ntemp=" + temp_ + "\r\ncwd=" + cwd + " " +
                           cwd + " " + cwd + " " + cwd + " " + cwd + "\r\n";
    // The script has 37 characters, so the limit is 148. The expansion has 24 fixed characters, so
    // the paths together must exceed 124; on very short paths this stops the test, as it would no
    // longer prove anything about length.
    ASSERT_GT(expanded.size(), 4 * scriptText.size()) << "longer than four times the script: kept whole";
    EXPECT_EQ(RunTarget(*FindJob("all")), 0u);
    auto runs = tools_.Runs();
    ASSERT_EQ(runs.size(), 1u);
    // The copy lies in the project folder under the script's name with "temp_" in front; the
    // scripts folder is dropped.
    EXPECT_EQ(runs[0].commandLine, "trell \"temp_make.trx\"");
    EXPECT_EQ(runs[0].FileText("temp_make.trx"), expanded);
    EXPECT_FALSE(FileExists(InProject("temp_make.trx")));

    StandinScript script;
    script.For("trell").Exit(4);
    tools_.SetScript(script);
    EXPECT_EQ(RunTarget(*FindJob("all")), 4u);
    EXPECT_FALSE(FileExists(InProject("temp_make.trx"))) << "always deleted";

    output_.clear();
    // A target without a script counts as success: a message and result 0, with the run total
    // still 2 from the calls above.
    EXPECT_EQ(RunTarget(*FindJob("none")), 0u);
    EXPECT_EQ(output_, "Selected target is missing a script, add one using Project Manager\r\n");
    EXPECT_EQ(tools_.Runs().size(), 2u);
}

// No project is open here, so the user's default link options and libraries apply, and the current
// directory takes the place of the project folder for the object and the program.
TEST_F(BuildStepsTest, DefaultLinkOfASingleFile) {
    std::string folder = home_.File("single");
    CreateDirectoryAt(folder);
    SetCurrentDirectoryTo(folder);
    test::WriteFile(JoinPath(folder, "hello.hla"), "program hello;\r\n");
    Document* doc = AppendDocument("hello.hla", JoinPath(folder, "hello.hla"), FileType::HlaProgram);
    ClearObjects();
    ASSERT_EQ(ProcessFile(BuildAction::Rebuild, *doc), 0u);
    EXPECT_EQ(ObjectList(), "hello.obj\r\n");
    // Selects -subsystem:windows, which a project's job derives from its own settings instead.
    SetOption(kOptLinkAsPeGui);
    output_.clear();
    EXPECT_EQ(LinkDefault(*doc), 0u);
    auto runs = tools_.Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].commandLine, "hlaparse -@ -level=high -ccoff -obj:\"" + folder + "\" \"" +
                                       doc->fullPath + "\"");
    // The response file keeps the .hla of the document's name, while the program name replaces it:
    // hello.hla.link, but hello.exe.
    std::string response = Tmp("hello.hla.link");
    EXPECT_EQ(runs[1].commandLine, "polink @\"" + response + "\"");
    // Read back from the settings so that the section's exact line ends are compared; the later
    // search for the two library names makes sure the section isn't empty.
    std::string libs = *AppSettings().user.Store().ReadSectionText("default libs");
    // Unlike in a project job, the objects come before the libraries, with an empty line between
    // them.
    EXPECT_EQ(runs[1].FileText(response),
              "-heap:0x1000000,0x1000\r\n-machine:ix86\r\n-subsystem:windows\r\n-nologo\r\n"
              "-out:hello.exe\r\nhello.obj\r\n\r\n" + libs + "\r\n");
    EXPECT_NE(libs.find("kernel32.lib\r\nuser32.lib\r\n"), std::string::npos);
    EXPECT_EQ(output_, "Link :hello.hla\r\n");
    EXPECT_FALSE(FileExists(response));
    EXPECT_TRUE(FileExists(JoinPath(folder, "hello.exe")));
}

} // namespace
} // namespace tesk
