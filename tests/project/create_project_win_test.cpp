// The "Create Project" dialog in-process, its boxes scripted: what each radio and "..." show,
// the refusals that keep it open, a bare project, and a template run by the stand-in trell.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "project/create_project_dialog.h"
#include "project/new_project.h"
#include "resources/resource_ids.h"
#include "tests/project/project_fixture.h"
#include "tests/support/modal_dialog_script.h"
#include "tests/support/standin_script.h"

namespace tesk {
namespace {

using test::StandinSession;

// Text beyond 4095 characters would be cut, which is ample for the descriptions used here.
std::string Text(HWND dlg, int id) {
    char buffer[4096] = {};
    GetDlgItemTextA(dlg, id, buffer, sizeof buffer);
    return buffer;
}
bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
// Sends the notification a click would cause, so the dialog's handler has finished when this
// returns. The message alone does not move the radio mark, so for a radio it is set first. That
// relies on the radio ids running without a gap from NONE to FASM.
void Click(HWND dlg, int id) {
    if (id >= IDC_NEWPROJ_NONE && id <= IDC_NEWPROJ_FASM) CheckRadioButton(dlg, IDC_NEWPROJ_NONE, IDC_NEWPROJ_FASM, id);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// The line of 37 equals signs that frames the description text.
const std::string kRule(37, '=');

// A complete template. With filename=hello its build steps make the folder hello, enter it, write
// hello.hpr from the [hpr] section and then write each file named in the "files" macro, here
// main.hla. The project text names one job after the macro, so the tests can tell that the name
// was filled in.
constexpr char kProgramTemplate[] =
    "[Template]\r\nauthor=Ann\r\nversion=2\r\ndate=2024-01-02\r\n\r\n"
    "[Description]\r\n<text>\r\nA console program.\r\nSecond line.\r\n</text>\r\n\r\n"
    "[MACROS]\r\nfiles=\"main.hla\"\r\n\r\n"
    "[BUILD]\r\nmkdir $(filename)\r\ncd $(filename)\r\n<< CreateFile: hpr >>\r\nrename hpr $(filename).hpr\r\n"
    "<< foreach: files >>\r\n<< CreateFile: $(%) >>\r\n<< endfor >>\r\n\r\n"
    "[hpr]\r\n<text>\r\n[HPR Settings]\r\nProject Version=10\r\n\r\n[HPR Jobs]\r\n$(filename)\r\n"
    "\r\n[$(filename).files]\r\nmain.hla,,hlaprogram\r\n\r\n[$(filename)]\r\ntype=program\r\n"
    "output=$(filename).exe\r\nmain=main.hla\r\n</text>\r\n\r\n"
    "[main.hla]\r\n<text>\r\nprogram main;\r\nbegin main;\r\nend main;\r\n</text>\r\n";

// Sets up the quick templates and replaces the search for and launch of trell, so the dialog's
// whole path runs without the real tool. Show drives the dialog and keeps what the tests look at
// afterwards.
class CreateProjectTest : public test::ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        std::string standard = JoinPath(Process().templatesFolder, "Standard");
        CreateDirectoryAt(standard);
        // The four files hold less and less: a full template, a description alone, a version
        // alone, and text without any section. They show how the description field copes with
        // missing parts.
        test::WriteFile(JoinPath(standard, "HLA_Program.trx"), kProgramTemplate);
        test::WriteFile(JoinPath(standard, "HLA_Modular.trx"), "[Description]\r\n<text>\r\nModular\r\n</text>\r\n");
        test::WriteFile(JoinPath(standard, "HLA_Lib.trx"), "[Template]\r\nversion=1\r\n");
        test::WriteFile(JoinPath(standard, "HLA_DLL.trx"), "nothing of a template");
        // FASM_Program.trx is missing.
        ProjectHooks& h = InstalledProjectHooks();
        // Makes trell count as installed whatever the machine has; one test turns this round.
        h.findProgram = [](const std::string&) { return true; };
        h.launchAction = [this](const LaunchRequest& r) {
            launched_.push_back(r);
            RunTrellStandIn(r.commandLine);
            return 0u;
        };
    }
    // What LaunchAction would do with the line: the stand-in trell run in the current folder.
    static void RunTrellStandIn(std::string line) {
        // The program's path is given apart from the command line, so the "trell.exe" at its start
        // is not searched for and a real one cannot be started by mistake.
        std::string program = StandinSession::Tool("trell");
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &si, &pi));
        // Waits up to a minute. The project is opened right after the launch returns, so going on
        // earlier could miss files still being written.
        WaitForSingleObject(pi.hProcess, 60000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }

