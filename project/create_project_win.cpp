/*
 * Runs the modal dialog that collects a project name and an optional template, then makes the
 * project. The quick radio buttons and the browse button both lead to Choose, which records the
 * template path and previews its description. OnOk checks the name together with that path and
 * closes in one of two ways: a bare project file with result 1, or a template run with result 0
 * and the new path in made_. Run opens that path after the dialog has closed.
 */
#include "project/create_project_dialog.h"

#include <windows.h>

#include <utility>

#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/dialog_helpers.h"
#include "platform/modal_dialogs.h"
#include "platform/window_thunk.h"
#include "project/disk_path.h"
#include "project/new_project.h"
#include "project/project.h"
#include "project/template_script.h"
#include "resources/resource_ids.h"
#include "store/ini_store.h"
#include "store/process_state.h"

namespace tesk {
namespace {

// A button's position here is the index handed to QuickTemplatePath, so the order must match
// kQuickTemplates.
constexpr int kQuickRadios[] = {IDC_NEWPROJ_HLA_PROGRAM, IDC_NEWPROJ_MODULAR, IDC_NEWPROJ_LIBRARY,
                                IDC_NEWPROJ_DLL, IDC_NEWPROJ_FASM};
// Limits typing in the two path fields. EM_LIMITTEXT does not shorten text set by the program, so
// a longer chosen path still shows.
constexpr unsigned kShownPathLimit = 260;

std::string Text(HWND dlg, int id) { return DialogItemText(dlg, id); }

class CreateProjectDialog {
public:
    explicit CreateProjectDialog(const TemplateChooser& chooser) : chooser_(chooser) {}

    int Run() {
        INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CREATE_PROJECT),
                                         ProgramWindow(), WindowThunk<CreateProjectDialog>::DialogProc,
                                         reinterpret_cast<LPARAM>(this));
        // The dialog is gone before the new project opens (its main file shows in a tab).
        if (!made_.empty()) OpenProject(made_);
        // DialogBoxParamA gives -1 when the dialog could not be made; that is reported as 0 as
        // well.
        return result > 0 ? static_cast<int>(result) : 0;
    }

    LRESULT Handle(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
        // observed_ sees each message first, and one it answers does not reach the switch.
        if (LRESULT r = 0; observed_.Handle(dlg, msg, wParam, IDD_CREATE_PROJECT, r)) return r;
        switch (msg) {
        case WM_INITDIALOG: return OnInit(dlg);
        case WM_COMMAND: return OnCommand(dlg, LOWORD(wParam), HIWORD(wParam));
        default: return FALSE;
        }
    }
    void Detached() {}

private:
    LRESULT OnInit(HWND dlg) {
        SendDlgItemMessageA(dlg, IDC_NEWPROJ_FOLDER, EM_LIMITTEXT, kShownPathLimit, 0);
        SendDlgItemMessageA(dlg, IDC_NEWPROJ_TEMPLATE, EM_LIMITTEXT, kShownPathLimit, 0);
        SendDlgItemMessageA(dlg, IDC_NEWPROJ_NAME, EM_LIMITTEXT, kMaxPath, 0);
        SetDlgItemTextA(dlg, IDC_NEWPROJ_FOLDER, Process().projectsRoot.c_str());
        CheckRadioButton(dlg, IDC_NEWPROJ_NONE, IDC_NEWPROJ_FASM, IDC_NEWPROJ_NONE);
        template_.clear();
        SetFocus(GetDlgItem(dlg, IDC_NEWPROJ_NAME));
        return FALSE; // the focus is set
    }

    LRESULT OnCommand(HWND dlg, int id, int code) {
        if (id == IDC_NEWPROJ_NONE && code == BN_CLICKED) {
            template_.clear();
            SetDlgItemTextA(dlg, IDC_NEWPROJ_TEMPLATE, "");
            SetDlgItemTextA(dlg, IDC_NEWPROJ_DESCRIPTION, "");
            return TRUE;
        }
        for (int i = 0; i < static_cast<int>(std::size(kQuickRadios)); ++i) {
            if (id != kQuickRadios[i]) continue;
            if (code == BN_CLICKED) Choose(dlg, QuickTemplatePath(i));
            return TRUE;
        }
        switch (id) {
        case IDC_NEWPROJ_BROWSE:
            if (code == BN_CLICKED && chooser_) {
                if (std::optional<std::string> path = chooser_()) {
                    Choose(dlg, *path);
                    // Moves the mark to "none", as no quick button stands for a browsed file.
                    // CheckRadioButton sends no click, so the branch that clears template_ does
                    // not run and the chosen path stays in force.
                    CheckRadioButton(dlg, IDC_NEWPROJ_NONE, IDC_NEWPROJ_FASM, IDC_NEWPROJ_NONE);
                }
            }
            return TRUE;
        case IDOK: OnOk(dlg); return TRUE;
        case IDCANCEL: EndDialog(dlg, 0); return TRUE;
        default: return FALSE;
        }
    }

    void Choose(HWND dlg, const std::string& path) {
        // Set before the file is read, so an unreadable template stays chosen while the earlier
        // description remains on show. OnOk has the file read again through NewProjectRefusal,
        // which refuses it if it still cannot be read.
        template_ = path;
        SetDlgItemTextA(dlg, IDC_NEWPROJ_TEMPLATE, path.c_str());
        std::string script;
        if (!FileExists(DiskPath(path)) || !ReadWholeFile(DiskPath(path), script)) {
            FileOpenFailureBox(path);
            return;
        }
        HWND description = GetDlgItem(dlg, IDC_NEWPROJ_DESCRIPTION);
        SetWindowTextA(description, "");
        SetWindowTextA(description, TemplateDescriptionText(IniStore(std::move(script))).c_str());
        // Puts the caret at the start and scrolls to it, so a long description shows from the top.
        SendMessageA(description, EM_SETSEL, 0, 0);
        SendMessageA(description, EM_SCROLLCARET, 0, 0);
    }

    void KeepName(HWND dlg) {
        HWND name = GetDlgItem(dlg, IDC_NEWPROJ_NAME);
        SendMessageA(name, EM_SETSEL, 0, -1);
        SetFocus(name);
    }

    void OnOk(HWND dlg) {
        std::string name = Text(dlg, IDC_NEWPROJ_NAME);
        if (name.empty()) {
            WarningBox("No Project Name Specified");
            return KeepName(dlg);
        }
        if (std::optional<std::string> why = NewProjectRefusal(name, template_)) {
            WarningBox(*why);
            return KeepName(dlg);
        }
        if (template_.empty()) {
            // On failure EndDialog is not reached: the dialog stays open with the name selected
            // for correction.
            if (!CreateProjectFile(name)) return KeepName(dlg);
            EndDialog(dlg, 1);
            return;
        }
        // RunTrell returns the expected path whatever the outcome, so made_ is filled here and Run
        // goes on to open it.
        made_ = RunTrell(name, template_);
        EndDialog(dlg, 0);
    }

    // Held by reference, so the caller's chooser has to outlive Run.
    const TemplateChooser& chooser_;
    std::string template_; // empty: none; typed text in the template field never counts
    std::string made_;     // the project file Trell should have made
    ShownNotice observed_;
};

} // namespace

int ShowCreateProject(const TemplateChooser& chooseTemplate) {
    CreateProjectDialog dialog(chooseTemplate);
    return dialog.Run();
}

} // namespace tesk
