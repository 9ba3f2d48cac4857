// New Project, the link options and Project To Template in the real main window, as a new user
// goes through them: a quick template run by the stand-in trell from home\bin, the job's link
// section edited, the project written out as a script and made again from it through "...".
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/output_view.h"
#include "build/link_options_dialog.h"
#include "editor/documents.h"
#include "platform/editor_control.h"
#include "platform/file_system.h"
#include "project/create_project_dialog.h"
#include "project/project.h"
#include "resources/resource_ids.h"
#include "store/process_state.h"
#include "tests/support/main_window_driver.h"
#include "tests/support/modal_dialog_script.h"
#include "tests/support/standin_script.h"

namespace tesk {
namespace {

using test::MainWindowDriver;
using test::StandinSession;

// Acts out a button press: a sent WM_COMMAND has been handled by the dialog when the call returns.
// That message alone leaves a radio button's state as it was, so ids from IDC_NEWPROJ_NONE to
// IDC_NEWPROJ_FASM get their check mark first. The range test needs those ids to stay consecutive.
void Click(HWND dlg, int id) {
    if (id >= IDC_NEWPROJ_NONE && id <= IDC_NEWPROJ_FASM) CheckRadioButton(dlg, IDC_NEWPROJ_NONE, IDC_NEWPROJ_FASM, id);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// Flattens a folder into one sorted list, so two folders can be compared by name and content in
// one pass. A directory becomes "src\" and a file in it "src\b.hla=" followed by its text; the
// prefix carries the path down the recursion. A folder that can't be opened or doesn't exist gives
// an empty list.
std::vector<std::string> Tree(const std::string& folder, const std::string& prefix = "") {
    std::vector<std::string> entries;
    WIN32_FIND_DATAA f;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &f);
    if (h == INVALID_HANDLE_VALUE) return entries;
    do {
        std::string name = f.cFileName;
        // Without this the recursion would go into the folder itself and its parent without end.
        if (name == "." || name == "..") continue;
        if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            entries.push_back(prefix + name + "\\");
            for (std::string& e : Tree(folder + "\\" + name, prefix + name + "\\")) entries.push_back(e);
        } else {
            entries.push_back(prefix + name + "=" + test::ReadFile(folder + "\\" + name));
        }
    } while (FindNextFileA(h, &f));
    FindClose(h);
    // The search returns names in an order set by the file system; sorting lets the caller pair
    // entries by index.
    std::sort(entries.begin(), entries.end());
    return entries;
}

class NewProjectApp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(d.Started());
        ASSERT_TRUE(CopyFileTo(StandinSession::Tool("trell"), d.Home().File("bin\\trell.exe"), true));
    }
    // The script has to be in place before the command, because the modal dialog opens and runs
    // while the command is being handled. The count of one catches both a dialog that never came
    // up and one that came up twice.
    void NewProject(const std::function<void(HWND)>& script) {
        test::ModalDialogScript dialog(IDD_CREATE_PROJECT, script);
        d.Command(IDM_PROJECT_NEW);
        EXPECT_EQ(dialog.Shown(), 1);
    }
    std::string Output() {
        HWND view = OutputView();
        return view ? EditorGetText(view) : std::string();
    }
    std::string Root() const { return d.Home().File("Projects"); }

    StandinSession tools;
    MainWindowDriver d;
};

