/*
 * Offers word completion for an editor from a popup list box that holds the keyboard focus while
 * the editor shows the result. ShowCompletion places the popup, takes the selected text into the
 * word list, then computes the prefix, picks a match and previews it. ListProcedure receives the
 * keys and edits the target through Selection, Select and Replace. All of it shares the single
 * gState, so one popup serves every editor. While the popup is open, the editor's selection is the
 * unaccepted preview: Accept replaces it with the word's rest, and Cancel or a loss of focus
 * deletes it.
 */
#include "editor/autocompletion.h"

#include <windowsx.h>

#include <algorithm>
#include <new>

#include "editor/word_list.h"
#include "editor/word_list_file.h"
#include "platform/editor_control.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/modal_dialogs.h"
#include "resources/resource_ids.h"
#include "store/ini_store.h"

namespace tesk {

namespace {

constexpr int kPopupWidth = 203;
constexpr int kPopupHeight = 110;
constexpr DWORD kListExStyle = 0x200;     // client edge
constexpr DWORD kListStyle = 0x50200141;  // child, visible, vertical bar, no integral height, strings, notify
constexpr int kPageStep = 7;
constexpr char kSection[] = "Settings";
constexpr UINT kSettingsShown = WM_APP + 1;

struct Completion {
    std::string wordFile;
    std::string settingsFile;
    bool sort = true;
    bool matchCase = false;
    // Kept beside the list box because a sorted list box loses the order in which words were read
    // and added; RewriteWordFile is given this order.
    WordList words;
    HWND popup = nullptr;
    HWND list = nullptr;
    // The list box's own procedure, to which ListProcedure forwards. It is null when no subclassed
    // list box exists.
    WNDPROC listProcedure = nullptr;
    HWND target = nullptr;  // the editor the popup was last opened for
    // When false, Preview and Accept put in the whole word instead of the part after the prefix.
    bool hasPrefix = false;
    std::string prefix;
    bool modal = false;     // one of the popup's own dialogs is up: its focus is ours
};
Completion gState;
CompletionHooks gHooks;

void OutOfMemory() { FatalBox("AutoComplete: Couldn't alloc memory, sorry!"); }

// ----- the list box ---------------------------------------------------------------------------

int Count() { return gState.list ? static_cast<int>(SendMessageA(gState.list, LB_GETCOUNT, 0, 0)) : 0; }
// LB_GETCURSEL answers -1 when nothing is selected, the same value as for a missing list box, so
// callers test only for a negative index.
int Selected() { return gState.list ? static_cast<int>(SendMessageA(gState.list, LB_GETCURSEL, 0, 0)) : -1; }

// LB_GETTEXT writes a terminating null that LB_GETTEXTLEN does not count, hence the extra byte;
// the final resize drops it again. An index out of range gives an empty string.
std::string ItemText(int index) {
    LRESULT n = SendMessageA(gState.list, LB_GETTEXTLEN, index, 0);
    if (n == LB_ERR || n < 0) return {};
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = SendMessageA(gState.list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(s.data()));
    s.resize(n == LB_ERR || n < 0 ? 0 : static_cast<size_t>(n));
    return s;
}

void AddItem(const std::string& word) {
    SendMessageA(gState.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word.c_str()));
}

// The word file into an emptied WordList and the list box.
void LoadWords() {
    // The list box is not emptied here: MakeList calls this on one it has just created. If the
    // file can't be read, both stay empty and the popup still opens.
    gState.words.Clear();
    std::optional<std::vector<std::string>> words = ReadWordFile(gState.wordFile);
    if (!words) {
        WarningBox("AutoComplete: Can't open file of word list!");
        return;
    }
    // With redrawing off, a long file does not repaint the list for every word; it is painted once
    // at the end.
    SendMessageA(gState.list, WM_SETREDRAW, FALSE, 0);
    size_t bytes = 0;
    for (const std::string& w : *words) bytes += w.size() + 1;
    // The byte count includes each word's terminating null: "if" and "for" need 3 + 4 = 7.
    SendMessageA(gState.list, LB_INITSTORAGE, words->size(), static_cast<LPARAM>(bytes));
    for (std::string& w : *words) {
        // The list box gets the word before the move below, which leaves w without dependable
        // contents.
        AddItem(w);
        gState.words.Add(std::move(w));
    }
    SendMessageA(gState.list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(gState.list, nullptr, TRUE);
}

LRESULT CALLBACK ListProcedure(HWND h, UINT msg, WPARAM w, LPARAM l);

bool MakeList() {
    // A list box takes LBS_SORT only at creation, so a changed sort setting needs a new list box
    // rather than a new style.
    DWORD style = kListStyle | (gState.sort ? LBS_SORT : 0);
    gState.list = CreateWindowExA(kListExStyle, "LISTBOX", "", style, 0, 0, kPopupWidth, kPopupHeight, gState.popup,
                                  reinterpret_cast<HMENU>(IDC_COMPLETION_LIST), GetModuleHandleA(nullptr), nullptr);
    if (!gState.list) return false;
    // From here on messages pass through ListProcedure. The old procedure must be kept, as
    // everything not handled there is forwarded to it.
    gState.listProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(gState.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProcedure)));
    if (gHooks.codeFont)
        SendMessageA(gState.list, WM_SETFONT, reinterpret_cast<WPARAM>(gHooks.codeFont()), FALSE);
    LoadWords();
    return true;
}

