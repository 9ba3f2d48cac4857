#include "editor/editing.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "editor/editor_hook.h"
#include "platform/file_system.h"
#include "platform/hex_control.h"
#include "resources/resource_ids.h"
#include "store/settings.h"

namespace tesk {

namespace {

// Fold blocks of HLA sources and headers, in the order the editor tries them.
constexpr EditorBlockDefinition kBlocks[] = {
    {"method", "end", nullptr, nullptr, 2},
    {"procedure", "end", nullptr, nullptr, 3},
    {"if", "endif", "elseif", "else", 0},
    {"while", "endwhile", nullptr, nullptr, 0},
    {"record", "endrecord", nullptr, nullptr, 0},
    {"#macro", "#endmacro", nullptr, nullptr, 2},
    {"begin", "end", nullptr, nullptr, 1},
    {"forever", "endfor", nullptr, nullptr, 0},
    {"storage", nullptr, nullptr, nullptr, 18},
    {"static", nullptr, nullptr, nullptr, 18},
    {"const", nullptr, nullptr, nullptr, 18},
    {"readonly", nullptr, nullptr, nullptr, 18},
    {"var", nullptr, nullptr, nullptr, 16},
    {"type", nullptr, nullptr, nullptr, 18},
    {"val", nullptr, nullptr, nullptr, 16},
};
constexpr DWORD kAskBeforeMarking = 1, kDividerMark = 2, kSegmentMark = 16;

// A paste of many lines leaves its lines to the editor, which works their markers out as they
// are shown; the notification handles this many around the caret.
constexpr int32_t kMostLinesPerNotification = 2000;

struct EditorState {
    int32_t lastProcessedLine = 0;
    int32_t caretLine = -1; // of the last notification
    bool foldBlocks = false; // given the HLA block definitions
};

struct EditingGlobals {
    std::unordered_map<HWND, EditorState> editors;
    LONG mark = 0; // one text mark for all documents
};
EditingGlobals gEditing;
DeclarationLookups gLookups;

bool IsHex(const Document& doc) { return doc.fileType == FileType::Binary; }

HWND CodeEditorOf(const Document& doc) {
    HWND e = static_cast<HWND>(doc.editor);
    if (!e || !IsWindow(e) || IsHex(doc)) return nullptr;
    return e;
}

HWND HexEditorOf(const Document& doc) {
    HWND e = static_cast<HWND>(doc.editor);
    if (!e || !IsWindow(e) || !IsHex(doc)) return nullptr;
    return e;
}

std::string LowerExtension(const std::string& displayName) {
    std::string ext = ExtensionOf(displayName);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

uint32_t Options() { return AppSettings().working.optionFlags; }
int TabWidth() { return int(std::clamp<uint32_t>(AppSettings().working.tabSize, 1, 14)); }

EditorState& StateOf(HWND e, int32_t caretLine) {
    auto it = gEditing.editors.find(e);
    if (it == gEditing.editors.end()) it = gEditing.editors.emplace(e, EditorState{caretLine, -1, false}).first;
    return it->second;
}

void ShowLineStatus(HWND main, const std::string& text) {
    HWND status = GetDlgItem(main, IDC_STATUSBAR);
    if (!status) return;
    // Unchanged text is not set again: a caret move in the line repaints no status bar.
    char now[64] = {};
    if (LOWORD(SendMessageA(status, SB_GETTEXTLENGTHA, 0, 0)) < sizeof now) {
        SendMessageA(status, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(now));
        if (text == now) return;
    }
    SendMessageA(main, WM_TESK_STATUS_TEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool IsWordChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_';
}

// The definitions whose start word the line can begin with: only those are asked about.
// Anything the head does not rule out is asked, so this never hides a block.
void CandidateBlocks(HWND e, int32_t line, std::vector<const EditorBlockDefinition*>& out) {
    out.clear();
    std::string head = EditorGetLine(e, line, 160);
    std::size_t i = 0;
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t')) ++i;
    const bool all = i == head.size() && head.size() >= 160; // only blanks in the part read
    for (const EditorBlockDefinition& d : kBlocks) {
        if (all) {
            out.push_back(&d);
            continue;
        }
        std::size_t n = std::strlen(d.start);
        if (head.size() - i < n) continue;
        bool same = true;
        for (std::size_t k = 0; k < n && same; ++k)
            same = std::tolower(static_cast<unsigned char>(head[i + k])) == d.start[k];
        if (!same || (i + n < head.size() && IsWordChar(head[i + n]))) continue;
        out.push_back(&d);
    }
}

// The marker, divider and segment marks of one line from the block it opens now.
void ReevaluateLine(HWND e, int32_t line, DWORD group, std::vector<const EditorBlockDefinition*>& scratch) {
    const int marker = EditorGetMarker(e, line);
    const EditorBlockDefinition* found = nullptr;
    CandidateBlocks(e, line, scratch);
    for (const EditorBlockDefinition* d : scratch) {
        if ((d->flags >> 16) != group) continue;
        if (EditorIsBlockStart(e, line, d->start) >= 0) {
            found = d;
            break;
        }
    }
    if (!found) {
        if (marker == kMarkerOpenBlock || marker == kMarkerFoldedBlock || marker == kMarkerFoldedAlias) {
            if (marker != kMarkerOpenBlock) EditorUnfold(e, line);
            EditorSetMarker(e, line, kMarkerNone);
            EditorSetDivider(e, line, false);
            EditorSetSegment(e, line, false);
        }
        return;
    }
    if ((found->flags & kAskBeforeMarking) && EditorSkipBlockMark(e, line, *found)) return;
    // A bookmark on a block's first line stays: the user set it.
    if (marker != kMarkerBookmark) {
        int want = EditorIsLineHidden(e, line + 1) ? kMarkerFoldedBlock : kMarkerOpenBlock;
        if (want != marker) EditorSetMarker(e, line, want);
    }
    EditorSetDivider(e, line, (found->flags & kDividerMark) != 0);
    EditorSetSegment(e, line, (found->flags & kSegmentMark) != 0);
}

void ReevaluateLines(HWND e, const EditorNotify& n, EditorState& st) {
    const int32_t last = std::max<int32_t>(n.lastLine, 0);
    const int32_t caret = std::clamp<int32_t>(n.caretLine, 0, last);
    int32_t from = std::clamp<int32_t>(n.changedLine >= 0 ? n.changedLine : st.lastProcessedLine, 0, last);
    // Towards the caret, both ends included; a long run only near the caret.
    if (from < caret - kMostLinesPerNotification + 1) from = caret - kMostLinesPerNotification + 1;
    if (from > caret + kMostLinesPerNotification - 1) from = caret + kMostLinesPerNotification - 1;
    const int step = from <= caret ? 1 : -1;
    std::vector<const EditorBlockDefinition*> scratch;
    scratch.reserve(std::size(kBlocks));
    for (int32_t line = from;; line += step) {
        ReevaluateLine(e, line, DWORD(n.blockGroup), scratch);
        if (line == caret) break;
    }
}

// The lines of a selection: from its start's line to the line of the character before its
// end. False when that is none (an empty selection at the start of a line).
bool SelectedLines(HWND e, const CHARRANGE& sel, int& first, int& last) {
    if (sel.cpMax <= 0) return false;
    first = EditorLineFromChar(e, sel.cpMin);
    if (sel.cpMin == sel.cpMax && EditorLineIndex(e, first) == sel.cpMin) return false;
    last = EditorLineFromChar(e, std::max<LONG>(sel.cpMax - 1, sel.cpMin));
    return last >= first;
}

void MoveCaretToLine(HWND e, int line) {
    int start = EditorLineIndex(e, line);
    if (start < 0) return;
    EditorSetSelection(e, start, start);
    EditorShowCaretLine(e);
    EditorScrollCaret(e);
}

} // namespace

DeclarationLookups& InstalledDeclarationLookups() { return gLookups; }

void ConfigureEditing(const Document& doc, HWND e, const EditorFonts& fonts, HWND main) {
    const Settings& s = AppSettings();
    const uint32_t options = Options();
    EditorSetTabs(e, TabWidth(), (options & kOptExpandTabs) != 0);
    EditorShowLineNumbers(e, (options & kOptShowLineNumbers) != 0);
    EditorSetFonts(e, fonts);
    EditorSetWheelLines(e, 3);
    EditorSetAutoIndent(e, (options & kOptAutoIndent) != 0);

    const std::string ext = LowerExtension(doc.displayName);
    LONG style = GetWindowLongA(e, GWL_STYLE);
    style &= ~LONG(kEditorStylePlainText | kEditorStyleHideDividers | kEditorStyleCommentBack);
    int mode = kParseSource;
    EditorClearBlocks(e);
    if (ext == "hla" || ext == "hhf") {
        if (options & kOptHideDividerLines) style |= LONG(kEditorStyleHideDividers);
        if (options & kOptHiliteComments) style |= LONG(kEditorStyleCommentBack);
        EditorSetCharClass(e, '.', kCharClassWordJoin);
        EditorSetCharClass(e, ';', kCharClassOperator);
        EditorSetCharClass(e, '/', kCharClassDoubledComment);
        for (const EditorBlockDefinition& d : kBlocks) EditorAddBlock(e, d);
    } else {
        // What an HLA name gave these characters goes back to the editor's own classes, so a
        // renamed document looks like one opened under its new name.
        EditorSetCharClass(e, '.', kCharClassOperator);
        if (ext == "asm") {
            EditorSetCharClass(e, '/', kCharClassOperator);
            EditorSetCharClass(e, ';', kCharClassLineComment);
        } else {
            EditorSetCharClass(e, '/', kCharClassOperator);
            EditorSetCharClass(e, ';', kCharClassOperator);
            if (ext == "rc") {
                mode = kParseResource;
            } else {
                mode = kParsePlain;
                style |= LONG(kEditorStylePlainText);
            }
        }
    }
    EditorBlocksDefined(e);
    EditorState& st = StateOf(e, 0);
    const bool hla = ext == "hla" || ext == "hhf";
    // Without definitions the editor works out no markers, so those of the old name would
    // stay: a document renamed from .hla keeps no folds.
    if (st.foldBlocks && !hla) {
        EditorUnfoldAll(e);
        for (int marker : {kMarkerOpenBlock, kMarkerFoldedBlock})
            for (int l = int(EditorSend(e, kEditorNextMarker, WPARAM(-1), marker)); l >= 0;
                 l = int(EditorSend(e, kEditorNextMarker, WPARAM(l), marker))) {
                EditorSetMarker(e, l, kMarkerNone);
                EditorSetDivider(e, l, false);
                EditorSetSegment(e, l, false);
            }
    }
    st.foldBlocks = hla;
    // Block comments are known from the start, not only after the first change.
    EditorSetCommentBlock(e, "/*", "*/");

    EditorSetParseMode(e, mode);
    EditorColours colours{};
    for (int i = 0; i < kBasicColourCount; ++i) colours.basic[i] = static_cast<DWORD>(s.colors[i]);
    for (int i = 0; i < 15; ++i) colours.groups[i] = static_cast<DWORD>(s.groupColors[i]);
    EditorSetColours(e, colours);
    if (main) SendMessageA(main, WM_TESK_OVERWRITE_STATUS, 0, 0);
    SetWindowLongA(e, GWL_STYLE, style);
}

void BeginEditorState(HWND e) {
    int32_t caret = EditorLineFromChar(e, EditorGetSelection(e).cpMax);
    gEditing.editors[e] = EditorState{caret, -1, false};
}

void EndEditorState(HWND e) { gEditing.editors.erase(e); }

void EditorCaretMoved(const EditorNotify& n) {
    HWND e = n.hdr.hwndFrom;
    HWND main = GetParent(e);
    EditorState& st = StateOf(e, n.caretLine);
    ShowLineStatus(main, LineStatusText(n.caretLine, n.lastLine));
    if (n.selKind == kSelKindMarker) {
        // A click on the marker: a block folds or opens, anything else (a bookmark) goes.
        const int marker = EditorGetMarker(e, n.caretLine);
        if (marker == kMarkerOpenBlock)
            EditorFold(e, n.caretLine);
        else if (marker == kMarkerFoldedBlock || marker == kMarkerFoldedAlias)
            EditorUnfold(e, n.caretLine);
        else
            EditorSetMarker(e, n.caretLine, kMarkerNone);
    } else {
        const bool hilite = (Options() & kOptHiliteLines) != 0;
        if (st.caretLine != n.caretLine) {
            if (st.caretLine >= 0) EditorSetLineBack(e, st.caretLine, kLineBackNone);
            if (hilite) EditorSetLineBack(e, n.caretLine, kLineBackCaretLine);
        } else if (hilite && n.textChanged) {
            // An edit that replaced the line took its background along.
            EditorSetLineBack(e, n.caretLine, kLineBackCaretLine);
        }
        st.caretLine = n.caretLine;
        if (n.textChanged) {
            if (n.blockGroup == 0) EditorSetCommentBlock(e, "/*", "*/");
            ReevaluateLines(e, n, st);
        }
        st.lastProcessedLine = n.caretLine;
    }
    if (gLookups.showAtCaret) gLookups.showAtCaret(EditorWordAtCaret(e));
}

void ChangeSelectedLines(const Document& doc, PrefixCommand command) {
    HWND e = CodeEditorOf(doc);
    if (!e) return;
    PrefixKind kind = PrefixKind::Tab;
    if (command == PrefixCommand::Comment || command == PrefixCommand::Uncomment)
        kind = LowerExtension(doc.displayName) == "asm" ? PrefixKind::Semicolon : PrefixKind::Slashes;
    const bool add = command == PrefixCommand::Indent || command == PrefixCommand::Comment;

    CHARRANGE sel = EditorGetSelection(e);
    int first = 0, last = 0;
    if (!SelectedLines(e, sel, first, last)) return;
    EditorSetRedraw(e, false);
    EditorHideSelection(e, true);
    const LONG blockStart = EditorLineIndex(e, first);
    const LONG lastStart = EditorLineIndex(e, last);
    const LONG blockEnd = lastStart + EditorLineLength(e, lastStart);
    // Each line is read whole, however long.
    const std::string block = EditorGetTextRange(e, blockStart, blockEnd);
    PrefixedBlock changed = ChangeLinePrefixes(block, kind, add, TabWidth());
    if (changed.changed) {
        // The lines go in as one replacement, one step to undo; their bookmarks are put back.
        std::vector<int> bookmarks;
        for (int l = EditorNextBookmark(e, first - 1); l >= 0 && l <= last; l = EditorNextBookmark(e, l))
            bookmarks.push_back(l);
        EditorSetSelection(e, blockStart, blockEnd);
        EditorReplaceSelection(e, changed.text.c_str(), true);
        for (int l : bookmarks) EditorSetMarker(e, l, kMarkerBookmark);
        const long total = long(changed.text.size()) - long(block.size());
        LONG end = std::max<LONG>(LONG(sel.cpMax + total), blockStart);
        LONG start = sel.cpMin;
        // A caret alone moves with its line's text.
        if (sel.cpMin == sel.cpMax) start = end = std::max<LONG>(LONG(sel.cpMin + changed.firstDelta), blockStart);
        EditorSetSelection(e, std::min(start, end), end);
    } else {
        EditorSetSelection(e, sel.cpMin, sel.cpMax);
    }
    EditorHideSelection(e, false);
    EditorScrollCaret(e);
    EditorSetRedraw(e, true);
    EditorRepaint(e);
}

void ToggleBookmark(const Document& doc) {
    if (HWND h = HexEditorOf(doc)) {
        SendMessageA(h, kHexMsgToggleBookmark, WPARAM(-1), 0);
        return;
    }
    HWND e = CodeEditorOf(doc);
    if (!e) return;
    int line = EditorLineFromChar(e, EditorGetSelection(e).cpMax);
    int marker = EditorGetMarker(e, line);
    // Block markers stay: a fold start is no place for a bookmark.
    if (marker == kMarkerNone)
        EditorSetMarker(e, line, kMarkerBookmark);
    else if (marker == kMarkerBookmark)
        EditorSetMarker(e, line, kMarkerNone);
}

void GoToBookmark(const Document& doc, bool next) {
    if (HWND h = HexEditorOf(doc)) {
        DWORD start = 0, end = 0;
        SendMessageA(h, kHexMsgGetSel, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        LRESULT row = SendMessageA(h, kHexMsgLineFromChar, 0, LPARAM(end));
        LRESULT to = SendMessageA(h, next ? kHexMsgNextBookmark : kHexMsgPrevBookmark, WPARAM(row), 0);
        if (to < 0) return;
        LRESULT at = SendMessageA(h, kHexMsgLineIndex, WPARAM(to), 0);
        if (at < 0) return;
        HexSetSelection(h, LONG(at), LONG(at));
        SendMessageA(h, kHexMsgScrollCaret, 0, 0);
        return;
    }
    HWND e = CodeEditorOf(doc);
    if (!e) return;
    int line = EditorLineFromChar(e, EditorGetSelection(e).cpMax);
    int to = next ? EditorNextBookmark(e, line) : EditorPreviousBookmark(e, line);
    if (to >= 0) MoveCaretToLine(e, to);
}

void ClearBookmarks(const Document& doc) {
    if (HWND h = HexEditorOf(doc)) {
        SendMessageA(h, kHexMsgClearBookmarks, 0, 0);
        return;
    }
    if (HWND e = CodeEditorOf(doc)) EditorRemoveBookmarks(e);
}

void SetTextMark(const Document& doc) {
    if (HWND e = CodeEditorOf(doc)) gEditing.mark = EditorGetSelection(e).cpMin;
}

void SelectToTextMark(const Document& doc) {
    HWND e = CodeEditorOf(doc);
    if (!e) return;
    // The mark may come from a longer document: it ends at this one's end.
    CHARRANGE r = EditorGetSelection(e);
    EditorSetSelection(e, std::min<LONG>(gEditing.mark, EditorTextLength(e)), r.cpMin);
    EditorScrollCaret(e);
}

void FoldAllBlocks(const Document& doc, bool fold) {
    HWND e = CodeEditorOf(doc);
    if (!e) return;
    if (fold)
        EditorFoldAll(e);
    else
        EditorUnfoldAll(e);
    EditorScrollCaret(e);
    EditorRepaint(e);
}

bool GoToLineNumber(const Document& doc, uint32_t line) {
    HWND e = CodeEditorOf(doc);
    if (!e || line == 0) return false;
    const int count = std::max(EditorLineCount(e), 1);
    MoveCaretToLine(e, int(std::min<uint32_t>(line, uint32_t(count)) - 1));
    return true;
}

void ResetEditingState() {
    gEditing.mark = 0;
    ResetHookState();
}

} // namespace tesk
