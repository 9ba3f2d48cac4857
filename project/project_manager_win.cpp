/*
 * Runs the Project Manager as a modal dialog whose controls mirror the open project. Messages
 * reach Handle through the window thunk, OnCommand or OnSpin turns them into calls on the project,
 * and the lists are then refilled from its records. Job and file entries carry raw Job and
 * Document pointers as item data, so handlers work on records rather than on text. State switches
 * the buttons in small numbered steps that depend on their order. Edits take effect at once, and
 * OK, Cancel and the close box all go through Close, which saves the project file.
 */
#include "project/project_manager_dialog.h"

#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/common_dialogs.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/window_thunk.h"
#include "project/project.h"
#include "project/project_file.h"
#include "project/project_hooks.h"
#include "project/project_manager.h"
#include "resources/resource_ids.h"
#include "store/settings.h"
#include "store/text_buffer.h"

namespace tesk {

namespace {

// The order carries meaning: AddJob turns index i into JobKind code i + 1, so "DLL" at index 4
// becomes code 5. A new kind has to be placed by its code, and the 7 in AddJob's loop has to grow
// with the table.
constexpr const char* kJobKinds[] = {"HLA Program", "ASM Program", "Modular Program", "A Build Target",
                                     "DLL", "Library", "Misc"};
// Controls that need a current job. State(0) disables them all and State(1) enables them all,
// before the step for the job's kind takes some away again.
constexpr int kJobControls[] = {IDC_PM_VERBOSE,  IDC_PM_LINK_GUI,     IDC_PM_USE_DEBUG_LIB,
                                IDC_PM_KEEP_TEMP, IDC_PM_LINK_OPTIONS, IDC_PM_ADD_LIBRARY,
                                IDC_PM_DELETE_JOB, IDC_PM_FILE_KIND,   IDC_PM_HOLD_JOB,
                                IDC_PM_RENAME_JOB};

// What AddOrImportFile needs for one file kind: kind is matched against the selected text, prompt
// is used when adding, and filterSet, title and extension go to the open-file hook when importing.
struct ImportRule {
    const char* kind;
    const char* prompt;
    int filterSet;
    const char* extension;
    const char* title;
};
// A kind without a row here can be neither added nor imported, because AddOrImportFile returns
// when no rule matches.
constexpr ImportRule kImports[] = {
    {"Entry File", "Add Entry in folder:", 1, "hla", "Import Existing Main To Project"},
    {"Unit File", "Add unit in folder:", 1, "hla", "Import Existing Unit To Project"},
    {"Include File", "Add header in folder:", 5, "hhf", "Import Existing Header To Project"},
    {"RC File", "Add Resource in folder:", 7, "rc", "Import Existing Resource To Project"},
    {"orrin File", "Add Orrin Document in folder:", 19, "orrin", "Import Existing Orrin Document To Project"},
    {"Misc File", "Add Miscellaneous in folder:", 10, "", "Import Existing Miscellaneous To Project"},
    {"Definition File", "Add Definition in folder:", 10, "", "Import Existing Definition To Project"},
    {"Trell script", "Add Trell script in folder:", 10, "", "Import Existing Trell Script To Project"},
    {"Binary File", "Add Binary File in folder:", 10, "", "Import Existing Binary File To Project"},
};

// Set in WM_INITDIALOG and cleared in WM_DESTROY; while it is set, ShowProjectManager does not
// open a second dialog.
HWND gDialog = nullptr;

class ManagerDialog {
public:
    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Nothing to free: the object is a local of ShowProjectManager and outlives the modal window.
    void Detached() {}

private:
    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
    void Enable(int id, bool on) { EnableWindow(Item(id), on ? TRUE : FALSE); }
    void Check(int id, bool on) { CheckDlgButton(hwnd_, id, on ? BST_CHECKED : BST_UNCHECKED); }
    bool Checked(int id) const { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
    std::string Text(int id) const;
    std::string ListText(int id) const; // the selected entry's text
    void* ListDatum(int id) const;
    int ListSelection(int id) const { return static_cast<int>(SendMessageA(Item(id), LB_GETCURSEL, 0, 0)); }
    std::optional<std::string> Ask(const std::string& title);

    void OnInit();
    void OnCommand(int id, int code);
    void OnSpin(NMUPDOWN* n);
    void Close();

    void State(int s);
    void MoveFileState();
    void FillJobs();
    void FillFolders();
    void FillFiles();
    void FillFileKinds(JobKind kind);
    void SelectOwnFolder();
    void JobSelected();
    void FileSelected();
    void FolderSelected();
    void AddJob();
    void AddOrImportFile(bool import);
    bool Held() const { return CurrentProject().heldListShown; }
    Job* CurrentJob() const { return CurrentProject().currentJob; }

    HWND hwnd_ = nullptr;
    bool filling_ = false; // the program sets a control: no edit follows
};

// The length Windows reports may exceed the text really copied, so the string is sized for that
// length plus the terminator and then cut to the count GetWindowTextA returns.
std::string ManagerDialog::Text(int id) const {
    HWND h = Item(id);
    std::string s(static_cast<std::size_t>(GetWindowTextLengthA(h)) + 1, '\0');
    s.resize(static_cast<std::size_t>(GetWindowTextA(h, s.data(), static_cast<int>(s.size()))));
    return s;
}

// LB_GETTEXT takes no buffer size and writes a terminator, so the buffer is one longer than the
// entry and is trimmed afterwards. With nothing selected the result is empty.
std::string ManagerDialog::ListText(int id) const {
    int sel = ListSelection(id);
    if (sel < 0) return {};
    LRESULT n = SendMessageA(Item(id), LB_GETTEXTLEN, sel, 0);
    if (n < 0) return {};
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    SendMessageA(Item(id), LB_GETTEXT, sel, reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<std::size_t>(n));
    return s;
}

// Null stands for no selection, a failed query or an item stored with a null pointer, so callers
// test the result before using it.
void* ManagerDialog::ListDatum(int id) const {
    int sel = ListSelection(id);
    if (sel < 0) return nullptr;
    LRESULT d = SendMessageA(Item(id), LB_GETITEMDATA, sel, 0);
    return d == LB_ERR ? nullptr : reinterpret_cast<void*>(d);
}

std::optional<std::string> ManagerDialog::Ask(const std::string& title) {
    TextInputRequest r;
    r.owner = hwnd_;
    r.title = title;
    return ShowTextInput(r);
}

LRESULT ManagerDialog::Handle(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // hwnd_ has to be set before OnInit, as Item and the other helpers find their controls through
    // it.
    case WM_INITDIALOG: hwnd_ = h; gDialog = h; OnInit(); return TRUE;
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_NOTIFY: {
        auto* n = reinterpret_cast<NMHDR*>(lParam);
        if (n && n->idFrom == IDC_PM_JOB_SPIN && n->code == static_cast<UINT>(UDN_DELTAPOS))
            OnSpin(reinterpret_cast<NMUPDOWN*>(lParam));
        return TRUE;
    }
    case WM_CLOSE: Close(); return TRUE;
    case WM_DESTROY: gDialog = nullptr; return FALSE;
    default: return FALSE;
    }
}

void ManagerDialog::OnInit() {
    Project& p = CurrentProject();
    // FillJobs picks its section by this flag, so it is reset before the first fill and agrees
    // with the queue button checked below.
    p.heldListShown = false;
    // The limit holds for typing only; JobSelected can still put in a longer stored value with
    // SetDlgItemTextA.
    SendMessageA(Item(IDC_PM_OUTPUT), EM_LIMITTEXT, 300, 0);
    SetDlgItemTextA(hwnd_, IDC_PM_NAME, p.fileName.c_str());
    SetDlgItemTextA(hwnd_, IDC_PM_PATH, p.folder.c_str());
    uint32_t options = AppSettings().working.optionFlags;
    Check(IDC_PM_USE_DEBUG_LIB, options & kOptUseDebugLib);
    // OnCommand passes the same bits, 0x1000 and 0x400, to ManagerSetOptionBit for these two
    // boxes, so both places have to change together.
    Check(IDC_PM_VERBOSE, options & 0x1000);
    Check(IDC_PM_KEEP_TEMP, options & 0x400);
    Check(IDC_PM_STANDARD_TEMPLATES, options & kOptUseStandardTemplates);
    // These three are read from the project file, unlike the flags above, which come from the
    // application settings.
    Check(IDC_PM_USE_TEMP, p.file.ReadBool(kHprSettings, "usetemp"));
    Check(IDC_PM_USE_UNITS, p.file.ReadBool(kHprSettings, "useunits"));
    Check(IDC_PM_USE_BAK, p.file.ReadBool(kHprSettings, "useback"));
    SendMessageA(Item(IDC_PM_JOB_SPIN), UDM_SETRANGE32, 0, 100);
    FillJobs();
    FillFolders();
    for (const char* kind : kJobKinds) {
        LRESULT i = SendMessageA(Item(IDC_PM_JOB_KIND), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind));
        SendMessageA(Item(IDC_PM_JOB_KIND), CB_SETITEMDATA, i, reinterpret_cast<LPARAM>(kind));
    }
    Check(IDC_PM_SHOW_QUEUE, true);
    Check(IDC_PM_SHOW_HELD, false);
    // Renaming the project comes with the folder rename of a later change.
    Enable(IDC_PM_RENAME_PROJECT, false);
    Enable(IDC_PM_JOB_SPIN, false);
}

// Tests the folder selection only; the Move File command itself does nothing when no file is
// selected.
void ManagerDialog::MoveFileState() {
    Enable(IDC_PM_MOVE_FILE, ListSelection(IDC_PM_FOLDERS) >= 0);
}

// Applies one step of the buttons' state: 0 no job, 1 a job chosen, 2 no file, 3 an existing file
// chosen, 4 a kind picked for a new file, 5 to 8 and 11 adjustments by job kind, 9 and 10 an
// ordinary folder or the project's own. A step touches just its own controls and leaves the others
// as earlier steps set them, so the order of calls counts. Steps that end in break also refresh
// Move File; those that return do not.
void ManagerDialog::State(int s) {
    switch (s) {
    case 0:
        SendMessageA(Item(IDC_PM_JOBS), LB_RESETCONTENT, 0, 0);
        SendMessageA(Item(IDC_PM_FILES), LB_RESETCONTENT, 0, 0);
        SendMessageA(Item(IDC_PM_LINKED), LB_RESETCONTENT, 0, 0);
        SendMessageA(Item(IDC_PM_FILE_KIND), CB_RESETCONTENT, 0, 0);
        SetCurrentJob(nullptr);
        for (int id : kJobControls) Enable(id, false);
        for (int id : {IDC_PM_ADD_JOB, IDC_PM_REMOVE_LIBRARY, IDC_PM_DELETE_FOLDER, IDC_PM_RENAME_FOLDER,
                       IDC_PM_JOB_SPIN, IDC_PM_ADD_FILE, IDC_PM_IMPORT_FILE, IDC_PM_DELETE_FILE,
                       IDC_PM_RENAME_FILE})
            Enable(id, false);
        break;
    case 1:
        for (int id : kJobControls) Enable(id, true);
        Enable(IDC_PM_ADD_JOB, false);
        Enable(IDC_PM_REMOVE_LIBRARY, false);
        break;
    case 2:
        for (int id : {IDC_PM_RENAME_FILE, IDC_PM_DELETE_FILE, IDC_PM_ADD_FILE, IDC_PM_IMPORT_FILE})
            Enable(id, false);
        SendMessageA(Item(IDC_PM_FILE_KIND), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        break;
    // Steps 3 and 4 are opposites: a selected file can be renamed or deleted, a picked kind can be
    // added or imported.
    case 3:
        Enable(IDC_PM_RENAME_FILE, true);
        Enable(IDC_PM_DELETE_FILE, true);
        Enable(IDC_PM_ADD_FILE, false);
        Enable(IDC_PM_IMPORT_FILE, false);
        return;
    // Picking a kind starts a new file, so the file selection is dropped and the folder goes back
    // to the project's own. A different folder therefore has to be chosen after the kind.
    // SelectOwnFolder enters State again with 9 or 10.
    case 4:
        SendMessageA(Item(IDC_PM_FILES), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SelectOwnFolder();
        Enable(IDC_PM_RENAME_FILE, false);
        Enable(IDC_PM_DELETE_FILE, false);
        Enable(IDC_PM_ADD_FILE, true);
        Enable(IDC_PM_IMPORT_FILE, true);
        break;
    // The steps by job kind run after State(1) has enabled every job control, so they mostly take
    // away what the kind does not use.
    case 5:
        for (int id : {IDC_PM_LINK_OPTIONS, IDC_PM_LINK_GUI, IDC_PM_ADD_LIBRARY}) Enable(id, false);
        return;
    case 6:
    case 11:
        Enable(IDC_PM_LINK_OPTIONS, false);
        Enable(IDC_PM_LINK_GUI, false);
        return;
    case 7:
        Enable(IDC_PM_LINK_OPTIONS, true);
        Enable(IDC_PM_LINK_GUI, true);
        return;
    case 8:
        Enable(IDC_PM_LINK_OPTIONS, true);
        Enable(IDC_PM_LINK_GUI, false);
        Enable(IDC_PM_ADD_LIBRARY, false);
        return;
    case 9:
    case 10:
        Enable(IDC_PM_DELETE_FOLDER, s == 9);
        Enable(IDC_PM_RENAME_FOLDER, s == 9);
        break;
    default: return;
    }
    MoveFileState();
}

// Refills the list from the queued or the held section. State(0) also clears the current job, the
// file lists and the file kinds, so after this call no job is chosen. A caller that wants one
// selects it and calls JobSelected, as OnSpin does.
void ManagerDialog::FillJobs() {
    State(0);
    Enable(IDC_PM_LINK_OPTIONS, false);
    const char* section = Held() ? kHeldJobs : kHprJobs;
    for (const std::string& name : ReadListLines(CurrentProject().file, section)) {
        LRESULT i = SendMessageA(Item(IDC_PM_JOBS), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        // The record goes to the index LB_ADDSTRING returned, which stays right even if the list
        // sorts its entries.
        SendMessageA(Item(IDC_PM_JOBS), LB_SETITEMDATA, i, reinterpret_cast<LPARAM>(FindJob(name)));
    }
}

void ManagerDialog::FillFolders() {
    SendMessageA(Item(IDC_PM_FOLDERS), LB_RESETCONTENT, 0, 0);
    for (const std::string& f : ManagerFolders())
        SendMessageA(Item(IDC_PM_FOLDERS), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
    SelectOwnFolder();
}

// ManagerFolders puts the project's own name first, hence index 0. LB_SETCURSEL sends no
// LBN_SELCHANGE, so the button update is called directly.
void ManagerDialog::SelectOwnFolder() {
    SendMessageA(Item(IDC_PM_FOLDERS), LB_SETCURSEL, 0, 0);
    FolderSelected();
}

// Splits the current job's documents: externally linked ones go to the linked list, the rest to
// the file list. Without a current job both stay empty. The items hold plain pointers, so this has
// to run again after a document is removed.
void ManagerDialog::FillFiles() {
    HWND files = Item(IDC_PM_FILES), linked = Item(IDC_PM_LINKED);
    SendMessageA(files, LB_RESETCONTENT, 0, 0);
    SendMessageA(linked, LB_RESETCONTENT, 0, 0);
    for (auto& doc : Documents().items) {
        if (!CurrentJob() || doc->job != CurrentJob()) continue;
        HWND list = doc->fileType == FileType::ExtLinked ? linked : files;
        LRESULT i = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(doc->displayName.c_str()));
        SendMessageA(list, LB_SETITEMDATA, i, reinterpret_cast<LPARAM>(doc.get()));
    }
}

void ManagerDialog::FillFileKinds(JobKind kind) {
    SendMessageA(Item(IDC_PM_FILE_KIND), CB_RESETCONTENT, 0, 0);
    for (const std::string& k : FileKindsFor(kind))
        SendMessageA(Item(IDC_PM_FILE_KIND), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(k.c_str()));
}

// The order matters: FillFiles needs the current job, State(1) enables every job control, and the
// step for the kind then disables what does not apply. A Library, for example, ends with link
// options, the GUI box and Add Library off, but with delete, rename and hold on.
void ManagerDialog::JobSelected() {
    Job* job = static_cast<Job*>(ListDatum(IDC_PM_JOBS));
    if (!job) return;
    SetCurrentJob(job);
    // The up-down rewrites "HPR Jobs": only while that list is shown.
    Enable(IDC_PM_JOB_SPIN, !Held() && CurrentProject().file.LineCount(kHprJobs) > 1);
    FillFiles();
    SelectOwnFolder();
    State(1);
    switch (job->kind) {
    case JobKind::Library: State(5); break;
    case JobKind::Target:
    case JobKind::MiscJob: State(6); break;
    case JobKind::Dll: State(8); break;
    case JobKind::Asm: State(11); break;
    default: State(7); break;
    }
    // SetDlgItemTextA makes the edit control send EN_CHANGE before it returns. OnCommand ignores
    // it while filling_ is set; otherwise the text just read would be written straight back
    // through ManagerSetOutput.
    filling_ = true;
    // The box is the inverse of the record: a console job shows it unchecked.
    Check(IDC_PM_LINK_GUI, !job->console);
    std::string output;
    CurrentProject().file.ReadString(job->name, "output", output);
    SetDlgItemTextA(hwnd_, IDC_PM_OUTPUT, output.c_str());
    filling_ = false;
    auto code = static_cast<uint32_t>(job->kind);
    SendMessageA(Item(IDC_PM_JOB_KIND), CB_SETCURSEL, code >= 1 && code <= 7 ? code - 1 : static_cast<WPARAM>(-1), 0);
    FillFileKinds(job->kind);
}

// Makes the folder and kind lists follow the chosen file. Starting each search at -1 covers the
// whole list, and a search that finds nothing returns -1, which then clears the selection.
void ManagerDialog::FileSelected() {
    Document* doc = static_cast<Document*>(ListDatum(IDC_PM_FILES));
    if (!doc) return;
    std::string folder = FolderOfDocument(*doc);
    LRESULT at = SendMessageA(Item(IDC_PM_FOLDERS), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(folder.c_str()));
    SendMessageA(Item(IDC_PM_FOLDERS), LB_SETCURSEL, at, 0);
    std::string kind = KindNameOfFileType(doc->fileType);
    if (kind.empty()) {
        FatalBox("missing case in ID_FILESLST!");
    } else {
        LRESULT k = SendMessageA(Item(IDC_PM_FILE_KIND), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(kind.c_str()));
        SendMessageA(Item(IDC_PM_FILE_KIND), CB_SETCURSEL, k, 0);
    }
    State(3);
}

// Compares by text rather than position. State 10 keeps the project's own folder from being
// deleted or renamed; state 9 allows both.
void ManagerDialog::FolderSelected() {
    State(ListText(IDC_PM_FOLDERS) == CurrentProject().OwnName() ? 10 : 9);
}

// The closing FillJobs disables Add Job again, so another job needs a new choice in the kinds
// list.
void ManagerDialog::AddJob() {
    int sel = static_cast<int>(SendMessageA(Item(IDC_PM_JOB_KIND), CB_GETCURSEL, 0, 0));
    if (sel < 0) return;
    // CB_GETLBTEXT takes no buffer size. The entries come from kJobKinds, whose longest text,
    // "Modular Program", has 15 characters.
    char text[64] = {};
    SendMessageA(Item(IDC_PM_JOB_KIND), CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text));
    // The kind by its name: the list's position is not the kind's code order.
    JobKind kind = JobKind::Unknown;
    for (uint32_t i = 0; i < 7; ++i)
        if (std::string(text) == kJobKinds[i]) kind = static_cast<JobKind>(i + 1);
    std::optional<std::string> name = Ask(AddJobPrompt(kind));
    if (!name) return;
    // Inside the class a plain AddJob would name this member function, so the namespace is needed.
    tesk::AddJob(kind, *name);
    FillJobs();
}

// Adding asks for a name, importing asks the open-file hook for an existing path, and both end in
// AddFileToJob with the same type and folder. An import without the hook leaves source empty and
// ends there.
void ManagerDialog::AddOrImportFile(bool import) {
    if (!CurrentJob()) return;
    char text[64] = {};
    int sel = static_cast<int>(SendMessageA(Item(IDC_PM_FILE_KIND), CB_GETCURSEL, 0, 0));
    if (sel < 0) return;
    SendMessageA(Item(IDC_PM_FILE_KIND), CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text));
    const ImportRule* rule = nullptr;
    for (const ImportRule& s : kImports)
        if (std::string(text) == s.kind) rule = &s;
    if (!rule) return;
    IniStore& file = CurrentProject().file;
    const std::string& job = CurrentJob()->name;
    FileType type = FileTypeOfKindName(rule->kind);
    // A job takes one entry file, one definition file and one script. The keys are checked before
    // the prompt, so the user is not asked for a name that would then be refused.
    if (type == FileType::HlaProgram && file.HasKey(job, "main")) return WarningBox("Entry file already defined");
    if (type == FileType::Def && file.HasKey(job, "def")) return WarningBox("Definition file already exists");
    if (type == FileType::Trell && file.HasKey(job, "target")) return WarningBox("This target already has a script");
    std::string folder = ListText(IDC_PM_FOLDERS);
    std::optional<std::string> source;
    if (import) {
        ProjectHooks& h = InstalledProjectHooks();
        if (h.askOpenFileName) source = h.askOpenFileName(rule->filterSet, rule->title, rule->extension);
    } else {
        source = Ask(rule->prompt + folder);
    }
    if (!source) return;
    AddFileToJob(type, import, *source, folder.empty() ? CurrentProject().OwnName() : folder);
    FillFiles();
}

// Moves the chosen job one place and selects it again. With the range 0 to 100 from OnInit, a
// positive iDelta means up, so a job at index 3 goes to index 2. FillJobs has cleared the
// selection and disabled the arrows, so the new index is selected and JobSelected called; without
// that a second click could not move the same job further.
void ManagerDialog::OnSpin(NMUPDOWN* n) {
    Job* job = static_cast<Job*>(ListDatum(IDC_PM_JOBS));
    if (!job || Held()) return;
    int lo = 0, hi = 0;
    SendMessageA(Item(IDC_PM_JOB_SPIN), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    // The upper arrow moves toward the range's upper end, whichever way the range runs.
    bool up = hi >= lo ? n->iDelta > 0 : n->iDelta < 0;
    int sel = ListSelection(IDC_PM_JOBS);
    if (!ManagerMoveQueuedJob(job, up ? -1 : 1)) return;
    FillJobs();
    SendMessageA(Item(IDC_PM_JOBS), LB_SETCURSEL, sel + (up ? -1 : 1), 0);
    JobSelected();
}

// Lists, combo boxes and the edit field come first, each with its own notification code. The
// controls left over are buttons, so one BN_CLICKED test covers the second switch.
void ManagerDialog::OnCommand(int id, int code) {
    Project& p = CurrentProject();
    Job* job = CurrentJob();
    switch (id) {
    case IDC_PM_JOBS: if (code == LBN_SELCHANGE) JobSelected(); return;
    case IDC_PM_FILES: if (code == LBN_SELCHANGE) FileSelected(); return;
    case IDC_PM_FOLDERS: if (code == LBN_SELCHANGE) FolderSelected(); return;
    case IDC_PM_LINKED:
        if (code == LBN_SELCHANGE) {
            auto* doc = static_cast<Document*>(ListDatum(IDC_PM_LINKED));
            Enable(IDC_PM_REMOVE_LIBRARY, doc && doc->fileType == FileType::ExtLinked);
        }
        return;
    case IDC_PM_JOB_KIND:
        if (code == CBN_SELCHANGE) {
            int sel = static_cast<int>(SendMessageA(Item(IDC_PM_JOB_KIND), CB_GETCURSEL, 0, 0));
            FillJobs();
            SendMessageA(Item(IDC_PM_JOB_KIND), CB_SETCURSEL, sel, 0);
            // FillJobs has just disabled this button, so it is enabled after that call and not
            // before.
            Enable(IDC_PM_ADD_JOB, true);
        }
        return;
    case IDC_PM_FILE_KIND: if (code == CBN_SELCHANGE) State(4); return;
    case IDC_PM_OUTPUT:
        if (code == EN_CHANGE && !filling_ && job) ManagerSetOutput(job, Text(IDC_PM_OUTPUT));
        return;
    default: break;
    }
    if (code != BN_CLICKED) return;
    switch (id) {
    case IDC_PM_ADD_JOB: AddJob(); break;
    case IDC_PM_DELETE_JOB:
        if (ManagerDeleteJob(job)) FillJobs();
        break;
    case IDC_PM_RENAME_JOB:
        // An empty answer or a refused name skips the refill and leaves the list and its selection
        // as they were; the other name prompts work the same way.
        if (job)
            if (auto name = Ask("Rename Job"); name && ManagerRenameJob(job, *name)) FillJobs();
        break;
    case IDC_PM_HOLD_JOB:
        if (job) {
            ManagerToggleHold(job);
            FillJobs();
        }
        break;
    case IDC_PM_SHOW_QUEUE:
    case IDC_PM_SHOW_HELD:
        // Set before FillJobs, which reads it to choose the section. The button's caption changes
        // with it, since the same command moves a job to whichever list is not shown.
        p.heldListShown = id == IDC_PM_SHOW_HELD;
        SetDlgItemTextA(hwnd_, IDC_PM_HOLD_JOB, p.heldListShown ? "Queue Job" : "Hold Job");
        FillJobs();
        break;
    case IDC_PM_ADD_FOLDER:
        if (auto name = Ask("Add Folder To Project"); name && ManagerAddFolder(*name)) FillFolders();
        break;
    case IDC_PM_DELETE_FOLDER:
        if (ManagerDeleteFolder(ListText(IDC_PM_FOLDERS))) FillFolders();
        break;
    case IDC_PM_RENAME_FOLDER:
        if (auto name = Ask("Rename Folder"); name && ManagerRenameFolder(ListText(IDC_PM_FOLDERS), *name)) {
            FillFolders();
            FillFiles();
        }
        break;
    case IDC_PM_MOVE_FILE:
        // Selecting a file moves the folder selection to that file's folder, so the destination is
        // the folder picked after the file.
        if (auto* doc = static_cast<Document*>(ListDatum(IDC_PM_FILES)))
            if (ManagerMoveFile(doc, ListText(IDC_PM_FOLDERS))) FillFiles();
        break;
    case IDC_PM_ADD_FILE: AddOrImportFile(false); break;
    case IDC_PM_IMPORT_FILE: AddOrImportFile(true); break;
    case IDC_PM_DELETE_FILE:
        if (auto* doc = static_cast<Document*>(ListDatum(IDC_PM_FILES))) {
            if (ShowMessageBox("Delete " + doc->fullPath + " from the project and from disk?", "TESK",
                               kBoxYesNo | kBoxIconQuestion, hwnd_) != kAnswerYes)
                break;
            // doc is not touched after this call: FillFiles replaces the items that held its
            // pointer, and State(2) turns off the buttons that need a selected file.
            RemoveFileFromJob(doc);
            FillFiles();
            State(2);
        }
        break;
    case IDC_PM_RENAME_FILE:
        if (auto* doc = static_cast<Document*>(ListDatum(IDC_PM_FILES)))
            if (auto name = Ask("Rename File: Include Proper Extension"); name && ManagerRenameFile(doc, *name))
                FillFiles();
        break;
    case IDC_PM_ADD_LIBRARY: {
        ProjectHooks& h = InstalledProjectHooks();
        if (!h.askOpenFileName) break;
        if (auto path = h.askOpenFileName(3, "Add a library or object for linking", "lib")) {
            AddLinkedLibrary(*path);
            FillFiles();
        }
        break;
    }
    case IDC_PM_REMOVE_LIBRARY:
        if (auto* doc = static_cast<Document*>(ListDatum(IDC_PM_LINKED))) {
            RemoveLinkedLibrary(doc);
            FillFiles();
            // The refilled list has no selection, so the button stays off until a linked entry is
            // chosen.
            Enable(IDC_PM_REMOVE_LIBRARY, false);
        }
        break;
    case IDC_PM_LINK_GUI: ManagerSetLinkAsGui(job, Checked(IDC_PM_LINK_GUI)); break;
    case IDC_PM_LINK_OPTIONS:
        if (const auto& show = InstalledProjectHooks().showLinkOptions; show && job) show(job);
        break;
    case IDC_PM_USE_TEMP: ManagerSetFolderOption("usetemp", "temp", Checked(id)); FillFolders(); break;
    case IDC_PM_USE_UNITS: ManagerSetFolderOption("useunits", "units", Checked(id)); FillFolders(); break;
    case IDC_PM_USE_BAK: ManagerSetFolderOption("useback", "bak", Checked(id)); FillFolders(); break;
    case IDC_PM_STANDARD_TEMPLATES: ManagerSetOptionBit(kOptUseStandardTemplates, Checked(id)); break;
    case IDC_PM_USE_DEBUG_LIB: ManagerSetOptionBit(kOptUseDebugLib, Checked(id)); break;
    case IDC_PM_KEEP_TEMP: ManagerSetOptionBit(0x400, Checked(id)); break;
    case IDC_PM_VERBOSE: ManagerSetOptionBit(0x1000, Checked(id)); break;
    case IDOK: {
        // Sent before Close, while the owner can still be found through the dialog's handle.
        // Cancel skips only this message; it saves like OK and undoes nothing.
        if (HWND owner = GetWindow(hwnd_, GW_OWNER)) SendMessageA(owner, WM_TESK_DEBUG_STATUS, 0, 0);
        Close();
        break;
    }
    case IDCANCEL: Close(); break;
    default: break;
    }
}

// Repeats the save until it works or the user declines to retry, and closes the dialog in both
// cases. EndDialog only marks the dialog for closing, so WM_DESTROY clears gDialog afterwards.
void ManagerDialog::Close() {
    // A failed save keeps the changes in memory for the next one; the user may try again.
    for (;;) {
        if (CurrentProject().file.Save(JoinPath(CurrentProject().folder, CurrentProject().fileName))) break;
        int answer = ShowMessageBox("Could not save the project file " +
                                        JoinPath(CurrentProject().folder, CurrentProject().fileName),
                                    "TESK WARNING", kBoxRetryCancel | kBoxIconExclamation, hwnd_);
        if (answer != kAnswerRetry) break;
    }
    CurrentProject().heldListShown = false;
    if (auto& rebuild = InstalledProjectHooks().rebuildProjectTree) rebuild();
    EndDialog(hwnd_, IDOK);
}

using Thunk = WindowThunk<ManagerDialog>;

} // namespace

// Does nothing without an open project or while the dialog is already up. The dialog object can
// live on the stack because DialogBoxParamA returns only when the window is gone.
void ShowProjectManager(HWND owner) {
    if (!ProjectIsOpen() || gDialog) return;
    ManagerDialog dialog;
    DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PROJECT_MANAGER), owner, Thunk::DialogProc,
                    reinterpret_cast<LPARAM>(&dialog));
    gDialog = nullptr;
}

HWND ProjectManagerWindow() { return gDialog; }

} // namespace tesk