// ----- the editor side --------------------------------------------------------------------------

CHARRANGE Selection() { return EditorGetSelection(gState.target); }
void Select(LONG start, LONG end) { EditorSetSelection(gState.target, start, end); }
void Replace(const std::string& text) { EditorReplaceSelection(gState.target, text.c_str(), true); }

// The text from the start of the word left of the selection to the selection start.
void ComputePrefix() {
    gState.hasPrefix = false;
    gState.prefix.clear();
    const LONG at = Selection().cpMin;
    const LONG start = EditorWordStartLeft(gState.target, at);
    // Positions are compared before any text is fetched. A word of kWordLimit characters or more
    // gives no prefix, the same bound AddSelectedWord uses for new words.
    if (start < 0 || start >= at || at - start >= static_cast<LONG>(kWordLimit)) return;
    std::string text = EditorGetTextRange(gState.target, start, at);
    // After blanks the word left is the one before them: no prefix then.
    if (text.empty() || text.find_first_of(" \t\r\n") != std::string::npos) return;
    gState.prefix = std::move(text);
    gState.hasPrefix = true;
}

// LB_FINDSTRING ignores case, starts behind the given index and wraps round to the top, so -1
// searches the whole list from its first item.
int FindFrom(int after) {
    return static_cast<int>(
        SendMessageA(gState.list, LB_FINDSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(gState.prefix.c_str())));
}

void ChooseMatch() {
    int chosen = 0;
    if (gState.hasPrefix) {
        int found = FindFrom(-1);
        if (found != LB_ERR && gState.matchCase) {
            // On after the first item that starts with the prefix ignoring case, until one
            // does with it, or the search wraps to where it has been.
            const int first = found;
            // With "Print", "print", "private" and the prefix "pr", item 0 differs in case and
            // item 1 is taken. With "PR" none fits: after item 2 the search returns 0, which is
            // not above 2, so the loop ends. Without that test the wrapping search would never
            // stop.
            for (;;) {
                if (ItemText(found).compare(0, gState.prefix.size(), gState.prefix) == 0) break;
                int next = FindFrom(found);
                if (next == LB_ERR || next <= found || next == first) {
                    found = LB_ERR;
                    break;
                }
                found = next;
            }
        }
        if (found != LB_ERR) chosen = found;
    }
    if (Count() > 0) SendMessageA(gState.list, LB_SETCURSEL, chosen, 0);
}

// Replaces the current preview with that of the selected item and selects the new one, so the next
// call can replace it in turn. With "pri" typed at 0 to 3 and "printf" selected, "ntf" goes in at
// 3 and the selection becomes 3 to 6. The typed letters themselves are not touched, so they keep
// their case.
void Preview() {
    const int i = Selected();
    if (i < 0) return;
    const std::string word = ItemText(i);
    // Taken before the replacement, which moves the selection.
    const LONG start = Selection().cpMin;
    std::string rest;
    if (!gState.hasPrefix)
        rest = word;
    else if (gState.prefix.size() < word.size())
        rest = word.substr(gState.prefix.size());
    CHARRANGE sel = Selection();
    // Nothing to put in and nothing to remove, so the editor is spared an empty edit. With an old
    // preview still selected, an empty rest must go through, as it deletes that preview.
    if (rest.empty() && sel.cpMin == sel.cpMax) return;
    Replace(rest);
    Select(start, start + static_cast<LONG>(rest.size()));
}

