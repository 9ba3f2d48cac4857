// "Set Paths": the extra PATH folders, the projects root, the debugger and the F1 help file,
// each shown as stored (macros unexpanded).
#include <string>

#include "app/settings_dialog.h"
#include "platform/common_dialogs.h"
#include "platform/dialog_helpers.h"
#include "platform/modal_dialogs.h"
#include "platform/shell_seams.h"
#include "platform/window_thunk.h"
#include "resources/resource_ids.h"
#include "store/environment.h"
#include "store/path_macros.h"
#include "store/process_state.h"
#include "store/settings.h"

namespace tesk {

namespace {

// Longest text a field holds, without the terminating null.
constexpr int kFieldChars = 299;

std::string Text(HWND dlg, int id) { return DialogItemText(dlg, id); }

// One run of the dialog: OnInit fills the fields from the settings, the browse buttons change only
// the fields, and Set writes them back on OK. Cancel and closing the window skip Set, so nothing
// is stored.
class PathsDialog {
public:
    // Blocks until EndDialog, so the pointer passed as the init parameter stays valid throughout.
    // The result is dropped: the caller can't tell OK from Cancel.
    void Run(HWND owner) {
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PATHS), owner,
                        WindowThunk<PathsDialog>::DialogProc, reinterpret_cast<LPARAM>(this));
    }

    LRESULT Handle(HWND dlg, UINT msg, WPARAM w, LPARAM) {
        // shown_ sees each message first; a nonzero result from it ends the handling here.
        if (LRESULT r = 0; shown_.Handle(dlg, msg, w, IDD_PATHS, r)) return r;
        switch (msg) {
        // dlg_ is set before OnInit, which reaches the controls through it.
        case WM_INITDIALOG: dlg_ = dlg; OnInit(); return TRUE;
        case WM_COMMAND:
            switch (LOWORD(w)) {
            case IDOK: Set(); EndDialog(dlg, IDOK); return TRUE;
            case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
            case IDC_PATH_BROWSE_USER: AddFolder(); return TRUE;
            case IDC_PATH_BROWSE_PROJECTS: PickFolder(IDC_PATH_PROJECTS, "Project Folder"); return TRUE;
            case IDC_PATH_BROWSE_DEBUGGER: PickFile(IDC_PATH_DEBUGGER, "Debugger", false); return TRUE;
            case IDC_PATH_BROWSE_HELP: PickFile(IDC_PATH_HELP, "Help (F1)", true); return TRUE;
            default: return FALSE;
            }
        case WM_CLOSE: EndDialog(dlg, IDCANCEL); return TRUE;
        default: return FALSE;
        }
    }
    void Detached() {}

private:
    void OnInit() {
        const UserSettings& u = AppSettings().user;
        std::string value;
        // Pairs each control with the getter that reads its setting; a getter returning false
        // leaves its field blank.
        const struct {
            int id;
            bool (UserSettings::*read)(std::string&) const;
        } fields[] = {{IDC_PATH_USER, &UserSettings::UserPath},
                      {IDC_PATH_PROJECTS, &UserSettings::ProjFold},
                      {IDC_PATH_DEBUGGER, &UserSettings::Debugger},
                      {IDC_PATH_HELP, &UserSettings::HelpFile}};
        for (const auto& f : fields) {
            SendDlgItemMessageA(dlg_, f.id, EM_LIMITTEXT, kFieldChars, 0);
            value.clear();
            // EM_LIMITTEXT restrains typing but not text set by the program, so a long value is
            // cut here as well.
            if ((u.*f.read)(value)) SetDlgItemTextA(dlg_, f.id, value.substr(0, kFieldChars).c_str());
        }
    }

    // Clearing the first two fields deletes their stored keys, unlike the last two.
    void Set() {
        Settings& s = AppSettings();
        IniStore& store = s.user.Store();
        const std::string user = Text(dlg_, IDC_PATH_USER);
        if (!user.empty()) {
            s.user.SetUserPath(user);
            SetToolPath(true, user);
        } else {
            // PATH keeps what it has until the next start.
            store.DeleteKey(kSettingsSection, "UserPath");
        }
        const std::string projects = Text(dlg_, IDC_PATH_PROJECTS);
        if (!projects.empty()) {
            s.user.SetProjFold(projects);
            // The setting keeps the macros as typed, while the running program gets the result of
            // PathMacros.
            Process().projectsRoot = PathMacros(projects);
        } else {
            store.DeleteKey(kSettingsSection, "ProjFold");
            // With home at C:\T the root becomes C:\T\Projects, effective at once.
            Process().projectsRoot = Process().home + "\\Projects";
        }
        // An empty field keeps a stored debugger or help file.
        if (std::string debugger = Text(dlg_, IDC_PATH_DEBUGGER); !debugger.empty()) s.user.SetDebugger(debugger);
        if (std::string help = Text(dlg_, IDC_PATH_HELP); !help.empty()) s.user.SetHelpFile(help);
    }

    // Only the field changes; nothing is stored before Set.
    void AddFolder() {
        std::optional<std::string> folder = BrowseForFolder({dlg_, "User Paths"});
        if (!folder) return;
        std::string text = Text(dlg_, IDC_PATH_USER);
        // C:\a plus C:\b gives C:\a;C:\b; a field that is empty or already ends in a semicolon
        // gets no extra one.
        if (!text.empty() && text.back() != ';') text += ';';
        text += *folder;
        // Refused whole rather than cut, which would leave a broken folder name at the end. A
        // 280-character list without a final semicolon takes an 18-character folder (299) but not
        // one of 19 (300).
        if (text.size() > size_t(kFieldChars)) {
            MessageBeep(MB_ICONEXCLAMATION);
            return;
        }
        SetDlgItemTextA(dlg_, IDC_PATH_USER, text.c_str());
    }

    // Replaces the field's text, where AddFolder appends; a cancelled browse leaves it alone.
    void PickFolder(int id, const char* title) {
        if (std::optional<std::string> folder = BrowseForFolder({dlg_, title}))
            SetDlgItemTextA(dlg_, id, folder->substr(0, kFieldChars).c_str());
    }

    // help only selects the filter list; both kinds offer all files too.
    void PickFile(int id, const char* title, bool help) {
        FileDialogRequest request;
        request.owner = dlg_;
        request.title = title;
        request.filters = help ? std::vector<FileFilter>{{"Help files (*.hlp;*.chm)", "*.hlp;*.chm"}, {"All files", "*.*"}}
                               : std::vector<FileFilter>{{"Programs (*.exe)", "*.exe"}, {"All files", "*.*"}};
        request.flags = kFileMustExist | kFilePathMustExist | kFileHideReadOnly | kFileNoChangeDir;
        // One more than the field limit, for the terminating null: 300.
        request.bufferChars = kFieldChars + 1;
        FileDialogResult result = ShowOpenFileDialog(request);
        if (result.accepted && !result.paths.empty())
            SetDlgItemTextA(dlg_, id, result.paths[0].substr(0, kFieldChars).c_str());
    }

    // Null until WM_INITDIALOG; the helpers rely on it.
    HWND dlg_ = nullptr;
    ShownNotice shown_;
};

} // namespace

void ShowPathsDialog(HWND owner) {
    PathsDialog dialog;
    dialog.Run(owner);
}

} // namespace tesk