TEST_F(NewProjectApp, QuickTemplateLinkOptionsTemplateAndBackAgain) {
    NewProject([](HWND dlg) {
        Click(dlg, IDC_NEWPROJ_HLA_PROGRAM);
        char description[4096] = {};
        GetDlgItemTextA(dlg, IDC_NEWPROJ_DESCRIPTION, description, sizeof description);
        // rfind with position 0 is a "starts with" test; the version number and the date after it
        // are left open, since they vary.
        EXPECT_EQ(std::string(description).rfind("Author\t: TESK\r\nVersion\t: ", 0), 0u) << description;
        EXPECT_NE(std::string(description).find("Date\t: "), std::string::npos);
        SetDlgItemTextA(dlg, IDC_NEWPROJ_NAME, "hello");
        Click(dlg, IDOK);
    });
    std::vector<test::StandinRun> runs = tools.Runs();
    ASSERT_EQ(runs.size(), 1u);
    // The name is passed bare and the template path in quotes. The run's directory, checked next,
    // is the Projects root and not the new project's own folder.
    EXPECT_EQ(runs[0].commandLine,
              "trell.exe filename=hello \"" + d.Home().File("Data\\Templates\\Standard\\HLA_Program.trx") + "\"");
    EXPECT_TRUE(EqualsIgnoreCase(runs[0].workingDirectory, Root())) << runs[0].workingDirectory;
    ASSERT_TRUE(ProjectIsOpen());
    Job* job = FindJob("hello");
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->kind, JobKind::Program);
    ASSERT_NE(Documents().current, nullptr);
    EXPECT_EQ(Documents().current->fullPath, "main.hla");
    EXPECT_TRUE(d.MenuItem(IDM_PROJECT_TO_TEMPLATE).enabled);

    // A hand-added switch stays through the dialog.
    IniStore& file = CurrentProject().file;
    // Put in as the first line on purpose: the text expected after the dialog has -map behind the
    // -section line and before -machine, so the section is rewritten in a new order with the
    // unknown switch carried along.
    file.InsertLine("hello.link", 0, "-map");
    {
        test::ModalDialogScript dialog(IDD_LINK_OPTIONS, [](HWND dlg) {
            // Just the reserve is changed; the expected line "-stack:0x200000,0x1000" shows the
            // second number staying as it was.
            SetDlgItemTextA(dlg, IDC_LINK_STACK_RESERVE, "0x200000");
            SetDlgItemTextA(dlg, IDC_LINK_SECTION_TEXT, ".shared,rws");
            // Add comes before OK, so that the typed text is taken over as a section entry and
            // ends up as "-section:.shared,rws".
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_LINK_ADD, BN_CLICKED), 0);
            SendMessageA(dlg, WM_COMMAND, IDOK, 0);
        });
        ShowLinkOptions(job);
        EXPECT_EQ(dialog.Shown(), 1);
    }
    EXPECT_EQ(file.ReadSectionText("hello.link").value_or(""),
              "-heap:0x1000000,0x1000\r\n-stack:0x200000,0x1000\r\n-base:0x4000000\r\n-fixed\r\n"
              "-section:.shared,rws\r\n-map\r\n-machine:ix86\r\n");

    // Project To Template, then the same project again from the script through "...".
    std::string script = d.Home().File("Documents\\hello_template.trx");
    // The answer is queued before the command is sent, as the file dialog is asked for while the
    // command runs.
    FileDialogResult saved;
    saved.accepted = true;
    saved.paths = {script};
    d.Dialogs().save.answers.push_back(saved);
    d.Command(IDM_PROJECT_TO_TEMPLATE);
    ASSERT_FALSE(d.Dialogs().save.requests.empty());
    EXPECT_EQ(d.Dialogs().save.requests.back().title, "Create Template From Project");
    EXPECT_EQ(d.Dialogs().save.requests.back().defaultExtension, "");
    EXPECT_NE(Output().find("Template created\r\n"), std::string::npos) << Output();
    ASSERT_NE(Documents().current, nullptr);
    EXPECT_TRUE(EqualsIgnoreCase(Documents().current->fullPath, script)) << Documents().current->fullPath;

    // Taken after the export; the script itself was written under Documents, so it is no part of
    // this list.
    std::vector<std::string> first = Tree(Root() + "\\hello");
    d.AnswerOpen(script);
    NewProject([](HWND dlg) {
        Click(dlg, IDC_NEWPROJ_BROWSE);
        // The name of the existing project is tried first to provoke the refusal; the second name
        // then goes through in the same dialog, which is why NewProject still counts one showing.
        SetDlgItemTextA(dlg, IDC_NEWPROJ_NAME, "hello");
        Click(dlg, IDOK);
        // The folder is there already: refused, and the dialog stays.
        EXPECT_TRUE(IsWindowVisible(dlg));
        SetDlgItemTextA(dlg, IDC_NEWPROJ_NAME, "hello2");
        Click(dlg, IDOK);
    });
    ASSERT_FALSE(d.Dialogs().open.requests.empty());
    const FileDialogRequest& open = d.Dialogs().open.requests.back();
    EXPECT_EQ(open.title, "Open Template");
    EXPECT_EQ(open.defaultExtension, "trx");
    EXPECT_TRUE(EqualsIgnoreCase(open.initialFolder, d.Home().File("Data\\Templates"))) << open.initialFolder;
    ASSERT_FALSE(open.filters.empty());
    EXPECT_EQ(open.filters[0].label, "TESK Template File (*.trx)");
    // One box in the whole test: the refusal of "hello", and nothing from the export or from the
    // second try.
    ASSERT_EQ(d.Boxes().Shown().size(), 1u);
    EXPECT_EQ(d.Boxes().Shown()[0].text, "A project by that name already exists");
    ASSERT_TRUE(ProjectIsOpen());
    EXPECT_EQ(CurrentProject().fileName, "hello2.hpr");
    // The same project under its new name: the sources alike, the project file with its job.
    std::vector<std::string> second = Tree(Root() + "\\hello2");
    // The loop below indexes both lists by the first one's size, so unequal sizes have to end the
    // test here.
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // The project file is the one entry whose name changes with the project, so its name is
        // checked and its content skipped. Pairing by index works as long as "hello2.hpr" sorts to
        // the same place as "hello.hpr".
        if (first[i].rfind("hello.hpr=", 0) == 0) {
            EXPECT_EQ(second[i].rfind("hello2.hpr=", 0), 0u) << second[i];
            continue;
        }
        EXPECT_EQ(second[i], first[i]);
    }
    // The job keeps its old name "hello" inside the project hello2, while its output follows the
    // new project name.
    Job* again = FindJob("hello");
    ASSERT_NE(again, nullptr);
    std::string output;
    CurrentProject().file.ReadString("hello", "output", output);
    EXPECT_EQ(output, "hello2.exe");
}

} // namespace
} // namespace tesk