// The order matters: ChooseMatch searches for the prefix just computed, and Preview reads both
// that prefix and the item ChooseMatch selected.
void MatchAndPreview() {
    ComputePrefix();
    ChooseMatch();
    Preview();
}

// Adds the text the popup was opened on to the file, the list box and the WordList, unless it is
// known already. The caret then goes to its end, so that the text can serve as the prefix: with
// "foo" selected at 10 to 13, the caret lands at 13 and the word left of it is "foo".
void AddSelectedWord() {
    const CHARRANGE sel = Selection();
    if (sel.cpMin == sel.cpMax) return;
    // The length is checked on the positions first, so a huge selection is never copied out of the
    // editor.
    if (sel.cpMax - sel.cpMin < static_cast<LONG>(kWordLimit)) {
        std::string word = EditorSelectedText(gState.target);
        // A selection over lines would come back from the file as several words.
        if (UsableWord(word) && !gState.words.Contains(word)) {
            AppendWordToFile(gState.wordFile, word);
            AddItem(word);
            // Last, because the move gives up the text that the file and the list box still need
            // above.
            gState.words.Add(std::move(word));
        }
    }
    // Always: otherwise the preview would take the selected text's place, and Escape lose it.
    Select(sel.cpMax, sel.cpMax);
}

// Works out the rest anew instead of keeping the preview as it stands, because Left and Backspace
// move letters from the prefix into the selection. With "pr" before the selection "intf" and
// "printf" chosen, "intf" replaces the selection. With an empty list it just closes.
void Accept() {
    const int i = Selected();
    if (i >= 0) {
        const std::string word = ItemText(i);
        std::string rest = !gState.hasPrefix ? word
                           : gState.prefix.size() < word.size() ? word.substr(gState.prefix.size())
                                                                 : std::string();
        CHARRANGE sel = Selection();
        if (!rest.empty() || sel.cpMin != sel.cpMax) Replace(rest);
    }
    CloseCompletion();
}

// Relies on the selection being the preview: whatever is selected in the editor is deleted before
// the popup closes.
void Cancel() {
    CHARRANGE sel = Selection();
    if (sel.cpMin != sel.cpMax) Replace("");
    CloseCompletion();
}

// ----- keys -------------------------------------------------------------------------------------

void SelectItem(int index) {
    const int n = Count();
    if (n == 0) return;
    index = std::clamp(index, 0, n - 1);
    SendMessageA(gState.list, LB_SETCURSEL, index, 0);
    Preview();
}

// Puts a typed character into the editor in front of the preview and matches again.
void TypeCharacter(char c) {
    const CHARRANGE sel = Selection();
    const char text[2] = {c, 0};
    if (sel.cpMin != sel.cpMax) {
        // The character overwrites the first one of the preview, and the rest stays selected.
        // Typing "n" at "pri" with "ntf" selected gives "prin" with "tf" selected. The prefix ends
        // where the selection starts, so it now includes the new letter, and the next preview
        // replaces "tf".
        Select(sel.cpMin, sel.cpMin + 1);
        Replace(text);
        Select(sel.cpMin + 1, sel.cpMax);
    } else {
        Replace(text);
    }
    MatchAndPreview();
}

void DeleteWord() {
    const int i = Selected();
    if (i < 0) return;
    // The message box takes the focus from the list. Without the flag, WM_KILLFOCUS would count
    // that as leaving, and would drop the preview and hide the popup.
    gState.modal = true;
    int answer = ShowMessageBox("Delete word?", "Delete", kBoxYesNo | kBoxIconQuestion, gState.popup);
    gState.modal = false;
    if (gState.list) SetFocus(gState.list);
    if (answer != kAnswerYes) return;
    const std::string word = ItemText(i);
    SendMessageA(gState.list, LB_DELETESTRING, i, 0);
    // Removed by its text, not by index: in a sorted list box the index differs from the place in
    // the WordList.
    gState.words.RemoveFirst(word);
    if (!RewriteWordFile(gState.wordFile, gState.words.Words()))
        WarningBox("AutoComplete: Can't write file of word list!\r\n" + gState.wordFile +
                   "\r\nThe file keeps the words it had.");
    // The selection stays at the same place, which now holds the following word. After deleting
    // the last of five items, i is 4 and the new last index 3 is used.
    if (Count() > 0) SendMessageA(gState.list, LB_SETCURSEL, std::min(i, Count() - 1), 0);
}

