#include "editor/editor_hook.h"

#include <windows.h>

#include <string>
#include <vector>

#include "editor/editing.h"
#include "editor/editing_text.h"
#include "platform/editor_control.h"
#include "resources/resource_ids.h"
#include "store/settings.h"

namespace tesk {

namespace {

constexpr char kPreviousProcedure[] = "TESK.editingHook";

// A closing bracket the completion put in: typing the same bracket right before it steps over
// it. Its place is kept as the distance from the end of the text, which typing before it
// leaves as it is.
struct Completion {
    HWND text;
    LONG fromEnd;
    int line;
    char closing;
};
constexpr std::size_t kMostCompletions = 64;

struct HookState {
    bool shiftHeld = false;
    bool jumpActive = false;
    // The last character typed that a key release acts on, and where: a release whose key
    // went down elsewhere (Enter in a dialog that closed) does nothing here.
    HWND typedIn = nullptr;
    char typed = 0;
    std::vector<Completion> completions;
};
HookState gHook;

bool Active() {
    const Document* doc = Documents().current;
    return doc && doc->fileType != FileType::Binary;
}

WNDPROC PreviousOf(HWND text) { return reinterpret_cast<WNDPROC>(GetPropA(text, kPreviousProcedure)); }

char CharBefore(HWND e, LONG pos) {
    if (pos <= 0) return 0;
    std::string s = EditorGetTextRange(e, pos - 1, pos);
    return s.empty() ? 0 : s[0];
}

// The key with the keyboard as it is now.
char Translate(WPARAM vk, LPARAM lParam) {
    BYTE state[256] = {};
    if (!GetKeyboardState(state)) return 0;
    WORD out[2] = {};
    UINT scan = UINT(lParam >> 16) & 0xFF;
    int n = ToAscii(UINT(vk), scan, state, out, 0);
    return n == 1 ? char(out[0] & 0xFF) : 0;
}

void AutoStructure(HWND e) {
    CHARRANGE sel = EditorGetSelection(e);
    if (sel.cpMin != sel.cpMax) return;
    const LONG caret = sel.cpMax;
    const int line = EditorLineFromChar(e, caret);
    if (line < 1) return;
    // Enter inside a line moved the rest of it down: a closing line would end up glued to it.
    if (caret != EditorLineIndex(e, line) + EditorLineLength(e, caret)) return;
    auto s = StructureAfter(EditorGetLine(e, line - 1, 299));
    if (!s) return;
    EditorReplaceSelection(e, s->text.c_str(), true);
    const LONG at = caret + LONG(s->caret);
    EditorSetSelection(e, at, at);
    EditorScrollCaret(e);
}

void Complete(HWND e, HWND text, char opening) {
    const LONG caret = EditorGetSelection(e).cpMax;
    if (CharBefore(e, caret) != opening) return;
    const char closing[2] = {MatchingBracket(opening), 0};
    EditorSetSelection(e, caret, caret);
    EditorReplaceSelection(e, closing, true);
    EditorSetSelection(e, caret, caret);
    if (gHook.completions.size() >= kMostCompletions) gHook.completions.erase(gHook.completions.begin());
    gHook.completions.push_back(
        Completion{text, LONG(EditorTextLength(e)) - caret, EditorLineFromChar(e, caret), closing[0]});
}

void Wrap(HWND e, char closing) {
    const LONG caret = EditorGetSelection(e).cpMax;
    if (CharBefore(e, caret) != closing) return;
    const LONG start = EditorWordStartLeft(e, caret - 1);
    const char opening[2] = {MatchingBracket(closing), 0};
    EditorSetSelection(e, start, start);
    EditorReplaceSelection(e, opening, true);
    EditorSetSelection(e, caret + 1, caret + 1);
}

// A closing bracket typed right before the one the completion put there moves over it.
bool Overtype(HWND e, HWND text, char closing) {
    if (gHook.completions.empty()) return false;
    const Completion top = gHook.completions.back();
    CHARRANGE sel = EditorGetSelection(e);
    const LONG caret = sel.cpMax;
    if (top.text == text && top.closing == closing && sel.cpMin == sel.cpMax &&
        LONG(EditorTextLength(e)) - caret == top.fromEnd && EditorLineFromChar(e, caret) == top.line &&
        CharBefore(e, caret + 1) == closing) {
        gHook.completions.pop_back();
        EditorSetSelection(e, caret + 1, caret + 1);
        return true;
    }
    gHook.completions.clear(); // the user went elsewhere: the wrap holds
    return false;
}

void KeyReleased(HWND e, HWND text, WPARAM vk, LPARAM lParam) {
    if (vk == VK_SHIFT) {
        gHook.shiftHeld = false;
        return;
    }
    if (vk == VK_INSERT) {
        SendMessageA(GetParent(e), WM_TESK_OVERWRITE_STATUS, 0, 0);
        return;
    }
    const char c = Translate(vk, lParam);
    if (c == 0 || c != gHook.typed || text != gHook.typedIn) return;
    gHook.typed = 0;
    gHook.typedIn = nullptr;
    const uint32_t options = AppSettings().working.optionFlags;
    if (c == '\r') {
        if ((options & kOptAutoHlaStructures) && !gHook.shiftHeld) AutoStructure(e);
        return;
    }
    if (!(options & kOptAutoParenthesis)) return;
    if (IsOpeningBracket(c))
        Complete(e, text, c);
    else if (IsClosingBracket(c))
        Wrap(e, c);
}

LRESULT MiddleButton(HWND e, HWND text, WNDPROC previous, WPARAM w, LPARAM l) {
    DeclarationLookups& look = InstalledDeclarationLookups();
    if (!look.jumpTo) return CallWindowProcA(previous, text, WM_MBUTTONDOWN, w, l);
    if (!gHook.jumpActive) {
        // The caret goes where the press was, then to the declaration of the word there.
        SendMessageA(text, WM_LBUTTONDOWN, MK_LBUTTON, l);
        SendMessageA(text, WM_LBUTTONUP, 0, l);
        gHook.jumpActive = look.jumpTo(EditorWordAtMouse(e));
        return 0;
    }
    if (look.jumpBack) look.jumpBack();
    gHook.jumpActive = false;
    return CallWindowProcA(previous, text, WM_MBUTTONDOWN, w, l);
}

LRESULT CALLBACK EditingHookProcedure(HWND text, UINT msg, WPARAM w, LPARAM l) {
    WNDPROC previous = PreviousOf(text);
    if (!previous) return DefWindowProcA(text, msg, w, l);
    if (msg == WM_NCDESTROY) {
        RemovePropA(text, kPreviousProcedure);
        EndEditorState(GetParent(text));
        if (gHook.typedIn == text) gHook.typedIn = nullptr;
        gHook.completions.clear();
        return CallWindowProcA(previous, text, msg, w, l);
    }
    if (!Active()) return CallWindowProcA(previous, text, msg, w, l);
    HWND e = GetParent(text);
    try {
        switch (msg) {
        case WM_KEYDOWN:
            if (w == VK_SHIFT) gHook.shiftHeld = true;
            break;
        case WM_KILLFOCUS:
            // A Shift released in another window is never seen here.
            gHook.shiftHeld = false;
            break;
        case WM_CHAR: {
            const char c = char(w & 0xFF);
            if (IsClosingBracket(c) && (AppSettings().working.optionFlags & kOptAutoParenthesis) &&
                Overtype(e, text, c)) {
                gHook.typed = 0;
                return 0;
            }
            LRESULT r = CallWindowProcA(previous, text, msg, w, l);
            if (c == '\r' || IsOpeningBracket(c) || IsClosingBracket(c)) {
                gHook.typed = c;
                gHook.typedIn = text;
            }
            return r;
        }
        case WM_KEYUP: {
            LRESULT r = CallWindowProcA(previous, text, msg, w, l);
            KeyReleased(e, text, w, l);
            return r;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            gHook.completions.clear();
            break;
        case WM_MOUSEMOVE:
            if (const auto& show = InstalledDeclarationLookups().showAtMouse) show(EditorWordAtMouse(e));
            break;
        case WM_MBUTTONDOWN:
            return MiddleButton(e, text, previous, w, l);
        default:
            break;
        }
    } catch (...) {
        // What the hook adds is dropped; the message still reaches the editor below.
    }
    return CallWindowProcA(previous, text, msg, w, l);
}

} // namespace

void InstallEditingHook(Document& doc) {
    HWND e = static_cast<HWND>(doc.editor);
    if (!e || !IsWindow(e) || doc.fileType == FileType::Binary) return;
    HWND text = EditorTextArea(e);
    if (!text || PreviousOf(text)) return;
    WNDPROC previous = EditorInstallHook(e, EditingHookProcedure);
    if (!previous) return;
    SetPropA(text, kPreviousProcedure, reinterpret_cast<HANDLE>(previous));
    doc.previousProcedure = reinterpret_cast<void*>(previous);
    BeginEditorState(e);
}

void RemoveEditingHook(Document& doc) {
    HWND e = static_cast<HWND>(doc.editor);
    doc.previousProcedure = nullptr;
    if (!e || !IsWindow(e)) return;
    HWND text = EditorTextArea(e);
    WNDPROC previous = text ? PreviousOf(text) : nullptr;
    if (!previous) return;
    // Only when this procedure is still the first: otherwise the later one chains through it.
    if (GetWindowLongPtrA(text, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(EditingHookProcedure)) {
        EditorInstallHook(e, previous);
        RemovePropA(text, kPreviousProcedure);
    }
    EndEditorState(e);
    if (gHook.typedIn == text) gHook.typedIn = nullptr;
    gHook.completions.clear();
}

void ResetHookState() { gHook = HookState{}; }

} // namespace tesk
