// The "Polink Options" dialog in-process: what its controls show, what clicking does, and the
// exact section DONE writes.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build/link_options_dialog.h"
#include "resources/resource_ids.h"
#include "tests/project/project_fixture.h"
#include "tests/support/modal_dialog_script.h"

namespace tesk {
namespace {

// Operates the link options dialog from inside while it is open, and then checks the section text
// it left in the project or the user settings. A test passes Show a script that reads controls,
// sends the messages a user's actions would cause and ends with IDOK or IDCANCEL, which lets
// ShowLinkOptions return. After that the test compares the whole section, so the order of the
// switches counts too. The small helpers here keep the control state and its notification
// together, because the dialog reacts to the notification.
std::string Text(HWND dlg, int id) {
    char buffer[512] = {};
    GetDlgItemTextA(dlg, id, buffer, sizeof buffer);
    return buffer;
}
bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
// The message goes straight to the dialog and is handled before this returns, so a check on the
// next line sees the effect. A disabled control does not stop it, so a test that cares must check
// Enabled itself.
void Command(HWND dlg, int id, int code = BN_CLICKED) {
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}
// CheckDlgButton changes the mark without telling the dialog. The mark is set first so that the
// handler for the click already reads the new state.
void Click(HWND dlg, int id, bool check) {
    CheckDlgButton(dlg, id, check ? BST_CHECKED : BST_UNCHECKED);
    Command(dlg, id);
}
void Type(HWND dlg, int id, const char* text) { SetDlgItemTextA(dlg, id, text); } // EN_CHANGE follows
// Sends the notification an up-down control gives before it moves. One step up takes the alignment
// from 16 to 32.
void Arrow(HWND dlg, int delta) {
    NMUPDOWN n{};
    n.hdr.hwndFrom = GetDlgItem(dlg, IDC_LINK_ALIGN_SPIN);
    n.hdr.idFrom = IDC_LINK_ALIGN_SPIN;
    n.hdr.code = UDN_DELTAPOS;
    n.iDelta = delta;
    SendMessageA(dlg, WM_NOTIFY, IDC_LINK_ALIGN_SPIN, reinterpret_cast<LPARAM>(&n));
}
std::vector<std::string> Sections(HWND dlg) {
    std::vector<std::string> items;
    HWND list = GetDlgItem(dlg, IDC_LINK_SECTIONS);
    for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
        // LB_GETTEXT is not told the size of the buffer, so section texts in these tests have to
        // stay below 512 characters.
        char buffer[512] = {};
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer));
        items.push_back(buffer);
    }
    return items;
}

// demo mixes switches that have controls with -map, which has none, and with -subsystem and
// -machine, which are not copied from the text. lib is a DLL with a def file, named both in its
// job section and in its link section.
constexpr char kProject[] =
    "[HPR Settings]\r\nProject Version=10\r\n"
    "\r\n[HPR Jobs]\r\ndemo\r\nlib\r\n"
    "\r\n[demo]\r\ntype=program\r\noutput=demo.exe\r\n"
    "\r\n[demo.link]\r\n-heap:0x100000,0x1000\r\n-map\r\n-debugtype:cv\r\n-section:.data,rw\r\n"
    "-section:.x,r\r\n-section:.y,w\r\n-align:16\r\n-subsystem:console\r\n-machine:ix86\r\n"
    "\r\n[lib.link]\r\n-base:0x40000000\r\n-entry:DLLEntry\r\n-heap:1,2\r\n-def:lib.def\r\n-dll\r\n"
    "\r\n[lib]\r\ntype=dll\r\ndef=lib.def\r\n";

class LinkOptionsDialogTest : public test::ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        OpenProject(MakeProject("demo", kProject));
        // If this fails, the test body is not run, so the scripts can rely on an open project.
        ASSERT_TRUE(ProjectIsOpen());
        // Save requests are only counted here; the documents themselves are not written.
        InstalledProjectHooks().saveAllDocuments = [this] { ++saves_; };
    }
    // Shows the dialog for job (none: the global section), does script inside it.
    void Show(Job* job, const std::function<void(HWND)>& script) {
        // The script has to be in place before the next line, because ShowLinkOptions does not
        // return until the dialog has closed.
        test::ModalDialogScript dialog(IDD_LINK_OPTIONS, script);
        ShowLinkOptions(job);
        shown_ = dialog.Shown();
    }
    std::string Section(const std::string& name) {
        // The marker keeps a section that does not exist apart from one that is empty.
        return CurrentProject().file.ReadSectionText(name).value_or("<missing>");
    }
    int shown_ = 0;
    int saves_ = 0;
};