// Keys that act when they go down; the others (Enter, Escape, F1, Delete) act on release.
bool KeyDown(WPARAM vk) {
    // This is -1 when nothing is selected, so Down then goes to item 0. SelectItem clamps the
    // steps: Page Up from item 3 asks for -4 and gets 0.
    const int i = Selected();
    switch (vk) {
    case VK_UP:
        if (i > 0) SelectItem(i - 1);
        return true;
    case VK_DOWN: SelectItem(i + 1); return true;
    case VK_PRIOR: SelectItem(i - kPageStep); return true;
    case VK_NEXT: SelectItem(i + kPageStep); return true;
    case VK_HOME: SelectItem(0); return true;
    case VK_END: SelectItem(Count() - 1); return true;
    case VK_BACK: {
        // Moves the last letter of the prefix into the selection: "pri" with "ntf" selected
        // becomes "pr" with "intf" selected. No new match is made, so Enter still completes the
        // same word. When no prefix is left, Backspace closes the popup instead.
        ComputePrefix();
        if (!gState.hasPrefix) {
            Cancel();
            return true;
        }
        CHARRANGE sel = Selection();
        Select(sel.cpMin - 1, sel.cpMax);
        ComputePrefix();
        return true;
    }
    case VK_LEFT: {
        // The same step as Backspace, except that it does nothing, rather than closing, once there
        // is no prefix.
        ComputePrefix();
        if (!gState.hasPrefix) return true;
        CHARRANGE sel = Selection();
        Select(sel.cpMin - 1, sel.cpMax);
        ComputePrefix();
        return true;
    }
    case VK_RIGHT: {
        // Hands the first letter of the preview over to the typed text, so "pri" and "ntf" become
        // "prin" and "tf". That letter is then outside the selection, and Cancel no longer removes
        // it.
        CHARRANGE sel = Selection();
        if (sel.cpMin != sel.cpMax) {
            Select(sel.cpMin + 1, sel.cpMax);
            ComputePrefix();
        }
        return true;
    }
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_F1:
    case VK_DELETE:
        // The press is swallowed here. As these keys act on release, their press and its WM_CHAR
        // are over before Accept or Cancel moves the focus to the editor.
        return true;
    default: return false;
    }
}

bool KeyUp(WPARAM vk) {
    switch (vk) {
    case VK_RETURN: Accept(); return true;
    case VK_ESCAPE: Cancel(); return true;
    case VK_F1:
        RunCompletionSettings(gState.popup);
        // A changed sort setting replaces the list box, so the focus goes to the one now in
        // gState, not to the window that got the key.
        if (gState.list && CompletionShown()) SetFocus(gState.list);
        return true;
    case VK_DELETE: DeleteWord(); return true;
    default: return false;
    }
}

// The modal flag is needed because the message box and the settings dialog are windows of their
// own, not children of the popup, so the handle test does not recognise them.
bool OursOrOurDialog(HWND w) {
    return gState.modal || (w && gState.popup && (w == gState.popup || IsChild(gState.popup, w)));
}

