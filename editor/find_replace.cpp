/*
 * Searches the open documents by asking each one's control for the next match, starting at the
 * current selection and moving on through NextInWalk when a document has no more. A match is noted
 * in the shared FindState and selected, and Replace acts only while that note and the selection
 * still agree. Replace All and Find All do not use the walk: they loop over the document list and
 * search each document from position 0. The hooks at the end keep the state from pointing at a
 * document that is closing or from carrying on after the user changes tabs.
 */
#include "editor/find_replace.h"

#include <windows.h>

#include <algorithm>

#include "editor/documents.h"
#include "editor/find_dialog.h"
#include "platform/append.h"
#include "platform/editor_control.h"
#include "platform/hex_control.h"
#include "project/project.h"
#include "store/settings.h"

namespace tesk {

namespace {
// Set while the search selects a document's tab: that is no tab change of the user's.
bool gShowingMatch = false;

// Decides which control a document has. The two take different messages, and positions in the hex
// one count bytes.
bool IsHexDocument(const Document& doc) { return doc.fileType == FileType::Binary; }

// The ends are put in order, since callers take cpMin as the lower one: a range of 9 to 4 comes
// back as 4 to 9.
CHARRANGE SelectionOf(const Document& doc, HWND e) {
    if (IsHexDocument(doc)) {
        HexRange r = HexGetSelection(e);
        return CHARRANGE{std::min(r.start, r.end), std::max(r.start, r.end)};
    }
    CHARRANGE r = EditorGetSelection(e);
    return CHARRANGE{std::min(r.cpMin, r.cpMax), std::max(r.cpMin, r.cpMax)};
}

void SetSelection(const Document& doc, HWND e, LONG start, LONG end) {
    if (IsHexDocument(doc))
        HexSetSelection(e, start, end);
    else
        EditorSetSelection(e, start, end);
}

// Down: a match in [from, to) (to -1: the end); up: the last one in [to, from).
bool SearchIn(const Document& doc, HWND e, LONG from, LONG to, bool down, CHARRANGE& found) {
    const std::string& text = TheFindTexts().find;
    // The direction comes from the argument and not from the stored bit, so FindPrevious works
    // whatever the dialog shows: stored flags 0x7 searched upwards go out as 0x6.
    WPARAM flags = (FindFlagsInForce() & (kFindFlagWholeWord | kFindFlagMatchCase)) | (down ? kFindFlagDown : 0);
    if (IsHexDocument(doc)) {
        // The control writes the match into the last member; a negative reply means there is none,
        // and found is then left alone.
        HexFind f{{from, to}, text.c_str(), {-1, -1}};
        if (SendMessageA(e, kHexMsgFind, flags, reinterpret_cast<LPARAM>(&f)) < 0) return false;
        found = CHARRANGE{f.found.start, f.found.end};
        return true;
    }
    return EditorFind(e, text.c_str(), from, to, flags, &found) >= 0;
}

// Both controls answer the length of their text (bytes for the hex one).
LONG TextEnd(HWND e) { return LONG(SendMessageA(e, WM_GETTEXTLENGTH, 0, 0)); }

void ShowMatch(Document& doc, HWND e, const CHARRANGE& r) {
    FindState& st = TheFindState();
    st.found = true;
    st.matchDocument = &doc;
    st.matchStart = r.cpMin;
    st.matchEnd = r.cpMax;
    // Selecting the tab can call FindTabChanged, which would wipe the match noted just above, and
    // Replace would then refuse it.
    gShowingMatch = true;
    ShowDocumentTab(doc);
    gShowingMatch = false;
    SetSelection(doc, e, r.cpMin, r.cpMax);
    if (IsHexDocument(doc)) {
        SendMessageA(e, kHexMsgScrollCaret, 0, 0);
    } else {
        EditorShowCaretLine(e);
        EditorScrollCaret(e);
    }
}

// An open dialog gets the focus back so that the user can press its buttons again; without one it
// goes to the editor's parent window.
void ReturnFocus(HWND editor) {
    if (HWND dlg = FindDialogWindow()) {
        SetFocus(dlg);
        return;
    }
    HWND main = editor ? GetParent(editor) : nullptr;
    if (main) SetFocus(main);
}

bool Search(bool down) {
    FindState& st = TheFindState();
    // No start document means a first search or one whose start was closed. The reset writes to
    // the same object that st refers to.
    if (!st.start) ResetFindState();
    if (TheFindTexts().find.empty()) return false;
    Document* doc = Documents().current;
    HWND e = doc ? EditorOf(*doc) : nullptr;
    if (!doc || !e) return false;
    CHARRANGE sel = SelectionOf(*doc, e);
    // From the selection's end going down and its start going up: a match may touch it.
    LONG from = down ? sel.cpMax : sel.cpMin;
    LONG to = down ? -1 : 0;
    const uint32_t scope = FindScopeInForce();
    HWND last = e;
    // Each round searches one document. With nothing found it asks for the next one, and the loop
    // ends on a match or when the walk gives none.
    while (true) {
        CHARRANGE found{};
        if (e && SearchIn(*doc, e, from, to, down, found)) {
            ShowMatch(*doc, e, found);
            ReturnFocus(e);
            return true;
        }
        st.found = false;
        // The active file scope never walks, so its search ends at the end of the text and does
        // not wrap to the top.
        Document* next = scope == kScopeActiveFile ? nullptr : NextInWalk(st, Documents(), doc, down, scope);
        if (!next) break;
        doc = next;
        e = EditorOf(*doc);
        // A document without an editor is passed over: doc has already moved on, so the next round
        // walks from there. The step count in the state keeps this finite.
        if (!e) continue;
        last = e;
        LONG end = TextEnd(e);
        // The whole document is searched from here on, from 0 going down or from the end (-1)
        // going up. This holds for the start document's second visit too, which is how matches
        // before the first caret are reached.
        SetSelection(*doc, e, down ? 0 : end, down ? 0 : end);
        from = down ? 0 : -1;
        to = down ? -1 : 0;
    }
    Append("Search complete\r\n");
    // Makes the document now current the start, so pressing Find again begins a fresh round.
    ResetFindState();
    ReturnFocus(last);
    return false;
}
} // namespace

uint32_t FindFlagsInForce() { return AppSettings().working.findFlags; }

void SetFindFlags(uint32_t flags) {
    Settings& s = AppSettings();
    s.working.findFlags = flags;
    // With a project open the record keeps its old value, and only the working copy changes.
    if (!ProjectIsOpen()) s.record.findFlags = flags;
}

uint32_t FindScopeInForce() { return NormalScope(AppSettings().working.findScope); }

void SetFindScope(uint32_t scope) {
    Settings& s = AppSettings();
    s.working.findScope = scope;
    if (!ProjectIsOpen()) s.record.findScope = scope;
}

void ResetFindState() { ResetFindStateTo(TheFindState(), Documents().current); }

void TakeSelectionAsFindText() {
    Document* doc = Documents().current;
    HWND e = doc ? EditorOf(*doc) : nullptr;
    if (!e) return;
    CHARRANGE r = SelectionOf(*doc, e);
    // The length first: a selection of megabytes is never copied out.
    if (r.cpMax - r.cpMin <= 0 || std::size_t(r.cpMax - r.cpMin) > kMaxFindText) return;
    std::string text;
    if (IsHexDocument(*doc)) {
        text.assign(std::size_t(r.cpMax - r.cpMin) + 1, '\0');
        LRESULT n = SendMessageA(e, kHexMsgGetSelText, 0, reinterpret_cast<LPARAM>(text.data()));
        // A negative reply becomes an empty text, which is refused below, so the old find text
        // stays.
        text.resize(std::size_t(std::max<LRESULT>(n, 0)));
    } else {
        text = EditorSelectedText(e);
    }
    // A NUL inside would cut the text the controls are given.
    text.resize(std::min(text.size(), text.find('\0')));
    if (TakesAsFindText(text)) TheFindTexts().find = text;
}

bool FindNext() { return Search(true); }
bool FindPrevious() { return Search(false); }

// When the check fails nothing is replaced and only the search runs, so a first press finds and
// the next one replaces.
void ReplaceAndFindOn(bool down) {
    FindState& st = TheFindState();
    Document* doc = Documents().current;
    HWND e = doc ? EditorOf(*doc) : nullptr;
    if (e && !IsHexDocument(*doc) && st.found && st.matchDocument == doc) {
        CHARRANGE sel = SelectionOf(*doc, e);
        // Only the match itself: a selection made since then is the user's, not ours.
        if (sel.cpMin == st.matchStart && sel.cpMax == st.matchEnd &&
            SameAsFindText(EditorSelectedText(e), TheFindTexts().find, FindFlagsInForce())) {
            const std::string& with = TheFindTexts().replace;
            EditorReplaceSelection(e, with.c_str(), true);
            // A match at 10 to 13 replaced by five characters leaves the caret at 15 going down,
            // past the new text, or at 10 going up. The search below starts from this caret, so it
            // does not find the inserted text itself.
            LONG caret = down ? sel.cpMin + LONG(with.size()) : sel.cpMin;
            EditorSetSelection(e, caret, caret);
            st.found = false;
            st.matchDocument = nullptr;
        }
    }
    if (down)
        FindNext();
    else
        FindPrevious();
}

int ReplaceAll() {
    // Needed for startJob, which the active job scope compares with below.
    ResetFindState();
    const FindState& st = TheFindState();
    const std::string find = TheFindTexts().find, with = TheFindTexts().replace;
    const uint32_t scope = FindScopeInForce();
    const WPARAM flags = (FindFlagsInForce() & (kFindFlagWholeWord | kFindFlagMatchCase)) | kFindFlagDown;
    int count = 0;
    if (!find.empty()) {
        for (auto& item : Documents().items) {
            Document& doc = *item;
            // For the active file scope ReplaceAllVisits is not asked, so the type check that
            // follows is what keeps linked and hex documents out there.
            if (scope == kScopeActiveFile ? &doc != Documents().current
                                          : !ReplaceAllVisits(doc, scope, st.startJob))
                continue;
            if (doc.fileType == FileType::ExtLinked || IsHexDocument(doc)) continue;
            HWND e = EditorOf(doc);
            if (!e) continue;
            // Has to be paired with the call after the loop, or the editor would stay unpainted.
            EditorSetRedraw(e, false);
            EditorSetSelection(e, 0, 0);
            LONG from = 0;
            CHARRANGE r{};
            while (EditorFind(e, find.c_str(), from, -1, flags, &r) >= 0) {
                EditorSetSelection(e, r.cpMin, r.cpMax);
                EditorReplaceSelection(e, with.c_str(), true);
                ++count;
                // After the inserted text: a replace text holding the find text is no new match.
                from = r.cpMin + LONG(with.size());
            }
            EditorSetRedraw(e, true);
            EditorRepaint(e);
        }
    }
    Append("\r\nReplaced :" + std::to_string(count) + "\r\n");
    return count;
}

int FindAll() {
    ResetFindState();
    const FindState& st = TheFindState();
    const std::string find = TheFindTexts().find;
    const uint32_t scope = FindScopeInForce();
    const WPARAM flags = (FindFlagsInForce() & (kFindFlagWholeWord | kFindFlagMatchCase)) | kFindFlagDown;
    int count = 0;
    if (!find.empty()) {
        for (auto& item : Documents().items) {
            Document& doc = *item;
            if (scope == kScopeActiveFile ? &doc != Documents().current
                                          : !ReplaceAllVisits(doc, scope, st.startJob))
                continue;
            if (doc.fileType == FileType::ExtLinked || IsHexDocument(doc)) continue;
            HWND e = EditorOf(doc);
            if (!e) continue;
            std::string lines;
            LONG from = 0;
            CHARRANGE r{};
            while (EditorFind(e, find.c_str(), from, -1, flags, &r) >= 0) {
                int line = EditorLineFromChar(e, r.cpMin);
                // A match at 57 in a line that starts at 50 has column 7. Line and column are
                // counted from 0 here and printed from 1.
                int column = r.cpMin - EditorLineIndex(e, line);
                std::string text = EditorGetLine(e, line, 4096);
                while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
                lines += "Found in file \"" + doc.fullPath + "\" at line " + std::to_string(line + 1) + " [" +
                         std::to_string(column + 1) + "]: " + text + "\r\n";
                ++count;
                // Goes on at least one character, so that even an empty match could not hold the
                // loop in place.
                from = std::max(r.cpMax, r.cpMin + 1);
            }
            // One write per document, and none for a document without matches.
            if (!lines.empty()) Append(lines);
        }
    }
    Append("Found :" + std::to_string(count) + "\r\n");
    return count;
}

void FindTabChanged() {
    if (!gShowingMatch) ResetFindState();
}

// Must be called while the document is still in memory. A match in another document is kept and
// can still be replaced.
void FindDocumentClosing(const Document& doc) {
    FindState& st = TheFindState();
    // The next search starts anew from whatever is current then.
    if (st.start == &doc) st.start = nullptr;
    if (st.matchDocument == &doc) {
        st.matchDocument = nullptr;
        st.found = false;
    }
}

} // namespace tesk