    // The script object has to exist before the dialog is shown, because ShowCreateProject does
    // not return until the dialog has closed. The script runs meanwhile and must end by closing
    // it, with Cancel or an accepted OK.
    int Show(const std::function<void(HWND)>& script) {
        test::ModalDialogScript dialog(IDD_CREATE_PROJECT, [&](HWND dlg) {
            EXPECT_TRUE(IsWindowVisible(dlg));
            script(dlg);
            // Taken right after the script's last step, so it tells whether that step closed the
            // dialog.
            stillOpen_ = IsWindowVisible(dlg) != FALSE;
        });
        // Stands in for the file chooser behind "...": it counts the calls and answers with
        // `chosen_`, where nullopt means the user cancelled.
        int result = ShowCreateProject([this]() -> std::optional<std::string> {
            ++chooserCalls_;
            return chosen_;
        });
        shown_ = dialog.Shown();
        return result;
    }
    std::string Quick(const char* name) { return JoinPath(JoinPath(Process().templatesFolder, "Standard"), name); }

    std::vector<LaunchRequest> launched_;
    std::optional<std::string> chosen_;
    int chooserCalls_ = 0;
    int shown_ = 0;
    bool stillOpen_ = false;
};

TEST_F(CreateProjectTest, OpensWithTheRootAndNoTemplate) {
    EXPECT_EQ(Show([&](HWND dlg) {
                  EXPECT_EQ(Text(dlg, IDC_NEWPROJ_FOLDER), Root());
                  EXPECT_EQ(SendDlgItemMessageA(dlg, IDC_NEWPROJ_FOLDER, EM_GETLIMITTEXT, 0, 0), 260);
                  EXPECT_EQ(SendDlgItemMessageA(dlg, IDC_NEWPROJ_TEMPLATE, EM_GETLIMITTEXT, 0, 0), 260);
                  EXPECT_EQ(SendDlgItemMessageA(dlg, IDC_NEWPROJ_NAME, EM_GETLIMITTEXT, 0, 0), 300);
                  // The template field is read-only to the user; its text is changed through the
                  // radios and "...".
                  EXPECT_TRUE(GetWindowLongA(GetDlgItem(dlg, IDC_NEWPROJ_TEMPLATE), GWL_STYLE) & ES_READONLY);
                  EXPECT_TRUE(Checked(dlg, IDC_NEWPROJ_NONE));
                  EXPECT_EQ(Text(dlg, IDC_NEWPROJ_TEMPLATE), "");
                  EXPECT_EQ(Text(dlg, IDC_NEWPROJ_DESCRIPTION), "");
                  Click(dlg, IDCANCEL);
              }),
              0);
    EXPECT_EQ(shown_, 1);
    EXPECT_FALSE(ProjectIsOpen());
}

// The description has a line for each header value that is present, a rule, the text if there is
// any, and a closing rule. HLA_Lib.trx has only a version, so it gives "Version", a rule, an empty
// line and a rule. A file without any section still gives the two rules.
TEST_F(CreateProjectTest, EachRadioShowsItsTemplateAndDescription) {
    struct Case {
        int radio;
        const char* file;
        std::string description;
    } cases[] = {
        {IDC_NEWPROJ_HLA_PROGRAM, "HLA_Program.trx",
         "Author\t:Ann\r\nVersion\t:2\r\nDate\t:2024-01-02\r\n" + kRule +
             "\r\n\r\nA console program.\r\nSecond line.\r\n\r\n" + kRule},
        {IDC_NEWPROJ_MODULAR, "HLA_Modular.trx", kRule + "\r\n\r\nModular\r\n\r\n" + kRule},
        {IDC_NEWPROJ_LIBRARY, "HLA_Lib.trx", "Version\t:1\r\n" + kRule + "\r\n\r\n" + kRule},
        {IDC_NEWPROJ_DLL, "HLA_DLL.trx", kRule + "\r\n\r\n" + kRule},
    };
    Show([&](HWND dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            Click(dlg, c.radio);
            EXPECT_EQ(Text(dlg, IDC_NEWPROJ_TEMPLATE), Quick(c.file));
            EXPECT_EQ(Text(dlg, IDC_NEWPROJ_DESCRIPTION), c.description);
            // Starts at 1 so that a message that wrote nothing would fail. Both ends at 0 mean the
            // caret is at the top with nothing selected.
            DWORD start = 1, end = 1;
            SendDlgItemMessageA(dlg, IDC_NEWPROJ_DESCRIPTION, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, 0u);
        }
        // None of the four existing files raised a box, so the one counted next belongs to the
        // missing FASM template.
        EXPECT_TRUE(boxes_.Shown().empty());
        Click(dlg, IDC_NEWPROJ_FASM);
        // The path is shown even though the file cannot be opened, and the box names the same
        // path.
        EXPECT_EQ(Text(dlg, IDC_NEWPROJ_TEMPLATE), Quick("FASM_Program.trx"));
        ASSERT_EQ(boxes_.Shown().size(), 1u);
        EXPECT_EQ(boxes_.Shown()[0].title, "File Open Failure");
        EXPECT_EQ(boxes_.Shown()[0].text, Quick("FASM_Program.trx"));
        Click(dlg, IDC_NEWPROJ_NONE);
        EXPECT_EQ(Text(dlg, IDC_NEWPROJ_TEMPLATE), "");
        EXPECT_EQ(Text(dlg, IDC_NEWPROJ_DESCRIPTION), "");
        Click(dlg, IDCANCEL);
    });
}