LRESULT CALLBACK ListProcedure(HWND h, UINT msg, WPARAM w, LPARAM l) {
    WNDPROC previous = gState.listProcedure;
    if (!previous) return DefWindowProcA(h, msg, w, l);
    if (msg == WM_NCDESTROY) {
        // This is the last message the window gets. The state is cleared only if it still names
        // this window, as ApplySettings clears gState.list before it destroys the old list box.
        gState.listProcedure = nullptr;
        if (gState.list == h) gState.list = nullptr;
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        return CallWindowProcA(previous, h, msg, w, l);
    }
    // Windows calls this procedure, so no exception may leave it. Running out of memory is
    // reported; after any other exception the message goes to the list box's own procedure.
    try {
        const bool live = gState.target && IsWindow(gState.target);
        switch (msg) {
        // The popup is a dialog: without this answer the dialog manager would take Enter, Escape
        // and the arrow keys for its own navigation.
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
        case WM_KEYDOWN:
            if (live && KeyDown(w)) return 0;
            break;
        case WM_KEYUP:
            if (live && KeyUp(w)) return 0;
            break;
        case WM_CHAR: {
            // The list box's own type-ahead never sees a character.
            const unsigned char c = static_cast<unsigned char>(w & 0xFF);
            // Codes below 32, such as those of Enter, Escape and Backspace, are dropped because
            // the key messages already handle these keys.
            if (live && c >= 32 && !(GetKeyState(VK_CONTROL) & 0x8000)) TypeCharacter(static_cast<char>(c));
            return 0;
        }
        case WM_MOUSEWHEEL:
            if (live) SelectItem(Selected() + (GET_WHEEL_DELTA_WPARAM(w) > 0 ? -1 : 1));
            return 0;
        case WM_KILLFOCUS:
            // Nothing the user did not accept stays in the text.
            if (live && CompletionShown() && !OursOrOurDialog(reinterpret_cast<HWND>(w))) {
                // The list box finishes its own focus handling before the text and the popup are
                // touched.
                LRESULT r = CallWindowProcA(previous, h, msg, w, l);
                CHARRANGE sel = Selection();
                if (sel.cpMin != sel.cpMax) Replace("");
                // Hidden directly, because CloseCompletion would set the focus back to the editor
                // while it is on its way to another window.
                ShowWindow(gState.popup, SW_HIDE);
                gState.hasPrefix = false;
                gState.prefix.clear();
                return r;
            }
            break;
        default: break;
        }
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        return 0;
    } catch (...) {
    }
    return CallWindowProcA(previous, h, msg, w, l);
}

INT_PTR CALLBACK PopupProcedure(HWND, UINT msg, WPARAM w, LPARAM l) {
    try {
        switch (msg) {
        // FALSE keeps the dialog manager from setting the focus; ShowCompletion does that itself.
        case WM_INITDIALOG: return FALSE;
        case WM_COMMAND:
            if (reinterpret_cast<HWND>(l) == gState.list && gState.target && IsWindow(gState.target)) {
                if (HIWORD(w) == LBN_SELCHANGE) Preview();
                else if (HIWORD(w) == LBN_DBLCLK) Accept();
            }
            return TRUE;
        case WM_NCDESTROY:
            // Reached however the popup ends, by DestroyWindow here or together with its owner
            // window. Clearing the handles makes the next ShowCompletion build a new popup.
            if (gHooks.popupMade) gHooks.popupMade(nullptr);
            gState.popup = nullptr;
            gState.list = nullptr;
            gState.words.Clear();
            gState.hasPrefix = false;
            return FALSE;
        default: return FALSE;
        }
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    } catch (...) {
    }
    return TRUE;
}

bool MakePopup(HWND editor) {
    gState.popup = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_COMPLETION), editor,
                                      PopupProcedure, 0);
    if (!gState.popup) return false;
    LONG style = GetWindowLongA(gState.popup, GWL_STYLE);
    SetWindowLongA(gState.popup, GWL_STYLE, style & ~LONG(WS_CAPTION));
    // A changed frame style takes effect only after SWP_FRAMECHANGED; size, place and activation
    // are left alone.
    SetWindowPos(gState.popup, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (!MakeList()) {
        // This runs the WM_NCDESTROY branch above, so the popupMade hook can receive nullptr
        // without having been given a popup first.
        DestroyWindow(gState.popup);
        return false;
    }
    if (gHooks.popupMade) gHooks.popupMade(gState.popup);
    return true;
}