TEST_F(LinkOptionsDialogTest, ControlsShowTheSectionAndDoneWritesItExactly) {
    Show(FindJob("demo"), [](HWND dlg) {
        EXPECT_EQ(Text(dlg, IDC_LINK_HEAP_RESERVE), "0x100000");
        EXPECT_EQ(Text(dlg, IDC_LINK_HEAP_COMMIT), "0x1000");
        EXPECT_EQ(Text(dlg, IDC_LINK_STACK_RESERVE), "");
        EXPECT_EQ(Text(dlg, IDC_LINK_BASE), "");
        EXPECT_FALSE(Checked(dlg, IDC_LINK_ENTRY));
        // The section holds -debugtype:cv but no -debug. The type alone is enough to switch
        // debugging on.
        EXPECT_TRUE(Checked(dlg, IDC_LINK_DEBUG));
        EXPECT_TRUE(Checked(dlg, IDC_LINK_CV));
        EXPECT_FALSE(Checked(dlg, IDC_LINK_COFF));
        EXPECT_TRUE(Enabled(dlg, IDC_LINK_COFF));
        // There is no -fixed switch in the section, and for a program that means yes.
        EXPECT_TRUE(Checked(dlg, IDC_LINK_FIXED_YES));
        EXPECT_FALSE(Checked(dlg, IDC_LINK_FIXED_NO));
        EXPECT_EQ(Sections(dlg), (std::vector<std::string>{".data,rw", ".x,r", ".y,w"}));
        EXPECT_EQ(Text(dlg, IDC_LINK_ALIGN), "16");
        // Add needs text in the section field and Delete needs a selection. Neither is there when
        // the dialog opens.
        EXPECT_FALSE(Enabled(dlg, IDC_LINK_ADD));
        EXPECT_FALSE(Enabled(dlg, IDC_LINK_DELETE));
        EXPECT_TRUE(Enabled(dlg, IDC_LINK_STACK_RESERVE));

        Type(dlg, IDC_LINK_STACK_RESERVE, "0x200000");
        Type(dlg, IDC_LINK_SECTION_TEXT, ".bss,rw");
        EXPECT_TRUE(Enabled(dlg, IDC_LINK_ADD));
        Command(dlg, IDC_LINK_ADD);
        EXPECT_EQ(Text(dlg, IDC_LINK_SECTION_TEXT), "");
        EXPECT_FALSE(Enabled(dlg, IDC_LINK_ADD));
        // Two of the list at once.
        SendDlgItemMessageA(dlg, IDC_LINK_SECTIONS, LB_SETSEL, TRUE, 1);
        SendDlgItemMessageA(dlg, IDC_LINK_SECTIONS, LB_SETSEL, TRUE, 2);
        // Selecting by message does not notify the dialog, so the change is reported by hand.
        // Delete would stay disabled without it.
        Command(dlg, IDC_LINK_SECTIONS, LBN_SELCHANGE);
        EXPECT_TRUE(Enabled(dlg, IDC_LINK_DELETE));
        // Rows 1 and 2 are ".x,r" and ".y,w". Removing one shifts the rows after it, so both going
        // and ".bss,rw" staying shows that the right rows were taken.
        Command(dlg, IDC_LINK_DELETE);
        EXPECT_EQ(Sections(dlg), (std::vector<std::string>{".data,rw", ".bss,rw"}));
        EXPECT_FALSE(Enabled(dlg, IDC_LINK_DELETE));
        Click(dlg, IDC_LINK_COFF, true);
        Click(dlg, IDC_LINK_ENTRY, true);
        Type(dlg, IDC_LINK_ENTRY_TEXT, "start");
        Arrow(dlg, 1);
        EXPECT_EQ(Text(dlg, IDC_LINK_ALIGN), "32");
        Click(dlg, IDC_LINK_FIXED_NO, true);
        // Setting one box by message leaves its partner alone, so the test clears the other one
        // itself.
        CheckDlgButton(dlg, IDC_LINK_FIXED_YES, BST_UNCHECKED);
        Command(dlg, IDOK);
    });
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(saves_, 1);
    // The order is that of the writer, not of the old section: -map moves behind the switches with
    // controls, and -subsystem:console is gone. CV and COFF together become BOTH.
    EXPECT_EQ(Section("demo.link"),
              "-heap:0x100000,0x1000\r\n-stack:0x200000\r\n-entry:start\r\n-debug\r\n"
              "-debugtype:BOTH\r\n-fixed:no\r\n-section:.data,rw\r\n-section:.bss,rw\r\n"
              "-align:32\r\n-map\r\n-machine:ix86\r\n");
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(LinkOptionsDialogTest, DebugOffClearsAndDisablesItsTypes) {
    Show(FindJob("demo"), [](HWND dlg) {
        Click(dlg, IDC_LINK_DEBUG, false);
        EXPECT_FALSE(Checked(dlg, IDC_LINK_CV));
        EXPECT_FALSE(Enabled(dlg, IDC_LINK_CV));
        EXPECT_FALSE(Enabled(dlg, IDC_LINK_COFF));
        Click(dlg, IDC_LINK_DEBUG, true);
        EXPECT_TRUE(Enabled(dlg, IDC_LINK_CV));
        // Switching debugging on again enables the types but does not bring back the mark that was
        // there before.
        EXPECT_FALSE(Checked(dlg, IDC_LINK_CV));
        Command(dlg, IDOK);
    });
    // With neither type checked, -debug stands alone and no -debugtype line is written.
    EXPECT_EQ(Section("demo.link"),
              "-heap:0x100000,0x1000\r\n-debug\r\n-fixed\r\n-section:.data,rw\r\n-section:.x,r\r\n"
              "-section:.y,w\r\n-align:16\r\n-map\r\n-machine:ix86\r\n");
}

TEST_F(LinkOptionsDialogTest, AlignArrowsWalkTheExponent) {
    Show(FindJob("demo"), [](HWND dlg) {
        // The start is 16, so nine steps reach 8192 and the other eleven must change nothing.
        for (int i = 0; i < 20; ++i) Arrow(dlg, 1);
        EXPECT_EQ(Text(dlg, IDC_LINK_ALIGN), "8192");
        Arrow(dlg, -1);
        EXPECT_EQ(Text(dlg, IDC_LINK_ALIGN), "4096");
        for (int i = 0; i < 20; ++i) Arrow(dlg, -1);
        EXPECT_EQ(Text(dlg, IDC_LINK_ALIGN), "2");
        Arrow(dlg, 1);
        EXPECT_EQ(Text(dlg, IDC_LINK_ALIGN), "4");
        Command(dlg, IDOK);
    });
    // The field shows 4 at the end, a value for which no switch is written.
    EXPECT_EQ(Section("demo.link").find("-align"), std::string::npos);
}

TEST_F(LinkOptionsDialogTest, CancelLeavesTheProjectTextAlone) {
    // The whole project text is kept, so a change in any other section would show up as well.
    std::string before = CurrentProject().file.Text();
    Show(FindJob("demo"), [](HWND dlg) {
        Type(dlg, IDC_LINK_BASE, "0x1");
        Click(dlg, IDC_LINK_DEBUG, false);
        Command(dlg, IDCANCEL);
    });
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(CurrentProject().file.Text(), before);
}

TEST_F(LinkOptionsDialogTest, DllJobHasNoStackHeapOrFixed) {
    Show(FindJob("lib"), [](HWND dlg) {
        for (int id : {IDC_LINK_HEAP_RESERVE, IDC_LINK_HEAP_COMMIT, IDC_LINK_STACK_RESERVE,
                       IDC_LINK_STACK_COMMIT, IDC_LINK_FIXED_YES})
            EXPECT_FALSE(Enabled(dlg, id)) << id;
        EXPECT_TRUE(Checked(dlg, IDC_LINK_FIXED_NO));
        EXPECT_FALSE(Checked(dlg, IDC_LINK_FIXED_YES));
        EXPECT_TRUE(Checked(dlg, IDC_LINK_ENTRY));
        EXPECT_EQ(Text(dlg, IDC_LINK_ENTRY_TEXT), "DLLEntry");
        Command(dlg, IDOK);
    });
    // The heap values are dropped for a DLL, and -def goes because the job has its own def entry.
    // The last line is -dll in place of -machine:ix86.
    EXPECT_EQ(Section("lib.link"), "-base:0x40000000\r\n-entry:DLLEntry\r\n-fixed:no\r\n-dll\r\n");
}

TEST_F(LinkOptionsDialogTest, GlobalDoneSavesTheUserSettingsAtOnce) {
    std::string ini = JoinPath(JoinPath(home_.Path(), "Data"), "TESK.ini");
    // Points the settings into the test's own folder, so DONE writes there.
    Process().userSettingsPath = ini;
    // Without a job the dialog edits the default section of the user settings.
    Show(nullptr, [](HWND dlg) {
        EXPECT_EQ(Text(dlg, IDC_LINK_HEAP_RESERVE), "0x1000000");
        Type(dlg, IDC_LINK_BASE, "0x400000");
        Command(dlg, IDOK);
    });
    std::string written = test::ReadFile(ini);
    EXPECT_NE(written.find("[default link]\r\n-heap:0x1000000,0x1000\r\n-base:0x400000\r\n-fixed\r\n"
                           "-machine:ix86\r\n"),
              std::string::npos)
        << written;
    // The new base is for the defaults only, and an existing job's section must not pick it up.
    EXPECT_EQ(Section("demo.link").find("-base:0x400000"), std::string::npos);
}

TEST_F(LinkOptionsDialogTest, MissingSectionWarnsAndShowsNothing) {
    Job* job = AddJob(JobKind::Program, "fresh");
    ASSERT_TRUE(job);
    // The job itself stays and only its link section is removed, so the warning can't come from an
    // unknown job.
    CurrentProject().file.DeleteSection("fresh.link");
    std::string before = CurrentProject().file.Text();
    // The script is not reached, because the dialog never opens; shown_ stays 0.
    Show(job, [](HWND dlg) { Command(dlg, IDOK); });
    EXPECT_EQ(shown_, 0);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "Link Section not found");
    EXPECT_EQ(boxes_.Shown()[0].title, "TESK WARNING");
    EXPECT_EQ(CurrentProject().file.Text(), before);
}

} // namespace
} // namespace tesk
