/*
 * Runs the open documents from tab to disk: it creates their editor windows, loads and saves them
 * through stream callbacks, asks before closing and keeps the title current. Each tab stores a
 * pointer to its Document, and Documents().current has to match the selected tab, so selection
 * changes go through TabSelectionChanged or ShowDocumentTab. AttachDocumentHost must come first:
 * it supplies the windows and fonts and installs the hooks through which other code reaches these
 * functions. A tab has to go before its document is freed. File times kept at load and save let
 * later checks notice changes made outside.
 */
#include "editor/documents.h"

#include <commctrl.h>

#include <algorithm>

#include "build/launch.h"
#include "editor/document_rules.h"
#include "editor/editing.h"
#include "editor/editor_hook.h"
#include "editor/file_dialogs.h"
#include "editor/find_replace.h"
#include "editor/keyword_groups_win.h"
#include "platform/append.h"
#include "platform/editor_control.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/hex_control.h"
#include "platform/message_box.h"
#include "project/disk_path.h"
#include "project/project.h"
#include "project/project_hooks.h"
#include "resources/resource_ids.h"
#include "store/process_state.h"
#include "store/ini_store.h"
#include "store/settings.h"

namespace tesk {

namespace {
DocumentHost gHost;
// The strip's own procedure while TabStripProcedure stands in for it; null when nothing is
// replaced.
WNDPROC gTabProcedure = nullptr;
BackupCounter gBackups;

// Host callbacks and hooks may be unset, and calling an empty std::function throws, so optional
// calls go through this test.
template <typename F, typename... A> void Call(const F& f, A&&... a) {
    if (f) f(std::forward<A>(a)...);
}

ProjectHooks& Hooks() { return InstalledProjectHooks(); }

bool IsHex(const Document& doc) { return doc.fileType == FileType::Binary; }
bool IsProjectDocument(const Document& doc) { return doc.job != nullptr; }

// ----- the tab strip ------------------------------------------------------------------------

int TabIndexOf(const Document* doc) {
    // The search compares addresses, not paths. -1 stands for no strip as well as for a document
    // without a tab, which is normal for a closed project document.
    if (!gHost.tabs) return -1;
    int n = TabCount();
    for (int i = 0; i < n; ++i)
        if (TabDocument(i) == doc) return i;
    return -1;
}

void AppendTab(Document& doc) {
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<char*>(doc.displayName.c_str());
    // The tab keeps the address of doc, so doc must stay where it is in memory until the tab is
    // deleted.
    item.lParam = reinterpret_cast<LPARAM>(&doc);
    SendMessageA(gHost.tabs, TCM_INSERTITEMA, TabCount(), reinterpret_cast<LPARAM>(&item));
}

void SetTabText(const Document& doc) {
    int i = TabIndexOf(&doc);
    if (i < 0) return;
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(doc.displayName.c_str());
    SendMessageA(gHost.tabs, TCM_SETITEMA, i, reinterpret_cast<LPARAM>(&item));
}

void ShowEditor(const Document* doc, bool shown) {
    if (!doc) return;
    if (HWND e = EditorOf(*doc)) ShowWindow(e, shown ? SW_SHOW : SW_HIDE);
}

void Relayout() { Call(gHost.relayout); }
void CurrentDocumentChanged() { Call(Hooks().currentDocumentChanged); }
void RefreshStates(int mode) { Call(gHost.updateCommandStates, mode); }

// The selected tab's document becomes the current one.
void TabSelectionChanged() {
    int i = static_cast<int>(SendMessageA(gHost.tabs, TCM_GETCURSEL, 0, 0));
    Document* doc = i >= 0 ? TabDocument(i) : nullptr;
    DocumentList& list = Documents();
    // Hiding, showing and the change notices run only when the document really differs; the title,
    // focus, layout and disk check below run on every call, even for the tab already current.
    if (doc && doc != list.current) {
        ShowEditor(list.current, false);
        list.current = doc;
        ShowEditor(doc, true);
        FindTabChanged();
        CurrentDocumentChanged();
    }
    UpdateTitle();
    if (gHost.main) SetFocus(gHost.main);
    Relayout();
    RefreshStates(0);
    // Comes last because it may open a message box: by then the new document is visible and the
    // title names it.
    CheckCurrentDocumentOnDisk();
}

void SelectTab(int index) {
    // TCM_SETCURSEL sends the parent no TCN_SELCHANGE, so the switch has to be carried out by
    // hand.
    SendMessageA(gHost.tabs, TCM_SETCURSEL, index, 0);
    TabSelectionChanged();
}

// The tab goes; the one now at its place (or the one before) is selected.
void RemoveTab(Document& doc) {
    int i = TabIndexOf(&doc);
    if (i < 0) return;
    SendMessageA(gHost.tabs, TCM_DELETEITEM, i, 0);
    ShowEditor(&doc, false);
    DocumentList& list = Documents();
    // Cleared so that TabSelectionChanged sees the neighbour as a change and does not touch the
    // editor of the document that is leaving.
    if (list.current == &doc) list.current = nullptr;
    int n = TabCount();
    if (n == 0) {
        list.current = nullptr;
        CurrentDocumentChanged();
        UpdateTitle();
        Relayout();
        RefreshStates(0);
        return;
    }
    // Closing index 2 of three tabs leaves n at 2 and selects 1; closing index 0 selects 0, the
    // tab that was second.
    SelectTab(std::min(i, n - 1));
}

// A right press selects the tab under it (the context menu follows on release); a middle
// press selects it and closes it.
LRESULT CALLBACK TabStripProcedure(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) {
        TCHITTESTINFO hit{};
        // The point is packed as two signed 16-bit values; without the casts a negative coordinate
        // would turn into a large positive one.
        hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        int i = static_cast<int>(SendMessageA(h, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (i >= 0) {
            if (i != SendMessageA(h, TCM_GETCURSEL, 0, 0)) SelectTab(i);
            // CloseCurrentDocument works on the current document, so the pressed tab must have
            // been selected first.
            if (msg == WM_MBUTTONDOWN) CloseCurrentDocument();
        }
        // These presses end here, also when they hit no tab; the strip's own procedure does not
        // see them.
        return 0;
    }
    return CallWindowProcA(gTabProcedure, h, msg, wParam, lParam);
}

// ----- editors ------------------------------------------------------------------------------

HWND CreateEditorWindow(const Document& doc) {
    if (!gHost.main) return nullptr;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // Made at its place: a first resize of an editor holding a large text costs a layout pass.
    RECT r = gHost.editorArea ? gHost.editorArea() : RECT{0, 0, 0, 0};
    HWND e = IsHex(doc) ? CreateHexEditor(gHost.main, instance)
                        : CreateWindowExA(WS_EX_CLIENTEDGE, kEditorClassName, "",
                                          WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, r.left, r.top,
                                          r.right - r.left, r.bottom - r.top, gHost.main, nullptr, instance, nullptr);
    // The hex editor is created without a rectangle, so it is moved into place here, without a
    // repaint.
    if (e && IsHex(doc)) MoveWindow(e, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    return e;
}

// A code editor gets the editing hook as soon as it exists.
void MakeEditor(Document& doc) {
    doc.editor = CreateEditorWindow(doc);
    InstallEditingHook(doc);
}

void DestroyEditor(Document& doc) {
    // The hook comes off while the editor window still exists.
    RemoveEditingHook(doc);
    if (HWND e = EditorOf(doc)) DestroyWindow(e);
    doc.editor = nullptr;
}

// Reads go straight from the file handle (the controls size their buffer from it); writes go
// through the writer in the cookie.
DWORD_PTR HandleCookie(const FileReader& reader) { return reinterpret_cast<DWORD_PTR>(reader.NativeHandle()); }

// Called by the control for each piece of text. A nonzero return stops the stream and becomes its
// error, so a failed write without a code of its own reports ERROR_WRITE_FAULT; 0 would pass as
// success. The cookie is the writer on WriteEditorTo's stack, which lives on until SendMessage
// returns.
DWORD CALLBACK WritePiece(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
    auto* writer = reinterpret_cast<ReplacingFileWriter*>(cookie);
    bool ok = writer->Write(buffer, static_cast<std::size_t>(size));
    *done = ok ? size : 0;
    return ok ? 0 : (writer->Error() ? writer->Error() : ERROR_WRITE_FAULT);
}

// Streams the editor's text into a new version of path. False with error set when the old
// file had to stay as it was.
bool WriteEditorTo(const Document& doc, const std::string& path, unsigned long& error) {
    HWND e = EditorOf(doc);
    if (!e) {
        error = ERROR_INVALID_HANDLE;
        return false;
    }
    // The new text takes the file's place only at Commit, so each return before it leaves the old
    // file as it was.
    ReplacingFileWriter writer(DiskPath(path));
    if (!writer.IsOpen()) {
        error = writer.Error();
        return false;
    }
    DWORD streamError = 0;
    if (IsHex(doc)) {
        HexStream s{reinterpret_cast<DWORD_PTR>(&writer), 0, WritePiece};
        SendMessageA(e, kHexMsgStreamOut, 1, reinterpret_cast<LPARAM>(&s));
        streamError = s.error;
    } else {
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&writer), 0, WritePiece};
        EditorStreamOut(e, es);
        streamError = es.dwError;
    }
    if (streamError != 0) {
        // The writer's own code comes first, since it names the cause on disk more closely than
        // the stream's.
        error = writer.Error() ? writer.Error() : streamError;
        return false;
    }
    if (!writer.Commit()) {
        error = writer.Error();
        return false;
    }
    return true;
}

bool IsModified(const Document& doc) {
    HWND e = EditorOf(doc);
    // A document without an editor counts as unmodified, so closing it asks nothing and
    // SaveAllDocuments passes it by.
    if (!e) return false;
    return IsHex(doc) ? HexIsModified(e) : EditorIsModified(e);
}

void SetModified(const Document& doc, bool on) {
    HWND e = EditorOf(doc);
    if (!e) return;
    if (IsHex(doc))
        HexSetModified(e, on);
    else
        EditorSetModified(e, on);
}

void Rescan(Document& doc) { Call(Hooks().scanDocument, doc); }

void SaveFailed(const std::string& path, unsigned long error) {
    WarningBox("Could not save file\r\n" + path + "\r\n" + SystemErrorText(error));
}

// The file as it is on disk goes to the next numbered copy before a save replaces it.
void WriteBackup(const std::string& disk, const std::string& name, bool projectDocument) {
    unsigned count = AppSettings().working.backups;
    // A count of 0 turns backups off, and a file saved for the first time has no earlier text to
    // keep.
    if (count == 0 || !FileExists(disk)) return;
    bool project = projectDocument && ProjectIsOpen();
    bool useBak = project && CurrentProject().file.ReadBool("HPR Settings", "useback");
    bool useTemp = project && CurrentProject().file.ReadBool("HPR Settings", "usetemp");
    std::string folder = BackupFolder(project, useBak, useTemp, Process().home);
    // The project's folders are relative to it.
    if (project && (useBak || useTemp)) folder = JoinPath(CurrentProject().folder, folder);
    // The folder ends in a backslash, which the copy's path needs but the directory calls here are
    // given without: "BAK\" becomes "BAK".
    std::string bare = folder.substr(0, folder.size() - 1);
    if (!DirectoryExists(bare)) CreateDirectoryAt(bare);
    int number = gBackups.Next(count, [&] {
        int found = 0;
        std::string tail = "]" + name;
        // Counts names of the form "[n]name". For a.hla the tail "]a.hla" has 6 characters, so
        // "[1]a.hla" with 8 passes, while "[]a.hla" with 7 has nothing between the brackets and
        // fails.
        for (const std::string& f : ListFiles(bare, "*"))
            if (f.size() > tail.size() + 1 && f[0] == '[' && f.compare(f.size() - tail.size(), tail.size(), tail) == 0)
                ++found;
        return found;
    });
    std::string copy = BackupCopyPath(folder, number, name);
    // A failed copy only warns; the save that follows still goes ahead.
    if (!CopyFileTo(disk, copy, true)) Append("Warning: backup copy not written > " + copy + "\r\n");
}

// The path must match exactly, letter case included. A project document that is loaded but has no
// tab is not found.
Document* FindTabbed(const std::string& path) {
    for (int i = TabCount(); i-- > 0;) {
        Document* doc = TabDocument(i);
        if (doc && doc->fullPath == path) return doc;
    }
    return nullptr;
}

Document* OpenWith(const std::string& path, FileType type) {
    // Null is returned here although the document is now in front, so a caller cannot read null as
    // a failure; it means that no new document was made.
    if (Document* shown = FindTabbed(path)) {
        ActivateDocument(*shown);
        return nullptr;
    }
    if (path.size() > kMaxPath) {
        WarningBox("The path is longer than " + std::to_string(kMaxPath) + " characters :\r\n" + path);
        return nullptr;
    }
    // A missing file or a folder ends here without a message.
    if (KindOfPath(DiskPath(path)) != PathKind::File) return nullptr;
    Document* doc = AppendDocument(DisplayNameOf(path), path, type);
    MakeEditor(*doc);
    unsigned long error = 0;
    // The editor must exist before the load, which streams straight into it. When window creation
    // fails, error is still 0 and the system's last error is shown instead.
    if (!doc->editor || !LoadDocumentText(path, *doc, &error)) {
        // An empty editor bound to the file would write over it at the next save.
        RemoveDocument(doc);
        FileOpenFailureBox(path + "\r\n" + SystemErrorText(error ? error : GetLastError()));
        return nullptr;
    }
    Rescan(*doc);
    ShowDocumentTab(*doc);
    Call(gHost.refreshRecentMenu);
    Call(Hooks().rebuildProjectTree);
    return doc;
}

// The editor window stays and only its content is replaced. A load that succeeds also clears the
// modified flag and takes the new file time, so the document counts as unchanged afterwards.
void ReloadFromFile(Document& doc) {
    HWND e = EditorOf(doc);
    if (!e) return;
    if (IsHex(doc))
        HexSelectAll(e);
    else
        EditorSelectAll(e);
    SendMessageA(e, WM_CLEAR, 0, 0);
    LoadDocumentText(doc.fullPath, doc);
    Rescan(doc);
}

// Every member the project layer and the build reach the documents through.
void InstallHooks() {
    ProjectHooks& h = Hooks();
    // Gives a document its window and text but no tab; ShowDocumentTab adds that when it is to be
    // seen.
    h.createEditor = [](Document& doc) {
        MakeEditor(doc);
        if (doc.editor) LoadDocumentText(doc.fullPath, doc);
    };
    h.discardDocument = [](Document& doc) {
        // Listeners are told first, while the document still has its tab and editor. The Document
        // object itself is not freed here.
        Call(Hooks().documentDestroyed, doc);
        FindDocumentClosing(doc);
        int i = TabIndexOf(&doc);
        // Deletes the tab directly instead of through RemoveTab, so no neighbour is selected and
        // shown in between.
        if (i >= 0) SendMessageA(gHost.tabs, TCM_DELETEITEM, i, 0);
        DestroyEditor(doc);
    };
    h.closeAllDocuments = [] { return CloseAllDocuments(false); };
    h.saveAllDocuments = SaveAllDocuments;
    h.reloadDocument = ReloadFromFile;
    h.showDocumentTab = ShowDocumentTab;
    h.updateTitle = UpdateTitle;
    h.repaintEditors = [] {
        for (auto& d : Documents().items)
            if (HWND e = EditorOf(*d)) IsHex(*d) ? HexRepaint(e) : EditorRepaint(e);
    };
    InstalledLaunchHooks().saveModified = SaveAllDocuments;
}

void ClearHooks() {
    // Must mirror InstallHooks: a member set there and not cleared here would still lead into this
    // code after the host is gone. Hooks that are only called here, such as scanDocument, keep
    // their values.
    ProjectHooks& h = Hooks();
    h.createEditor = nullptr;
    h.discardDocument = nullptr;
    h.closeAllDocuments = nullptr;
    h.saveAllDocuments = nullptr;
    h.reloadDocument = nullptr;
    h.showDocumentTab = nullptr;
    h.updateTitle = nullptr;
    h.repaintEditors = nullptr;
    InstalledLaunchHooks().saveModified = nullptr;
}

HexColors HexColoursFrom(const int32_t* c) {
    // A COLORREF holds its colour in the low 24 bits and gives the top byte a meaning of its own,
    // so that byte is cleared: 0x01FFFFFF becomes 0x00FFFFFF.
    auto at = [c](int i) { return static_cast<COLORREF>(c[i] & 0xFFFFFF); };
    // Filled by position, so the order must follow the members of HexColors; the text colour is
    // used twice, in second and fourth place.
    return HexColors{at(kColourBackground), at(kColourText),        at(kColourNumbers),
                     at(kColourText),       at(kColourSelectedBack), at(kColourComments),
                     at(kColourSelectedText), at(kColourHighlight1), at(kColourSelectionBar),
                     at(kColourSelectionBarPen), at(kColourLineNumbers)};
}

} // namespace

// ----- host -------------------------------------------------------------------------------

void AttachDocumentHost(const DocumentHost& host) {
    gHost = host;
    // Detach before attaching the same strip again: a second replacement would store
    // TabStripProcedure as its own predecessor, and it would then call itself without end.
    if (gHost.tabs)
        gTabProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(gHost.tabs, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TabStripProcedure)));
    InstallHooks();
}