// Under the selection start, one text line and a third lower; kept on the monitor.
POINT PlaceFor(HWND editor, LONG at) {
    POINT p = EditorPosFromChar(editor, at);
    int h = 15;
    if (gHooks.codeFont)
        if (HFONT f = gHooks.codeFont()) {
            LOGFONTA lf{};
            // A negative lfHeight is a character height, so its size is used. A height of -13
            // gives h = 12, and the popup starts 12 + 4 = 16 pixels below the position; without a
            // font it is 15 + 5 = 20.
            if (GetObjectA(f, sizeof lf, &lf)) h = (lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight) - 1;
        }
    POINT line = p;
    ClientToScreen(editor, &line);
    POINT below{line.x, line.y + h + h / 3};
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (GetMonitorInfoA(MonitorFromPoint(line, MONITOR_DEFAULTTONEAREST), &mi)) {
        const RECT& work = mi.rcWork;
        // No room below, so the popup goes above the line: with the line at 500, h = 12 and a work
        // area ending at 600, 516 + 110 is too low and the top becomes 390. The left and top
        // limits come last, so they win on an area smaller than the popup.
        if (below.y + kPopupHeight > work.bottom) below.y = line.y - kPopupHeight;
        if (below.x + kPopupWidth > work.right) below.x = work.right - kPopupWidth;
        below.x = std::max<LONG>(below.x, work.left);
        below.y = std::max<LONG>(below.y, work.top);
    }
    return below;
}

INT_PTR CALLBACK SettingsProcedure(HWND dlg, UINT msg, WPARAM w, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        CheckDlgButton(dlg, IDC_COMPLETION_SORT, gState.sort ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, IDC_COMPLETION_CASE, gState.matchCase ? BST_CHECKED : BST_UNCHECKED);
        // Posted, so that it is handled after WM_INITDIALOG has returned.
        PostMessageA(dlg, kSettingsShown, 0, 0);
        return TRUE;
    case kSettingsShown: ModalDialogShown(dlg, IDD_COMPLETION_SETTINGS); return TRUE;
    case WM_COMMAND:
        if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) {
            EndDialog(dlg, LOWORD(w));
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE: EndDialog(dlg, IDCANCEL); return TRUE;
    default: return FALSE;
    }
}

struct SettingsChoice {
    bool sort;
    bool matchCase;
};
// Carries the check boxes' state out of the dialog, whose controls no longer exist when
// DialogBoxParamA returns.
SettingsChoice gChoice{};

INT_PTR CALLBACK SettingsThunk(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
    // Read before SettingsProcedure handles the same message and ends the dialog.
    if (msg == WM_COMMAND && LOWORD(w) == IDOK) {
        gChoice.sort = IsDlgButtonChecked(dlg, IDC_COMPLETION_SORT) == BST_CHECKED;
        gChoice.matchCase = IsDlgButtonChecked(dlg, IDC_COMPLETION_CASE) == BST_CHECKED;
    }
    return SettingsProcedure(dlg, msg, w, l);
}

// Writes only the keys that changed and leaves the file alone when none did. The new values hold
// for this run even if saving fails. A case change needs nothing more, since ChooseMatch reads the
// flag at each search.
void ApplySettings(const SettingsChoice& c) {
    const bool sortChanged = c.sort != gState.sort, caseChanged = c.matchCase != gState.matchCase;
    if (!sortChanged && !caseChanged) return;
    IniStore store;
    store.Open(gState.settingsFile);
    if (sortChanged) store.WriteInt(kSection, "sort", c.sort ? 1 : 0);
    if (caseChanged) store.WriteInt(kSection, "case", c.matchCase ? 1 : 0);
    if (!store.Save(gState.settingsFile))
        WarningBox("AutoComplete: Couldn't create ini file for autocompletion!");
    gState.sort = c.sort;
    gState.matchCase = c.matchCase;
    if (sortChanged && gState.popup) {
        // A new list box, with or without sorting, and the words read again.
        HWND old = gState.list;
        // Cleared first, so that anything run by the destruction finds no list box: Count gives 0
        // and Selected gives -1.
        gState.list = nullptr;
        if (old) DestroyWindow(old);
        gState.listProcedure = nullptr;
        if (MakeList()) ShowWindow(gState.list, SW_SHOW);
    }
}

} // namespace

CompletionHooks& InstalledCompletionHooks() { return gHooks; }

