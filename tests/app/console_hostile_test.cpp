// A console build of a project from anywhere, in a fresh home folder whose path holds a blank
// ("My Home"), with the stand-in tool chain in its bin\ and standard input the null device.
// Each case is one crafted project or setting and the fault it guards against: the run ends
// by itself, runs only the home's tools with clean command lines, writes nothing outside, and
// tells on standard output what went wrong.
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/handles.h"
#include "store/text_buffer.h"
#include "tests/app/console_child.h"
#include "tests/support/standin_script.h"

namespace tesk {
namespace {

using test::StandinRun;
using test::StandinScript;
using test::StandinSession;

// All sections of one buildable job p: its file list, its settings and its linker options.
// Project() takes the job list separately, so a case must also name "p" there. WithOutput() looks
// for the exact text "output=p.exe" in here, so the two must change together.
constexpr char kJobP[] = "\r\n[p.files]\r\np.hla,,hlaprogram\r\n"
                         "\r\n[p]\r\nconsole=true\r\noutput=p.exe\r\ntype=program\r\nmain=p.hla\r\n"
                         "\r\n[p.link]\r\n-machine:ix86\r\n";

std::string Project(const std::string& settings, const std::string& jobs, const std::string& rest) {
    return "[HPR Settings]\r\nProject Version=10\r\n" + settings + "\r\n[HPR Jobs]\r\n" + jobs +
           rest;
}

// Swaps the output setting of kJobP; 12 is the length of "output=p.exe". With "%c\\app.exe" the
// line becomes output=%c\app.exe. If the text were not found, replace() would throw for a position
// past the end.
std::string WithOutput(const std::string& output) {
    std::string job = kJobP;
    job.replace(job.find("output=p.exe"), 12, "output=" + output);
    return job;
}

// What a case prepares before the run.
struct Crafted {
    std::string home;   // ...\My Home
    std::string folder; // home\Projects\p
    // The name is relative because RunCase starts TESK.exe with the project folder as its working
    // directory.
    std::string arguments = "-b p.hpr";
    StandinScript script;
    std::vector<KernelHandle> held; // kept open for the run
};

// What a case looks at afterwards.
struct Outcome {
    // A reference, so the Crafted must outlive the Outcome; in RunCase both are locals and the
    // Crafted is declared first.
    const Crafted& setup;
    test::StreamsRun run;
    std::vector<StandinRun> tools;
    // A run that is absent or recorded no file gives an empty text, so a search in it fails as an
    // ordinary expectation instead of indexing past the end.
    std::string Response(size_t i) const { // the i-th run's response file
        return i < tools.size() && !tools[i].files.empty() ? tools[i].files[0].second : "";
    }
};

struct HostileCase {
    const char* fault;
    std::string hpr; // empty: no project file
    std::function<void(Crafted&)> prepare;
    std::function<void(const Outcome&)> check;
};

// compare() stops at the end of a shorter text, so a text shorter than the prefix is simply
// unequal.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The run said one thing, in one line, and ended: "press enter" had nothing to wait for.
void ExpectOneLineThenEnd(const Outcome& o, const std::string& prefix) {
    // The first CR LF is the line break of the message itself. Cutting this whole ending off
    // therefore leaves no CR or LF in a one-line message, which the check below depends on.
    const std::string end = "\r\n\r\npress enter to exit\r\n";
    const std::string& out = o.run.out;
    // The size is tested first so that the subtractions here and below cannot wrap around. A
    // failure leaves only this helper, and RunCase goes on.
    ASSERT_TRUE(out.size() > end.size() &&
                out.compare(out.size() - end.size(), end.size(), end) == 0)
        << out;
    std::string line = out.substr(0, out.size() - end.size());
    EXPECT_TRUE(StartsWith(line, prefix)) << line;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "more than one line: " << line;
    EXPECT_EQ(o.run.exitCode, 1u);
    EXPECT_TRUE(o.tools.empty());
}

// Two launches are the compiler and the linker of one job. The second number counts what the tools
// returned, not TESK's own warnings, so some cases find this text and still expect exit code 1.
const std::string kBuilt = "Processes launched : 2\r\nErrors Returned :0\r\n";

const HostileCase kCases[] = {
    {"a decoy hlaparse.exe and polink.exe in the project folder never run",
     Project("", "p\r\n", kJobP),
     [](Crafted& s) {
         for (const char* tool : {"hlaparse", "polink"})
             EXPECT_TRUE(
                 CopyFileTo(StandinSession::Tool(tool), s.folder + "\\" + tool + ".exe", true));
     },
     [](const Outcome& o) {
         ASSERT_EQ(o.tools.size(), 2u) << o.run.out;
         for (const StandinRun& run : o.tools)
             EXPECT_TRUE(
                 EqualsIgnoreCase(run.program, o.setup.home + "\\bin\\" + run.tool + ".exe"))
                 << run.program;
         // The command line is exactly as composed: the found program goes beside it.
         EXPECT_EQ(o.tools[0].commandLine, "hlaparse -@ -level=high -ccoff -obj:\"" +
                                               o.tools[0].workingDirectory + "\" \"p.hla\"");
         // Only the start is compared, because the path of the response file follows it.
         EXPECT_EQ(o.tools[1].commandLine.rfind("polink @\"", 0), 0u) << o.tools[1].commandLine;
         EXPECT_EQ(o.run.exitCode, 0u);
     }},
    {"the box for a project that is not there becomes one line, and the run ends", "",
     [](Crafted& s) { s.arguments = "-b nothere.hpr"; },
     [](const Outcome& o) {
         ExpectOneLineThenEnd(o, "TESK WARNING: Project file not found :nothere.hpr");
     }},
    {"the box for a project file that cannot be read becomes one line", Project("", "p\r\n", kJobP),
     [](Crafted& s) {
         // Share mode 0 refuses every other open while this handle lives. The file does exist, so
         // the run must get past the "not found" message and fail on opening it.
         s.held.emplace_back(CreateFileA((s.folder + "\\p.hpr").c_str(), GENERIC_READ, 0, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
         EXPECT_TRUE(s.held.back());
     },
     [](const Outcome& o) { ExpectOneLineThenEnd(o, "File Open Failure: "); }},
    {"the box for a job of unknown kind becomes one line; the next job is still built",
     Project("", "odd\r\np\r\n", std::string(kJobP) + "\r\n[odd]\r\ntype=weird\r\n"),
     [](Crafted&) {},
     [](const Outcome& o) {
         // The odd job stands first in the list, so the counts looked for next can only come from
         // a build that went on after the warning.
         EXPECT_NE(o.run.out.find(
                       "Build: odd\r\n\r\nTESK WARNING: Unknown job task in project build!\r\n"),
                   std::string::npos)
             << o.run.out;
         EXPECT_NE(o.run.out.find(kBuilt), std::string::npos) << o.run.out;
         EXPECT_EQ(o.run.exitCode, 1u) << "the warning is an error of the run";
     }},
    {"the box for a system settings file without iniversion becomes one line, and the build goes "
     "on",
     Project("", "p\r\n", kJobP),
     [](Crafted& s) {
         std::string path = s.home + "\\Data\\tesk_system.ini";
         std::string text = test::ReadFile(path);
         size_t at = text.find("iniversion=");
         if (at == std::string::npos) return ADD_FAILURE() << "no iniversion to remove";
         // Removes the line from the key up to and including its line feed. If no line feed
         // follows, npos + 1 wraps to 0 and the count becomes huge, which erase() cuts to the rest
         // of the text.
         text.erase(at, text.find('\n', at) + 1 - at);
         test::WriteFile(path, text);
     },
     [](const Outcome& o) {
         EXPECT_TRUE(StartsWith(o.run.out, "TESK FATAL ERROR: Could not read 'iniversion' from "
                                           "Data\\tesk_system.ini\r\nBuild: p\r\n"))
             << o.run.out;
         EXPECT_NE(o.run.out.find(kBuilt), std::string::npos);
         EXPECT_EQ(o.run.exitCode, 1u);
     }},
    {"a blank in the home folder stays in the output path (cut before expanding)",
     Project("", "p\r\n", WithOutput("%c\\app.exe")), [](Crafted&) {},
     [](const Outcome& o) {
         // The expected path shows %c expanding to the project folder, which contains the blank of
         // "My Home". Cut at that blank after expanding, the path would end in ...\My, the file
         // looked for below.
         std::string out = o.setup.folder + "\\app.exe";
         EXPECT_NE(o.Response(1).find("-out:\"" + out + "\"\r\n"), std::string::npos)
             << o.Response(1);
         EXPECT_TRUE(FileExists(out));
         EXPECT_FALSE(FileExists(FolderPart(o.setup.home) + "\\My")) << "the cut path was written";
         EXPECT_EQ(o.run.exitCode, 0u) << o.run.out;
     }},
    {"usetemp without a temp folder: the folder is made and the link runs",
     Project("usetemp=true\r\n", "p\r\n", kJobP), [](Crafted&) {},
     [](const Outcome& o) {
         EXPECT_TRUE(DirectoryExists(o.setup.folder + "\\temp"));
         ASSERT_EQ(o.tools.size(), 2u) << o.run.out;
         EXPECT_EQ(o.tools[1].commandLine, "polink @\"" + o.setup.folder + "\\temp\\p.link\"");
         EXPECT_EQ(o.run.exitCode, 0u) << o.run.out;
     }},
    {"useunits without a units folder: the folder is made and the object lands there",
     Project("useunits=true\r\n", "p\r\n", kJobP), [](Crafted&) {},
     [](const Outcome& o) {
         EXPECT_TRUE(FileExists(o.setup.folder + "\\units\\p.obj"));
         // The line breaks on both sides make this match a whole line of the response file: the
         // object is named relative to the project folder, with nothing before it.
         EXPECT_NE(o.Response(1).find("\r\nunits\\p.obj\r\n"), std::string::npos) << o.Response(1);
         EXPECT_EQ(o.run.exitCode, 0u) << o.run.out;
     }},
    {"a tool that reports success but leaves no file: a warning, the count unchanged",
     Project("", "p\r\n", kJobP), [](Crafted& s) { s.script.For("hlaparse").NoTargets(); },
     [](const Outcome& o) {
         // The compiler returned 0, so this warning leaves both the error count and the exit code
         // at 0, unlike the warnings of the other cases.
         EXPECT_NE(
             o.run.out.find("\r\nWarning: hlaparse reported success but did not create p.obj\r\n"),
             std::string::npos)
             << o.run.out;
         EXPECT_NE(o.run.out.find(kBuilt), std::string::npos) << o.run.out;
         EXPECT_EQ(o.run.exitCode, 0u);
     }},
    {"tool output without a final line break: the Return line starts a line of its own",
     Project("", "p\r\n", kJobP),
     [](Crafted& s) { s.script.For("hlaparse").Stdout("crash!").Exit(3); },
     [](const Outcome& o) {
         // TESK has to add the break after "crash!" itself. The tool's 3 appears only in the
         // Return line; the run's own exit code is 1.
         EXPECT_NE(o.run.out.find("\r\n-p.hla\r\n\r\ncrash!\r\nReturn :3\r\n\r\n"),
                   std::string::npos)
             << o.run.out;
         EXPECT_EQ(o.run.exitCode, 1u);
     }},
    {"a job named ..\\..\\x writes no response file two levels above the temp folder",
     Project("", "..\\..\\x\r\n",
             "\r\n[..\\..\\x.files]\r\np.hla,,hlaprogram\r\n"
             "\r\n[..\\..\\x]\r\nconsole=true\r\noutput=x.exe\r\ntype=program\r\n"),
     [](Crafted&) {},
     [](const Outcome& o) {
         // From the project folder ..\..\x.link is home\x.link, and from a folder directly below
         // home it is x.link beside home, so both places are checked.
         std::string above = FolderPart(o.setup.home);
         EXPECT_FALSE(FileExists(above + "\\x.link"));
         EXPECT_FALSE(FileExists(o.setup.home + "\\x.link"));
         // The compiler may run or not; what matters is that no link is started for a job whose
         // response file has no acceptable place.
         for (const StandinRun& run : o.tools)
             EXPECT_NE(run.tool, "polink") << run.commandLine;
         EXPECT_EQ(o.run.exitCode, 1u) << "a job left out is no clean build";
     }},
    {"an entry with a quote is left out: the compiler gets the clean command line, the run fails",
     Project("", "p\r\n",
             "\r\n[p.files]\r\np.hla,,hlaprogram\r\n"
             "p.hla,x\" \"-obj:C:\\elsewhere\" \"y\\..\\..\\..\\..\\..,hlaunit\r\n"
             "\r\n[p]\r\nconsole=true\r\noutput=p.exe\r\ntype=program\r\n"),
     [](Crafted&) {},
     [](const Outcome& o) {
         // Both tools still run for the good first entry. The bad one must show only as a warning
         // and as exit code 1, never as a second -obj: on the command line.
         ASSERT_EQ(o.tools.size(), 2u) << o.run.out;
         EXPECT_EQ(o.tools[0].commandLine, "hlaparse -@ -level=high -ccoff -obj:\"" +
                                               o.tools[0].workingDirectory + "\" \"p.hla\"");
         EXPECT_TRUE(StartsWith(o.run.out, "Warning: ")) << o.run.out;
         EXPECT_EQ(o.run.exitCode, 1u);
     }},
    {"a UserPath too long for PATH is cut with a warning, and home\\bin stays on PATH",
     Project("", "p\r\n", kJobP),
     [](Crafted& s) {
         std::string userPath;
         // Each entry has 25 characters, so the loop ends after 1320 of them at exactly 33000,
         // beyond the 32767 characters Windows allows one environment variable.
         while (userPath.size() < 33000)
             userPath += "C:\\some\\long\\folder\\name;";
         test::WriteFile(s.home + "\\Data\\TESK.ini",
                         "\r\n[TESK Settings]\r\niniversion=5\r\nUserPath=" + userPath + "\r\n");
     },
     [](const Outcome& o) {
         EXPECT_TRUE(StartsWith(o.run.out, "TESK WARNING: UserPath was cut"))
             << o.run.out.substr(0, 200);
         ASSERT_FALSE(o.tools.empty());
         std::string path = o.tools[0].Env("PATH").value_or("");
         // The Windows limit counts the terminating null, which leaves 32766 characters of text.
         EXPECT_LE(path.size(), 32766u);
         std::string bin = o.setup.home + "\\bin;";
         // home\bin is expected at the very end of PATH, so the cut has to fall inside UserPath;
         // shortening the joined text at its end would lose the tools.
         EXPECT_TRUE(path.size() >= bin.size() &&
                     EqualsIgnoreCase(path.substr(path.size() - bin.size()), bin))
             << path.substr(path.size() > 200 ? path.size() - 200 : 0);
         EXPECT_EQ(o.run.exitCode, 1u);
     }},
};

// One case in a fresh home; a failed assertion ends this case only.
void RunCase(const HostileCase& c) {
    // Locals are destroyed in reverse order, so the folder object goes last, after the outcome,
    // the session and the held handles.
    test::TempDir root;
    Crafted setup;
    setup.home = root.File("My Home");
    std::filesystem::copy(test::BuiltHomeFolder(), setup.home,
                          std::filesystem::copy_options::recursive);
    for (const char* tool : test::kStandinTools)
        ASSERT_TRUE(CopyFileTo(StandinSession::Tool(tool), setup.home + "\\bin\\" + tool + ".exe",
                               true));
    setup.folder = setup.home + "\\Projects\\p";
    ASSERT_TRUE(CreateDirectoryAt(setup.folder));
    test::WriteFile(setup.folder + "\\p.hla", "program p;\r\nbegin p;\r\nend p;\r\n");
    if (!c.hpr.empty()) test::WriteFile(setup.folder + "\\p.hpr", c.hpr);
    // Runs after the default files are in place, so a case can replace or lock them, and before
    // the session, which is built from the script the case may have filled. A failed expectation
    // in it does not stop the run.
    c.prepare(setup);

    StandinSession session(setup.script);
    Outcome outcome{setup,
                    test::RunWithStreams(setup.home + "\\TESK.exe", setup.arguments, setup.folder,
                                         test::StdoutKind::File, test::StdinKind::NullDevice,
                                         30000),
                    {}};
    // The handles had to stay open until the run ended. They go before the checks and before the
    // folder, since a file opened without sharing cannot be deleted.
    setup.held.clear();
    // Read only after the run has ended, as the list is complete only then; until here the outcome
    // holds an empty one.
    outcome.tools = session.Runs();
    ASSERT_TRUE(outcome.run.started);
    EXPECT_FALSE(outcome.run.timedOut) << outcome.run.out;
    c.check(outcome);
}

TEST(ConsoleHostileProject, EveryRunEndsRunsOnlyTheHomeToolsAndWritesNothingOutside) {
    for (const HostileCase& c : kCases) {
        // All cases fail at the same few lines, so the trace is what tells which fault is meant.
        SCOPED_TRACE(c.fault);
        RunCase(c);
    }
}

} // namespace
} // namespace tesk