void DetachDocumentHost() {
    ClearHooks();
    // At shutdown the strip may already be destroyed, hence the IsWindow test before its procedure
    // is put back.
    if (gHost.tabs && IsWindow(gHost.tabs) && gTabProcedure)
        SetWindowLongPtrA(gHost.tabs, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gTabProcedure));
    gTabProcedure = nullptr;
    gHost = {};
}

HWND EditorOf(const Document& doc) {
    HWND e = static_cast<HWND>(doc.editor);
    // A handle whose window has been destroyed comes back as null, so callers need just one test
    // before they send messages.
    return e && IsWindow(e) ? e : nullptr;
}

int TabCount() { return gHost.tabs ? static_cast<int>(SendMessageA(gHost.tabs, TCM_GETITEMCOUNT, 0, 0)) : 0; }

Document* TabDocument(int index) {
    TCITEMA item{};
    item.mask = TCIF_PARAM;
    // The control refuses an index out of range, -1 included, and the result is then null.
    if (!gHost.tabs || !SendMessageA(gHost.tabs, TCM_GETITEMA, index, reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    return reinterpret_cast<Document*>(item.lParam);
}

// The next backup counts the copies on disk afresh.
void ResetDocumentState() { gBackups.Reset(); }

namespace {
constexpr const char* kLastFilesSection = "Last Files";
constexpr const char* kLastTabKey = "LastTab";
} // namespace

void RememberOpenFiles() {
    IniStore& store = AppSettings().user.Store();
    // The old list goes first; otherwise a shorter new one would leave earlier lines behind it.
    store.DeleteSection(kLastFilesSection);
    int kept = 0, current = -1;
    for (int i = 0; i < TabCount(); ++i) {
        const Document* doc = TabDocument(i);
        if (!doc || IsProjectDocument(*doc) || doc->fullPath == kUntitledName) continue;
        // The index counts the files written, not the tabs. With a project document, a.hla and
        // b.hla open and b.hla current, 1 is stored although its tab is 2; -1 stays when the
        // current document is not listed.
        if (doc == Documents().current) current = kept;
        store.InsertLine(kLastFilesSection, static_cast<uint32_t>(kept++), doc->fullPath);
    }
    store.WriteInt(kSettingsSection, kLastTabKey, current);
}

void ReopenLastFiles() {
    const IniStore& store = AppSettings().user.Store();
    int current = store.ReadInt(kSettingsSection, kLastTabKey);
    Document* selected = nullptr;
    std::string path;
    // Ends at the first line that is not there. A file that is gone still uses up its index, so i
    // keeps matching the stored one.
    for (uint32_t i = 0; store.GetLine(kLastFilesSection, i, path); ++i) {
        if (KindOfPath(DiskPath(path)) != PathKind::File) {
            Append("Not reopened, the file is gone > " + path + "\r\n");
            continue;
        }
        Document* doc = OpenDocument(path);
        if (doc && static_cast<int>(i) == current) selected = doc;
    }
    // Done after the loop, since each document opened becomes the current one in turn.
    if (selected) ActivateDocument(*selected);
}

// ----- opening ------------------------------------------------------------------------------

Document* OpenDocument(const std::string& path) { return OpenWith(path, FreeFileType(path)); }

Document* OpenDocumentAsHex(const std::string& path) { return OpenWith(path, FileType::Binary); }

Document* NewUntitledDocument() {
    Document* doc = AppendDocument(kUntitledName, kUntitledName, FileType::Misc);
    MakeEditor(*doc);
    // No file is loaded, so the set-up and the clearing of the modified flag that LoadDocumentText
    // does for other documents happen here.
    if (HWND e = EditorOf(*doc)) {
        ConfigureEditor(*doc);
        EditorSetModified(e, false);
    }
    ShowDocumentTab(*doc);
    return doc;
}

Document* FindDocumentByPath(const std::string& path) {
    Document* doc = FindTabbed(path);
    if (doc) ActivateDocument(*doc);
    return doc;
}

bool ActivateDocument(Document& doc) {
    int i = TabIndexOf(&doc);
    if (i < 0) return false;
    // Nothing happens when the tab is already selected and current, which spares a focus change
    // and another disk check.
    if (Documents().current != &doc || SendMessageA(gHost.tabs, TCM_GETCURSEL, 0, 0) != i) SelectTab(i);
    return true;
}

void ShowDocumentTab(Document& doc) {
    if (ActivateDocument(doc)) return;
    DocumentList& list = Documents();
    if (list.current && list.current != &doc) ShowEditor(list.current, false);
    AppendTab(doc);
    SendMessageA(gHost.tabs, TCM_SETCURSEL, TabCount() - 1, 0);
    // Set before the calls below, as UpdateTitle reads the current document from the list. This
    // path does not use TabSelectionChanged, so a newly added tab brings no focus change to the
    // main window and no disk check.
    list.current = &doc;
    FindTabChanged();
    CurrentDocumentChanged();
    UpdateTitle();
    ShowEditor(&doc, true);
    Relayout();
    RefreshStates(0);
}

void GoToDocumentLine(Document& doc, int line) {
    HWND e = EditorOf(doc);
    if (!e) return;
    if (IsHex(doc)) {
        LRESULT start = SendMessageA(e, kHexMsgLineIndex, std::max(line, 0), 0);
        if (start < 0) return;
        HexSetSelection(e, static_cast<LONG>(start), static_cast<LONG>(start));
        SendMessageA(e, kHexMsgScrollCaret, 0, 0);
    } else {
        int last = std::max(EditorLineCount(e) - 1, 0);
        int start = EditorLineIndex(e, std::clamp(line, 0, last));
        if (start < 0) return;
        EditorSetSelection(e, start, start);
        EditorScrollCaret(e);
    }
    // Already in the editor's text area: moving it to the editor and back costs two changes.
    HWND focus = GetFocus();
    if (focus != e && !IsChild(e, focus)) SetFocus(e);
}

bool LoadDocumentText(const std::string& path, Document& doc, unsigned long* error) {
    HWND e = EditorOf(doc);
    FileReader reader(DiskPath(path));
    // A missing editor and a file that does not open both end here; the error tells them apart.
    if (!e || !reader.IsOpen()) {
        if (error) *error = e ? reader.Error() : ERROR_INVALID_HANDLE;
        return false;
    }
    DWORD streamError = 0;
    if (IsHex(doc)) {
        // The control reads through reader's handle, so reader must outlive the SendMessage call
        // that runs the stream.
        HexStream s{HandleCookie(reader), 0, HexReadFileCallback};
        SendMessageA(e, kHexMsgStreamIn, 1, reinterpret_cast<LPARAM>(&s));
        streamError = s.error;
        HexSetSelection(e, 0, 0);
    } else {
        EDITSTREAM es{HandleCookie(reader), 0, HexReadFileCallback};
        EditorStreamIn(e, es);
        streamError = es.dwError;
    }
    // On failure the modified flag and the file times keep their old values, though the editor may
    // hold part of the text.
    if (streamError != 0) {
        if (error) *error = streamError;
        return false;
    }
    SetModified(doc, false);
    // writeTime is the version the editor shows, seenWriteTime the latest one the user was asked
    // about; after a load they are the same.
    doc.writeTime = FileWriteTime(DiskPath(path));
    doc.seenWriteTime = doc.writeTime;
    ConfigureEditor(doc);
    return true;
}

// ----- saving -------------------------------------------------------------------------------

bool SaveDocument(Document& doc) {
    if (!EditorOf(doc)) return false;
    if (!IsProjectDocument(doc) && doc.displayName == kUntitledName) {
        std::string temp = GetEnvironmentValue("hlatmp");
        // Without the flag, or without the folder to put temp.hla in, the user names the file.
        if (AppSettings().autoUntitled == 0 || temp.empty()) return SaveDocumentAs(doc);
        std::string path = JoinPath(temp, "temp.hla");
        WriteBackup(path, "temp.hla", false);
        unsigned long error = 0;
        if (!WriteEditorTo(doc, path, error)) {
            SaveFailed(path, error);
            return false;
        }
        // From here on the document is an ordinary free file, so the next save takes the normal
        // path below without asking for a name.
        doc.displayName = "temp.hla";
        doc.fullPath = path;
        doc.fileType = FileType::HlaProgram;
        SetModified(doc, false);
        doc.writeTime = doc.seenWriteTime = FileWriteTime(path);
        SetTabText(doc);
        Rescan(doc);
        UpdateTitle();
        // The keywords are chosen by display name, which has just changed.
        ConfigureEditor(doc);
        EditorRepaint(EditorOf(doc));
        return true;
    }
    // Has to run before the write, which replaces the text that the copy is meant to keep.
    WriteBackup(DocumentDiskPath(doc), doc.displayName, IsProjectDocument(doc));
    unsigned long error = 0;
    if (!WriteEditorTo(doc, doc.fullPath, error)) {
        SaveFailed(doc.fullPath, error);
        return false;
    }
    SetModified(doc, false);
    // Taken after the write; with the old time kept, the program's own save would look like a
    // change made outside.
    doc.writeTime = doc.seenWriteTime = FileWriteTime(DocumentDiskPath(doc));
    Call(Hooks().refreshFileItem, doc);
    Rescan(doc);
    UpdateTitle();
    return true;
}

bool SaveDocumentAs(Document& doc) {
    if (!EditorOf(doc)) return false;
    std::optional<std::string> chosen = AskSaveFileName(
        kFilterFiles, "Save File   : Default extension '.hla'   : End with '.' for no extension", "");
    if (!chosen) return false;
    std::string path = SaveAsFileName(*chosen);
    unsigned long error = 0;
    if (!WriteEditorTo(doc, path, error)) {
        SaveFailed(path, error);
        return false;
    }
    if (IsProjectDocument(doc)) {
        // The project keeps its file; the copy is a document of its own.
        if (Document* open = FindTabbed(path)) {
            // That tab still shows the text from before the file was written, so it is read again.
            ReloadFromFile(*open);
            ActivateDocument(*open);
        } else {
            OpenDocument(path);
        }
    } else {
        // Path, name and type change before the calls below, because tab text, keywords, scan and
        // title are drawn from them.
        doc.fullPath = path;
        doc.displayName = DisplayNameOf(path);
        doc.fileType = FreeFileType(path);
        SetModified(doc, false);
        doc.writeTime = doc.seenWriteTime = FileWriteTime(path);
        SetTabText(doc);
        ConfigureEditor(doc);
        Rescan(doc);
        // Another free document of that path now shows an older text: its time stays, so the
        // title marks it as changed on disk.
        ActivateDocument(doc);
        UpdateTitle();
    }
    ResetFindState();
    return true;
}

void SaveAllDocuments() {
    Call(Hooks().saveNotes);
    // Goes through the document list rather than the tabs, so a listed document without a tab is
    // saved too. One failed save shows its message and the rest still follow.
    for (auto& d : Documents().items)
        if (IsModified(*d)) SaveDocument(*d);
}

SaveAnswer QuerySaveDocument(Document& doc) {
    if (!IsModified(doc)) return SaveAnswer::Unchanged;
    int answer = ShowMessageBox("Want to Save Changes to " + doc.displayName + "?", "TESK",
                                kBoxYesNoCancel | kBoxIconQuestion, gHost.main);
    // A save that fails, or a Save As dialog that is dismissed, counts as Cancelled, so the caller
    // keeps the document open and its text is not lost.
    if (answer == kAnswerYes) return SaveDocument(doc) ? SaveAnswer::Saved : SaveAnswer::Cancelled;
    if (answer == kAnswerNo) return SaveAnswer::Declined;
    return SaveAnswer::Cancelled;
}

// ----- closing ------------------------------------------------------------------------------

namespace {
// After the question: the tab goes; a free document goes with its editor, a project document
// is only hidden (its declined changes undone when asked).
void CloseAfterQuestion(Document& doc, SaveAnswer answer, bool reloadDeclined) {
    FindDocumentClosing(doc);
    bool project = IsProjectDocument(doc);
    RemoveTab(doc);
    if (project) {
        // Without the reload, the hidden editor would still hold the declined edits when the
        // document is shown again.
        if (answer == SaveAnswer::Declined && reloadDeclined) ReloadFromFile(doc);
    } else {
        // Only now, after RemoveTab: no tab points at the document any longer and it is no longer
        // the current one.
        RemoveDocument(&doc);
    }
}
} // namespace

CloseResult CloseAllDocuments(bool reloadDeclined) {
    // Runs from the last tab to the first, so deleting tab i does not move those still to come. No
    // neighbour is selected on the way; title, layout and command states are refreshed once at the
    // end.
    for (int i = TabCount(); i-- > 0;) {
        Document* doc = TabDocument(i);
        if (!doc) continue;
        SaveAnswer answer = QuerySaveDocument(*doc);
        // Stops at the first cancelled question; tabs handled before it stay closed.
        if (answer == SaveAnswer::Cancelled) return CloseResult::Cancelled;
        FindDocumentClosing(*doc);
        bool project = IsProjectDocument(*doc);
        SendMessageA(gHost.tabs, TCM_DELETEITEM, i, 0);
        ShowEditor(doc, false);
        // Cleared before the document may be freed, so that the list does not keep a pointer to
        // it.
        if (Documents().current == doc) Documents().current = nullptr;
        if (project) {
            if (answer == SaveAnswer::Declined && reloadDeclined) ReloadFromFile(*doc);
        } else {
            RemoveDocument(doc);
        }
    }
    Documents().current = nullptr;
    CurrentDocumentChanged();
    UpdateTitle();
    Relayout();
    RefreshStates(0);
    return CloseResult::Closed;
}

void CloseCurrentDocument() {
    Document* doc = Documents().current;
    if (!doc) return;
    SaveAnswer answer = QuerySaveDocument(*doc);
    if (answer == SaveAnswer::Cancelled) return;
    CloseAfterQuestion(*doc, answer, true);
    Call(Hooks().refreshProperties);
    RefreshStates(0);
}

void DocumentTabSelectionChanged() { TabSelectionChanged(); }

void SelectNextTab() {
    int n = TabCount();
    if (n == 0) return;
    int i = static_cast<int>(SendMessageA(gHost.tabs, TCM_GETCURSEL, 0, 0));
    // Wraps round: of three tabs, index 2 is followed by 0. With none selected, -1 also leads to
    // 0.
    SelectTab(i + 1 >= n ? 0 : i + 1);
}

bool InsertFileAtCursor(const std::string& path) {
    Document* doc = Documents().current;
    HWND e = doc ? EditorOf(*doc) : nullptr;
    if (!e) return false;
    FileReader reader(DiskPath(path));
    if (!reader.IsOpen()) {
        FileOpenFailureBox(path + "\r\n" + SystemErrorText(reader.Error()));
        return false;
    }
    DWORD streamError = 0;
    // A stream into the selection: a replacement message would stop at the first NUL byte.
    if (IsHex(*doc)) {
        HexStream s{HandleCookie(reader), 0, HexReadFileCallback};
        // SFF_SELECTION replaces just the selection, or inserts at the caret when it is empty. The
        // modified flag and file times are left alone, as this is an edit and not a load.
        SendMessageA(e, kHexMsgStreamIn, 1 | SFF_SELECTION, reinterpret_cast<LPARAM>(&s));
        streamError = s.error;
    } else {
        EDITSTREAM es{HandleCookie(reader), 0, HexReadFileCallback};
        SendMessageA(e, EM_STREAMIN, SF_TEXT | SFF_SELECTION, reinterpret_cast<LPARAM>(&es));
        streamError = es.dwError;
    }
    if (streamError != 0) {
        FileOpenFailureBox(path + "\r\n" + SystemErrorText(streamError));
        return false;
    }
    RefreshStates(0);
    return true;
}

// ----- title and set-up ---------------------------------------------------------------------

void UpdateTitle() {
    if (!gHost.main) return;
    const Document* doc = Documents().current;
    TitleParts parts;
    if (doc) {
        parts.document = true;
        // The project's name is read only while a project is open; otherwise the document gets the
        // title of a free file.
        parts.projectDocument = IsProjectDocument(*doc) && ProjectIsOpen();
        if (parts.projectDocument) {
            parts.projectFile = CurrentProject().fileName;
            parts.jobName = doc->job->name;
        }
        parts.fullPath = doc->fullPath;
        parts.changedOnDisk = DocumentChangedOnDisk(*doc);
        if (parts.changedOnDisk) {
            // Each title update looks at the disk, so the warning appears again with every update
            // while the file differs.
            Append("\r\n\r\nWarning: File has been modified externally\r\n");
            Call(Hooks().refreshFileItem, *const_cast<Document*>(doc));
        }
    }
    SetWindowTextA(gHost.main, TitleText(parts).c_str());
}

void ConfigureEditor(Document& doc) {
    HWND e = EditorOf(doc);
    if (!e) return;
    const Settings& s = AppSettings();
    // A hex editor takes fonts and colours only; the editing set-up and keywords below are for
    // code editors.
    if (IsHex(doc)) {
        HexSetFonts(e, gHost.codeFont, gHost.lineNumberFont);
        HexSetColors(e, HexColoursFrom(s.colors));
        return;
    }
    ConfigureEditing(doc, e, EditorFonts{gHost.codeFont, gHost.italicFont, gHost.lineNumberFont}, gHost.main);
    // Resource scripts too: their parse mode paints the groups marked "RC file".
    if (TakesKeywordGroups(doc.displayName) || IsResourceScriptName(doc.displayName))
        LoadKeywordsIntoEditor(e);
    else
        EditorClearKeywords(e);
}

void SetDocumentFonts(HFONT code, HFONT italic, HFONT lineNumbers) {
    // Only stores the handles: open editors keep their fonts until ConfigureEditor runs for them.
    // The fonts must stay valid as long as they are held here.
    gHost.codeFont = code;
    gHost.italicFont = italic;
    gHost.lineNumberFont = lineNumbers;
}

void ConfigureAllEditors() {
    for (auto& d : Documents().items) ConfigureEditor(*d);
}

void CheckCurrentDocumentOnDisk() {
    Document* doc = Documents().current;
    if (!doc || !EditorOf(*doc) || !DocumentChangedOnDisk(*doc)) return;
    uint64_t now = FileWriteTime(DocumentDiskPath(*doc));
    // Once per change: the same new time is not asked about again.
    if (now == 0 || now == doc->seenWriteTime) return;
    // Noted before the question, so a No is remembered and a call during the box finds nothing
    // new. writeTime stays as it was, and the title goes on marking the file as changed.
    doc->seenWriteTime = now;
    std::string text = doc->fullPath + "\r\nhas been changed by another program.";
    if (IsModified(*doc)) text += "\r\nYour changes in TESK are not saved yet; Undo brings them back after a reload.";
    text += "\r\n\r\nReload it?";
    if (ShowMessageBox(text, "TESK", kBoxYesNo | kBoxIconQuestion, gHost.main) != kAnswerYes) return;
    HWND e = EditorOf(*doc);
    if (IsHex(*doc)) {
        ReloadFromFile(*doc);
    } else {
        FileReader reader(DocumentDiskPath(*doc));
        if (!reader.IsOpen()) return;
        // The caret's line is read before everything is selected, since the selection is what
        // tells it.
        int line = EditorLineFromChar(e, EditorGetSelection(e).cpMax);
        EditorSelectAll(e);
        EDITSTREAM es{HandleCookie(reader), 0, HexReadFileCallback};
        // The text comes in as a replacement of the selection, so that Undo can bring the old text
        // back as the question says.
        SendMessageA(e, EM_STREAMIN, SF_TEXT | SFF_SELECTION, reinterpret_cast<LPARAM>(&es));
        if (es.dwError != 0) return;
        EditorSetModified(e, false);
        int last = std::max(EditorLineCount(e) - 1, 0);
        int start = EditorLineIndex(e, std::min(line, last));
        EditorSetSelection(e, start, start);
        EditorScrollCaret(e);
        // This time was read before the file was opened, so a write made since then still shows up
        // as a new change.
        doc->writeTime = now;
        Rescan(*doc);
    }
    UpdateTitle();
}

} // namespace tesk