TEST_F(CreateProjectTest, RefusalsKeepTheDialogOpenWithTheNameSelected) {
    CreateDirectoryAt(ProjectFolder("taken"));
    std::string evil = JoinPath(home_.Path(), "evil.trx");
    // Its file list leads out of the project's folder, which has to be refused before trell is
    // started.
    test::WriteFile(evil, "[MACROS]\r\nfiles=\"..\\..\\boot.ini\"\r\n\r\n[BUILD]\r\nmkdir $(filename)\r\n");
    struct Case {
        const char* name;
        bool useEvil;
        const char* says;
    } cases[] = {
        {"", false, "No Project Name Specified"},
        {"bad|name", false, "Not a usable project name :bad|name"},
        {"taken", false, "A project by that name already exists"},
        {"fine", true, "..\\..\\boot.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.Clear();
        // Set before the dialog opens, since the chooser hands it over when "..." is clicked.
        chosen_ = c.useEvil ? std::optional<std::string>(evil) : std::nullopt;
        Show([&](HWND dlg) {
            if (c.useEvil) Click(dlg, IDC_NEWPROJ_BROWSE);
            SetDlgItemTextA(dlg, IDC_NEWPROJ_NAME, c.name);
            Click(dlg, IDOK);
            EXPECT_TRUE(IsWindowVisible(dlg));
            ASSERT_EQ(boxes_.Shown().size(), 1u);
            EXPECT_EQ(boxes_.Shown()[0].title, "TESK WARNING");
            // Only part of the text is looked for, so the wording around it may change.
            EXPECT_NE(boxes_.Shown()[0].text.find(c.says), std::string::npos) << boxes_.Shown()[0].text;
            DWORD start = 9, end = 9;
            SendDlgItemMessageA(dlg, IDC_NEWPROJ_NAME, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            // The whole name is selected so the user can type over it: 0 to 8 for "bad|name", and
            // 0 to 0 for the empty one.
            EXPECT_EQ(end, std::string(c.name).size());
            Click(dlg, IDCANCEL);
        });
    }
    // Every refusal came before any work was done: no launch was asked for, and no folder was made
    // for "fine".
    EXPECT_TRUE(launched_.empty());
    EXPECT_FALSE(DirectoryExists(ProjectFolder("fine")));
}

TEST_F(CreateProjectTest, BareProjectIsMadeAndOpened) {
    // A bare project gives a nonzero result, unlike Cancel and unlike a project made through
    // trell, which both give 0.
    EXPECT_NE(Show([&](HWND dlg) {
                  SetDlgItemTextA(dlg, IDC_NEWPROJ_NAME, "bare");
                  Click(dlg, IDOK);
              }),
              0);
    EXPECT_FALSE(stillOpen_);
    EXPECT_TRUE(ProjectIsOpen());
    EXPECT_EQ(CurrentProject().fileName, "bare.hpr");
    EXPECT_TRUE(launched_.empty());
}

TEST_F(CreateProjectTest, QuickTemplateRunsTrellAndOpensItsProject) {
    StandinSession tools;
    std::string before = CurrentDirectory();
    EXPECT_EQ(Show([&](HWND dlg) {
                  Click(dlg, IDC_NEWPROJ_HLA_PROGRAM);
                  SetDlgItemTextA(dlg, IDC_NEWPROJ_NAME, "hello");
                  Click(dlg, IDOK);
              }),
              0);
    EXPECT_FALSE(stillOpen_);
    ASSERT_EQ(launched_.size(), 1u);
    // A name without spaces is passed unquoted, while the template's path is quoted.
    EXPECT_EQ(launched_[0].commandLine, "trell.exe filename=hello \"" + Quick("HLA_Program.trx") + "\"");
    std::vector<test::StandinRun> runs = tools.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].tool, "trell");
    // Trell runs in the projects' root because the template itself makes the project's folder
    // beneath it.
    EXPECT_EQ(runs[0].workingDirectory, Root());
    ASSERT_TRUE(ProjectIsOpen());
    EXPECT_EQ(CurrentProject().folder, ProjectFolder("hello"));
    ASSERT_EQ(CurrentProject().jobs.size(), 1u);
    EXPECT_EQ(CurrentProject().jobs[0]->name, "hello");
    // The kind comes from "type=program" in the template's project text, which shows that the file
    // trell wrote was the one read.
    EXPECT_EQ(CurrentProject().jobs[0]->kind, JobKind::Program);
    EXPECT_TRUE(boxes_.Shown().empty());
    (void)before;
}