void InitialiseCompletion(const std::string& home) {
    // A popup of an earlier start (tests) goes, with its words.
    if (gState.popup && IsWindow(gState.popup)) DestroyWindow(gState.popup);
    gState.popup = nullptr;
    gState.list = nullptr;
    gState.target = nullptr;
    gState.words.Clear();
    gState.wordFile = JoinPath(home, "Data\\autocompletionlist.txt");
    gState.settingsFile = JoinPath(home, "Data\\Autocompletion.ini");
    gState.sort = true;
    gState.matchCase = false;
    IniStore store;
    // One that is there but cannot be read is not written over: the defaults hold.
    if (FileExists(gState.settingsFile)) {
        if (!store.Open(gState.settingsFile)) return;
        // An option is on only when its value is exactly 1; a 2, for example, counts as off.
        gState.sort = store.ReadInt(kSection, "sort") == 1;
        gState.matchCase = store.ReadInt(kSection, "case") == 1;
        return;
    }
    store.WriteInt(kSection, "sort", 1);
    store.WriteInt(kSection, "case", 0);
    if (!store.Save(gState.settingsFile)) WarningBox("AutoComplete: Couldn't create ini file for autocompletion!");
}

void ShowCompletion(HWND editor) {
    if (!editor || !IsWindow(editor)) return;
    try {
        // Another editor's unaccepted preview goes first.
        if (CompletionShown() && gState.target != editor) CancelCompletion();
        // Selection and the other editor helpers work on gState.target, so it is set before them,
        // but after CancelCompletion, which needs the previous editor.
        gState.target = editor;
        const CHARRANGE sel = Selection();
        // Worked out before AddSelectedWord moves the caret to the selection's end, so the popup
        // stands under its start.
        const POINT at = PlaceFor(editor, sel.cpMin);
        if (!gState.popup && !MakePopup(editor)) {
            gState.popup = nullptr;
            WarningBox("AutoComplete: Couldn't create dialog for autocompletion.");
            return;
        }
        // Set at each opening, as the code font may have changed since the list box was made.
        if (gHooks.codeFont)
            SendMessageA(gState.list, WM_SETFONT, reinterpret_cast<WPARAM>(gHooks.codeFont()), FALSE);
        SetWindowPos(gState.popup, HWND_TOP, at.x, at.y, kPopupWidth, kPopupHeight, SWP_NOACTIVATE);
        MoveWindow(gState.list, 0, 0, kPopupWidth, kPopupHeight, FALSE);
        ShowWindow(gState.popup, SW_SHOWNA);
        SetFocus(gState.list);
        AddSelectedWord();
        MatchAndPreview();
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    }
}

void CloseCompletion() {
    // Hidden before the focus moves: the WM_KILLFOCUS caused by SetFocus then finds the popup not
    // shown and leaves the accepted text in place.
    if (gState.popup) ShowWindow(gState.popup, SW_HIDE);
    gState.hasPrefix = false;
    gState.prefix.clear();
    if (gState.target && IsWindow(gState.target)) SetFocus(gState.target);
}

void CancelCompletion() {
    if (!CompletionShown()) return;
    // An editor that is gone has no preview to remove, so only the popup is closed.
    if (gState.target && IsWindow(gState.target))
        Cancel();
    else
        CloseCompletion();
}

void RunCompletionSettings(HWND owner) {
    // The flag keeps the popup and its preview in place while the dialog has the focus. The choice
    // starts from the current settings and is applied only on OK.
    gChoice = {gState.sort, gState.matchCase};
    gState.modal = true;
    INT_PTR r = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_COMPLETION_SETTINGS), owner,
                                SettingsThunk, 0);
    gState.modal = false;
    if (r == IDOK) ApplySettings(gChoice);
}

HWND CompletionPopup() { return gState.popup; }
HWND CompletionList() { return gState.list; }
bool CompletionShown() { return gState.popup && IsWindowVisible(gState.popup); }
std::vector<std::string> CompletionWords() { return gState.words.Words(); }
std::vector<std::string> CompletionItems() {
    std::vector<std::string> out;
    for (int i = 0, n = Count(); i < n; ++i) out.push_back(ItemText(i));
    return out;
}
int CompletionSelectedItem() { return Selected(); }
bool CompletionSortSetting() { return gState.sort; }
bool CompletionCaseSetting() { return gState.matchCase; }
const std::string& CompletionWordFile() { return gState.wordFile; }
const std::string& CompletionSettingsFile() { return gState.settingsFile; }

} // namespace tesk
