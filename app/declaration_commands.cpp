/*
 * Takes the user from a word in a code editor to its declaration and back again. A lookup gathers
 * the declaration tables of the loaded documents and finds a record; the document owning that
 * record is then shown at its line. Before a jump, the current document and selection go into a
 * return slot in gState, which a later return uses up. InstallDeclarationCommands connects this to
 * the panel, project, completion and editor hooks. Slots hold plain pointers to documents, so they
 * depend on the hook that reports a destroyed document.
 */
#include "app/declaration_commands.h"

#include <array>
#include <unordered_map>
#include <vector>

#include "app/main_window.h"
#include "app/message_loop.h"
#include "editor/autocompletion.h"
#include "editor/documents.h"
#include "editor/editing.h"
#include "navigation/declaration_lookup.h"
#include "navigation/properties_panel.h"
#include "platform/editor_control.h"
#include "platform/message_box.h"
#include "project/document.h"
#include "project/project_hooks.h"
#include "resources/resource_ids.h"
#include "store/process_state.h"

namespace tesk {

namespace {

// Indexed by slot: the command at index 0 carries the check mark of slot 0, so the order must
// match CommandPosition1 to CommandPosition4.
constexpr unsigned kPositionCommands[4] = {IDM_EDIT_DECLARE_1, IDM_EDIT_DECLARE_2, IDM_EDIT_DECLARE_3,
                                           IDM_EDIT_DECLARE_4};

// A place to return to. The document is not owned; ForgetDocument empties the slot when it is
// destroyed.
struct Slot {
    bool set = false;
    Document* document = nullptr;
    CHARRANGE selection{0, 0};
};

// Only the first four slots have a jumped flag, which goes together with the check mark of their
// menu command.
struct State {
    std::array<Slot, kReturnSlotCount> slots{};
    std::array<bool, 4> jumped{};
    HWND statusOf = nullptr; // the window whose part 4 shows statusText
    std::string statusText;
};
State gState;

// Binary documents give nullptr, which keeps the declaration commands out of hex editors.
HWND CodeEditorOf(const Document* doc) {
    if (!doc || doc->fileType == FileType::Binary) return nullptr;
    return EditorOf(*doc);
}

// The entries point into the documents' own tables, so the list is built afresh for each lookup
// and must not outlive a change to the documents. With three documents of which only the second
// has a tab, at index 0, the tab numbers are -1, 0, -1.
std::vector<DeclarationSource> Sources() {
    std::unordered_map<const Document*, int> tabs;
    for (int i = 0, n = TabCount(); i < n; ++i)
        if (const Document* d = TabDocument(i)) tabs.emplace(d, i);
    std::vector<DeclarationSource> out;
    out.reserve(Documents().items.size());
    for (const auto& d : Documents().items) {
        auto t = tabs.find(d.get());
        out.push_back({&d->declarations, d->job, static_cast<int>(d->fileType), t == tabs.end() ? -1 : t->second});
    }
    return out;
}

const DocumentDeclarations* CurrentTables() {
    const Document* doc = Documents().current;
    return doc ? &doc->declarations : nullptr;
}

// A record names its document by the address of its tables, so ownership is a comparison of
// addresses, not of names or contents.
Document* OwnerOf(const DeclarationRecord& record) {
    for (auto& d : Documents().items)
        if (&d->declarations == record.document) return d.get();
    return nullptr;
}

void CheckPosition(int slot, bool on) {
    HWND main = MainWindow();
    if (slot < 0 || slot >= 4 || !main) return;
    CheckMenuItem(GetMenu(main), kPositionCommands[slot], MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void BringCaretIntoView(HWND e) {
    if (!e) return;
    EditorShowCaretLine(e);
    EditorScrollCaret(e);
}

// A destroyed document leaves no slot pointing at it.
void ForgetDocument(Document& doc) {
    for (int i = 0; i < kReturnSlotCount; ++i) {
        Slot& s = gState.slots[static_cast<size_t>(i)];
        if (s.document != &doc) continue;
        s = Slot{};
        // Without clearing the flag, the next use of this position would try to return to the
        // emptied slot instead of jumping.
        if (i < 4 && gState.jumped[static_cast<size_t>(i)]) {
            gState.jumped[static_cast<size_t>(i)] = false;
            CheckPosition(i, false);
        }
    }
}

void SaveModifiedDocuments() {
    if (const auto& save = InstalledProjectHooks().saveAllDocuments) save();
}

} // namespace

// The record belongs to a document's tables, so use it before the next scan refills them.
const DeclarationRecord* LookupDeclaration(const std::string& word) {
    if (word.empty() || !Documents().current) return nullptr;
    std::vector<DeclarationSource> sources = Sources();
    return LookupDeclaration(word, sources, CurrentTables());
}

bool GoToDeclaration(const DeclarationRecord& record) {
    Document* doc = OwnerOf(record);
    if (!doc) {
        // Saving comes first because the message tells the user that it has been done.
        SaveModifiedDocuments();
        FatalBox("Missing node in property table, files have been saved!");
        return false;
    }
    ShowDocumentTab(*doc);
    // The line may lie past the end of an edited text (scans read the file): the last line.
    GoToDocumentLine(*doc, static_cast<int>(record.line));
    // The caret is in view already: the line is centred and unfolded.
    if (HWND e = CodeEditorOf(doc)) EditorShowCaretLine(e);
    return true;
}

bool JumpToDeclaration(const std::string& word, int slot) {
    if (slot < 0 || slot >= kReturnSlotCount) return false;
    Document* doc = Documents().current;
    HWND e = CodeEditorOf(doc);
    if (!e) return false;
    // The lookup precedes any change to the slot, so a word without a declaration leaves an
    // earlier return position intact.
    const DeclarationRecord* record = LookupDeclaration(word);
    if (!record) return false;
    Slot& s = gState.slots[static_cast<size_t>(slot)];
    // Stored before the jump, which may change both the current document and its selection.
    s.document = doc;
    s.selection = EditorGetSelection(e);
    s.set = true;
    return GoToDeclaration(*record);
}

// An empty slot is no error: the caret of the current editor is just brought into view. The saved
// character positions are restored as they were, without allowing for edits made in between.
void ReturnFromDeclaration(int slot) {
    if (slot < 0 || slot >= kReturnSlotCount) return;
    Slot& s = gState.slots[static_cast<size_t>(slot)];
    if (s.set && s.document) {
        ShowDocumentTab(*s.document);
        if (HWND e = CodeEditorOf(Documents().current)) {
            EditorSetSelection(e, s.selection.cpMin, s.selection.cpMax);
            if (GetFocus() != e && !IsChild(e, GetFocus())) SetFocus(e);
        }
        // A slot serves one return only; a second call finds it empty.
        s = Slot{};
    }
    BringCaretIntoView(CodeEditorOf(Documents().current));
}

void ShowDeclarationInStatus(const std::string& word) {
    HWND main = MainWindow();
    if (!main) return;
    std::string text = DeclarationStatusText(LookupDeclaration(word));
    // Every mouse move asks: the bar is only told about a change.
    if (main == gState.statusOf && text == gState.statusText) return;
    // The text is kept in gState before its address is sent, so the pointer does not refer to a
    // local string. Remembering the window too makes a new main window receive the text even if it
    // is unchanged.
    gState.statusOf = main;
    gState.statusText = text;
    SendMessageA(main, WM_TESK_STATUS_TEXT, kStatusDeclaration, reinterpret_cast<LPARAM>(gState.statusText.c_str()));
}

// Works as a toggle: with slot 0, the first use jumps and sets the check mark, the second returns
// and removes it. A failed jump leaves the flag off, so the next use tries again.
void UseDeclarationPosition(int slot) {
    if (slot < 0 || slot >= 4) return;
    bool& jumped = gState.jumped[static_cast<size_t>(slot)];
    if (!jumped) {
        HWND e = CodeEditorOf(Documents().current);
        if (!e) return;
        if (JumpToDeclaration(EditorWordAtCaret(e), slot)) {
            jumped = true;
            CheckPosition(slot, true);
        }
        return;
    }
    ReturnFromDeclaration(slot);
    jumped = false;
    CheckPosition(slot, false);
}

void CommandPosition1(HWND) { UseDeclarationPosition(0); }
void CommandPosition2(HWND) { UseDeclarationPosition(1); }
void CommandPosition3(HWND) { UseDeclarationPosition(2); }
void CommandPosition4(HWND) { UseDeclarationPosition(3); }

void CommandCompletion(HWND) {
    if (HWND e = CodeEditorOf(Documents().current)) ShowCompletion(e);
}

// No return slot is filled here, so this jump cannot be undone with a position command.
void CommandGotoProgramBegin(HWND) {
    if (!Documents().current) return;
    std::vector<DeclarationSource> sources = Sources();
    if (const DeclarationRecord* r = FindProgramBegin(sources, CurrentTables())) GoToDeclaration(*r);
}

// Gives a copy, and a default state for a slot out of range. Slots from 4 up report jumped as
// false.
ReturnSlotState ReturnSlot(int slot) {
    if (slot < 0 || slot >= kReturnSlotCount) return {};
    const Slot& s = gState.slots[static_cast<size_t>(slot)];
    ReturnSlotState out;
    out.set = s.set;
    out.document = s.document;
    out.selection = s.selection;
    out.jumped = slot < 4 && gState.jumped[static_cast<size_t>(slot)];
    return out;
}

void ResetDeclarationCommands() { gState = State{}; }

void InstallDeclarationCommands() {
    PropertiesPanelHooks& panel = InstalledPropertiesPanelHooks();
    panel.documents = Sources;
    panel.current = CurrentTables;
    panel.saveModified = SaveModifiedDocuments;
    panel.goToDeclaration = [](const DeclarationRecord& r) { GoToDeclaration(r); };

    // Every scan refills tables in place: the records the list holds are gone.
    SetPropertiesRefreshHook(PropertiesRecordsChanged);
    ProjectHooks& ph = InstalledProjectHooks();
    ph.refreshProperties = PropertiesRecordsChanged;
    ph.currentDocumentChanged = PropertiesCurrentDocumentChanged;
    ph.documentDestroyed = [](Document& doc) {
        ForgetDocument(doc);
        PropertiesRecordsGoing();
    };

    // The completion popup's list box wants every key: it is offered messages first.
    CompletionHooks& completion = InstalledCompletionHooks();
    completion.codeFont = [] { return MainWindowFonts().code; };
    completion.popupMade = [](HWND popup) { RegisterModeless(ModelessSlot::Completion, popup); };
    InstalledMainWindowHooks().closeCompletion = CancelCompletion;
    InitialiseCompletion(Process().home);

    // Caret and mouse share one function and so one remembered status text. The jumpTo and
    // jumpBack hooks bypass UseDeclarationPosition and leave the jumped flags and check marks
    // alone.
    DeclarationLookups& look = InstalledDeclarationLookups();
    look.showAtCaret = ShowDeclarationInStatus;
    look.showAtMouse = ShowDeclarationInStatus;
    look.jumpTo = [](const std::string& word) { return JumpToDeclaration(word, kMiddleButtonSlot); };
    look.jumpBack = [] { ReturnFromDeclaration(kMiddleButtonSlot); };
}

} // namespace tesk