TEST_F(CreateProjectTest, ChosenTemplateChecksNoneAndStaysInUse) {
    StandinSession tools;
    std::string mine = JoinPath(home_.Path(), "my template.trx");
    test::WriteFile(mine, kProgramTemplate);
    chosen_ = mine;
    Show([&](HWND dlg) {
        // A quick template is picked first, so the move of the mark to "none" can be seen.
        Click(dlg, IDC_NEWPROJ_DLL);
        Click(dlg, IDC_NEWPROJ_BROWSE);
        EXPECT_EQ(chooserCalls_, 1);
        // "None" is checked here although a template is in use, so the radio alone does not tell
        // whether trell will run.
        EXPECT_TRUE(Checked(dlg, IDC_NEWPROJ_NONE));
        EXPECT_FALSE(Checked(dlg, IDC_NEWPROJ_DLL));
        EXPECT_EQ(Text(dlg, IDC_NEWPROJ_TEMPLATE), mine);
        // "Author", a tab, a colon and "Ann" make the eleven characters compared.
        EXPECT_EQ(Text(dlg, IDC_NEWPROJ_DESCRIPTION).substr(0, 11), "Author\t:Ann");
        // Typed text in the template field is not what runs.
        SetDlgItemTextA(dlg, IDC_NEWPROJ_TEMPLATE, "C:\\elsewhere.trx");
        SetDlgItemTextA(dlg, IDC_NEWPROJ_NAME, "my app");
        Click(dlg, IDOK);
    });
    ASSERT_EQ(launched_.size(), 1u);
    // With a space in the name the whole filename=my app argument is quoted, so trell gets it as
    // one. The path is the chosen one, not the text set in the field afterwards.
    EXPECT_EQ(launched_[0].commandLine, "trell.exe \"filename=my app\" \"" + mine + "\"");
    ASSERT_TRUE(ProjectIsOpen());
    EXPECT_EQ(CurrentProject().jobs[0]->name, "my app");
}

TEST_F(CreateProjectTest, TrellMakingNothingEndsInFileOpenFailure) {
    test::StandinScript script;
    script.For("trell").Stdout("trell: nothing to do\r\n").NoTargets();
    StandinSession tools(script);
    Show([&](HWND dlg) {
        Click(dlg, IDC_NEWPROJ_HLA_PROGRAM);
        SetDlgItemTextA(dlg, IDC_NEWPROJ_NAME, "hello");
        Click(dlg, IDOK);
    });
    EXPECT_EQ(launched_.size(), 1u);
    EXPECT_FALSE(ProjectIsOpen());
    // The failure appears when the project is opened: the box names the hello.hpr that is not
    // there.
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].title, "File Open Failure");
    EXPECT_NE(boxes_.Shown()[0].text.find("hello.hpr"), std::string::npos);
}

TEST_F(CreateProjectTest, WithoutTrellTheProjectIsStillMade) {
    // Replaces the answer given in SetUp, so trell counts as not installed for this test.
    InstalledProjectHooks().findProgram = [](const std::string&) { return false; };
    Show([&](HWND dlg) {
        Click(dlg, IDC_NEWPROJ_HLA_PROGRAM);
        SetDlgItemTextA(dlg, IDC_NEWPROJ_NAME, "solo");
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(launched_.empty());
    // The project opens with a job of its name although nothing was launched, and the missing tool
    // is reported in the output.
    ASSERT_TRUE(ProjectIsOpen());
    EXPECT_EQ(CurrentProject().jobs[0]->name, "solo");
    EXPECT_NE(output_.find("trell.exe was not found"), std::string::npos);
}

} // namespace
} // namespace tesk
