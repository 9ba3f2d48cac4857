/*
 * Runs the window side of a code editor control: it registers two window classes, ties an
 * EditorWindow to each control window, and turns Windows messages into calls on the text core held
 * in core_. The outer window answers the program's messages, which are largely those of edit and
 * rich-edit controls plus the control's own; the inner text area takes keys, mouse and painting.
 * Handlers that change the text, selection or folds do so through core_ and then call Update, so
 * the view follows the core. Scroll state (topLine_, xOffset_), the drag state and the remembered
 * caret x are shared by both message paths. RegisterEditorClasses must run before a control is
 * created, since the child windows use the instance it stores.
 */
#include "controls/code_editor/editor_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "controls/code_editor/editor_test_hooks.h"

namespace tesk::code_editor {

namespace {

constexpr char kTextAreaClass[] = "TeskCodeEditorText";
constexpr UINT_PTR kAutoScrollTimer = 1;
// The clock is read between steps, so a slice can overrun its budget by the time one step of this
// many lines takes.
constexpr int32_t kIdleLines = 2000; // per step of an idle slice
constexpr DWORD kBusyMs = 500;       // since the last edit or caret move
// Both slice budgets are in microseconds; IdleWork converts them to performance counter ticks.
constexpr LONGLONG kBusySliceUs = 400;
constexpr LONGLONG kIdleSliceUs = 4000;
// StreamIn asks for 1 MiB per callback; StreamOut offers up to four times that, since it has no
// room to set aside.
constexpr LONG kStreamChunk = 1 << 20;

// Set by RegisterEditorClasses and read by Create for each child window.
HINSTANCE gInstance = nullptr;

// The editor sits in the second extra slot of the control window, because slot 0 holds the address
// of the state record. The result is null before WM_NCCREATE has stored it and again once
// WM_NCDESTROY has cleared it.
EditorWindow* FromControl(HWND h) {
    return reinterpret_cast<EditorWindow*>(GetWindowLongPtrA(h, sizeof(LONG_PTR)));
}
// The text area has a single slot, which borrows the pointer; the editor belongs to the control
// window.
EditorWindow* FromText(HWND h) { return reinterpret_cast<EditorWindow*>(GetWindowLongPtrA(h, 0)); }

// Owns the editor: makes it on WM_NCCREATE and deletes it on WM_NCDESTROY, the last message a
// window gets. The catch blocks keep C++ exceptions from leaving through the system code that
// called this procedure.
LRESULT CALLBACK ControlProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    try {
        if (msg == WM_NCCREATE) {
            auto* cs = reinterpret_cast<CREATESTRUCTA*>(l);
            // A failed allocation gives null here, and FALSE makes the window creation fail. If
            // the constructor itself throws, the catch blocks return 0, which has the same effect,
            // and FromControl is still null, so nothing is reported.
            auto* ed = new (std::nothrow) EditorWindow(h, DWORD(cs->style));
            if (!ed) return FALSE;
            SetWindowLongPtrA(h, sizeof(LONG_PTR), reinterpret_cast<LONG_PTR>(ed));
            return DefWindowProcA(h, msg, w, l);
        }
        EditorWindow* ed = FromControl(h);
        // Messages can come before WM_NCCREATE or after the editor is gone; they get the default
        // handling.
        if (!ed) return DefWindowProcA(h, msg, w, l);
        if (msg == WM_NCDESTROY) {
            // Both slots are cleared before the delete, so a message sent while the destructor
            // runs finds no editor. Slot 0 points into the editor itself and would dangle
            // otherwise. The child windows are already destroyed at this point.
            SetWindowLongPtrA(h, 0, 0);
            SetWindowLongPtrA(h, sizeof(LONG_PTR), 0);
            delete ed;
            return DefWindowProcA(h, msg, w, l);
        }
        return ed->ControlMessage(msg, w, l);
    } catch (const std::bad_alloc&) {
        // Out of memory in the middle of an operation: the operation is dropped, the window
        // lives on, and the parent hears of it.
        if (EditorWindow* ed = FromControl(h)) ed->ReportNoMemory();
        return 0;
    } catch (...) {
        return 0;
    }
}

LRESULT CALLBACK TextProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    try {
        if (msg == WM_NCCREATE) {
            auto* cs = reinterpret_cast<CREATESTRUCTA*>(l);
            // Create passes its own this pointer as the creation parameter, so the text area knows
            // its editor from its first messages on.
            SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
            return DefWindowProcA(h, msg, w, l);
        }
        EditorWindow* ed = FromText(h);
        if (!ed || msg == WM_NCDESTROY) {
            // The slot is emptied, but the editor is not deleted here: the control window does
            // that when its own WM_NCDESTROY comes.
            if (msg == WM_NCDESTROY) SetWindowLongPtrA(h, 0, 0);
            return DefWindowProcA(h, msg, w, l);
        }
        return ed->TextMessage(msg, w, l);
    } catch (const std::bad_alloc&) {
        if (EditorWindow* ed = FromText(h)) ed->ReportNoMemory();
        return 0;
    } catch (...) {
        return 0;
    }
}

// Pasted text gets CR LF line breaks, whatever it came with.
std::string WithCrLf(const char* s, size_t n) {
    std::string out;
    // The extra sixteenth leaves room for the CRs added to lone LFs; text with more short lines
    // than that just makes the string grow.
    out.reserve(n + n / 16);
    for (size_t i = 0; i < n; ++i) {
        char c = s[i];
        if (c == '\r') {
            out += "\r\n";
            // A CR LF pair counts as one break, so its LF is skipped. "a\r\nb\nc\r" becomes
            // "a\r\nb\r\nc\r\n".
            if (i + 1 < n && s[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// The size of what is left of a stream whose cookie is a file handle, to reserve the room up
// front. Any other cookie gives 0 and the buffer grows as the text comes.
int64_t StreamSizeHint(DWORD_PTR cookie) {
    HANDLE h = reinterpret_cast<HANDLE>(cookie);
    if (!IsRealHandle(h) || GetFileType(h) != FILE_TYPE_DISK) return 0;
    LARGE_INTEGER size, pos, zero;
    zero.QuadPart = 0;
    // Moving by zero from the current position reads the position without changing it, so the
    // caller's next read starts where it would have.
    if (!GetFileSizeEx(h, &size) || !SetFilePointerEx(h, zero, &pos, FILE_CURRENT)) return 0;
    int64_t left = size.QuadPart - pos.QuadPart;
    // A file already at its end, or with 1 GiB or more left, gives no hint. That costs speed at
    // most, since the stream loop stops when the callback has no more to give.
    return left > 0 && left < (int64_t(1) << 30) ? left : 0;
}

} // namespace

// Registers both classes or neither: if the second fails, the first is taken back, so a failed
// call can be tried again.
bool RegisterEditorClasses(HINSTANCE instance) {
    gInstance = instance;
    WNDCLASSA wc{};
    // A global class can be created by name from any module of the process. The text area class
    // below lacks this flag, as only Create makes windows of it.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ControlProc;
    wc.cbWndExtra = 2 * sizeof(LONG_PTR); // 0: the state record, 4: the editor
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kEditorClassName;
    if (!RegisterClassA(&wc)) return false;

    WNDCLASSA tc{};
    tc.style = CS_DBLCLKS;
    tc.lpfnWndProc = TextProc;
    tc.cbWndExtra = sizeof(LONG_PTR);
    tc.hInstance = instance;
    tc.lpszClassName = kTextAreaClass;
    if (!RegisterClassA(&tc)) {
        UnregisterClassA(kEditorClassName, instance);
        return false;
    }
    return true;
}

// The windows of both classes must be destroyed first, because UnregisterClassA fails for a class
// that still has one.
void UnregisterEditorClasses(HINSTANCE instance) {
    UnregisterClassA(kTextAreaClass, instance);
    UnregisterClassA(kEditorClassName, instance);
}

// Runs inside WM_NCCREATE, before the window can take children, so it sets up plain data only. The
// child windows follow in Create, on WM_CREATE.
EditorWindow::EditorWindow(HWND hwnd, DWORD style) : hwnd_(hwnd), style_(style) {
    record_.editor = hwnd;
    // The position in this table is the index into colours_.basic, so the order must stay in step
    // with the code that reads it. If kBasicColourCount grew without a new value here, the added
    // entry would be zero, which is black.
    static const DWORD kDefaults[kBasicColourCount] = {
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(49, 106, 197),  RGB(255, 255, 255),
        RGB(0, 128, 0),     RGB(163, 21, 21),   RGB(128, 0, 128),   RGB(255, 255, 215),
        RGB(232, 242, 254), RGB(255, 210, 210), RGB(240, 240, 240), RGB(128, 128, 128),
        RGB(43, 145, 175),  RGB(9, 134, 88)};
    std::memcpy(colours_.basic, kDefaults, sizeof kDefaults);
    for (DWORD& g : colours_.groups) g = RGB(0, 0, 255);
    // The style bits switch colouring off, so a style without them gives a fully coloured editor;
    // hence the negation here and in SetStyle.
    core_.Syntax().colourSyntax = !(style & kEditorStyleNoSyntax);
    core_.Syntax().colourKeywords = !(style & kEditorStyleNoKeywords);
}

EditorWindow::~EditorWindow() {
    // A bitmap can't be deleted while it is selected into a device context, so the original ones
    // go back in before the members release theirs.
    if (backDc_ && backOldBitmap_) SelectObject(backDc_.get(), backOldBitmap_);
    if (markerDc_ && markerOldBitmap_) SelectObject(markerDc_.get(), markerOldBitmap_);
}

// Second stage of construction, called for WM_CREATE. Only a missing text area makes it fail;
// ControlMessage then answers -1, the system destroys the window, and WM_NCDESTROY deletes the
// editor.
bool EditorWindow::Create() {
    // The record is a member of the editor, so the address stays valid until WM_NCDESTROY clears
    // the slot.
    SetWindowLongPtrA(hwnd_, 0, reinterpret_cast<LONG_PTR>(&record_));
    text_ = CreateWindowExA(0, kTextAreaClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 0,
                            0, hwnd_, nullptr, gInstance, this);
    if (!text_) return false;
    record_.textArea = text_;
    hscroll_ = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 0, 0,
                               hwnd_, nullptr, gInstance, nullptr);
    // The buttons start without WS_VISIBLE and with no size. The id given here comes back in the
    // low word of WM_COMMAND, where Command tells them apart.
    auto button = [&](int id, const char* label, DWORD extra) {
        return CreateWindowExA(0, "BUTTON", label, WS_CHILD | extra, 0, 0, 0, 0, hwnd_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), gInstance,
                               nullptr);
    };
    // An auto check box toggles its own state on a click, so Command reads the state from the
    // button and keeps no toggle of its own.
    buttonLines_ = button(kEditorButtonLineNumbers, "#", BS_AUTOCHECKBOX | BS_PUSHLIKE);
    buttonUnfold_ = button(kEditorButtonUnfoldAll, "+", BS_PUSHBUTTON);
    buttonFold_ = button(kEditorButtonFoldAll, "-", BS_PUSHBUTTON);
    MakeDefaultFont();
    Measure();
    Layout();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Messages of the control window

LRESULT EditorWindow::ControlMessage(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_CREATE:
        return Create() ? 0 : -1;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_SETFOCUS:
        // The outer window does not keep the focus: the text area is the one that handles keys and
        // shows the caret.
        if (text_) SetFocus(text_);
        return 0;
    case WM_ERASEBKGND:
        // Nonzero claims the background is already erased, which stops the system from filling it
        // first and causing flicker.
        return 1;
    case WM_STYLECHANGED:
        // Changes of the extended style arrive through the same message and are ignored.
        if (w == WPARAM(GWL_STYLE)) SetStyle(reinterpret_cast<STYLESTRUCT*>(l)->styleNew);
        return 0;
    case WM_COMMAND:
        Command(w, l);
        return 0;
    case WM_HSCROLL: {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        // The thumb position in wParam is cut to 16 bits, so the full 32-bit one is read from the
        // scroll bar.
        GetScrollInfo(hscroll_, SB_CTL, &si);
        int x = xOffset_;
        switch (LOWORD(w)) {
        case SB_LINELEFT: x -= charWidth_ * 4; break;
        case SB_LINERIGHT: x += charWidth_ * 4; break;
        case SB_PAGELEFT: x -= int(si.nPage); break;
        case SB_PAGERIGHT: x += int(si.nPage); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: x = si.nTrackPos; break;
        case SB_LEFT: x = 0; break;
        case SB_RIGHT: x = si.nMax; break;
        // SB_ENDSCROLL ends up here and leaves x as it was.
        default: break;
        }
        ScrollX(x);
        return 0;
    }
    case WM_GETDLGCODE:
        // In a dialog this keeps Tab, the arrows and Enter for the editor; otherwise the dialog
        // would use them to move between controls.
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_SETFONT: {
        EditorFonts f{reinterpret_cast<HFONT>(w), nullptr, reinterpret_cast<HFONT>(w)};
        SetFonts(&f);
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(fonts_[0].get());
    case WM_SETREDRAW:
        // While redraw is off the view may fall behind the text, so turning it on brings the
        // scroll bars, the picture and the caret up to date together.
        redraw_ = w != 0;
        if (redraw_) {
            UpdateScrollBars();
            InvalidateAll();
            PlaceCaret();
        }
        return 0;

    // Text, selection and lines.
    case WM_SETTEXT:
        core_.SetText(l ? std::string_view(reinterpret_cast<const char*>(l)) : std::string_view());
        // Scroll positions and widths measured on the old text mean nothing for the new one, so
        // they are reset before Update works with them.
        topLine_ = 0;
        xOffset_ = 0;
        maxWidth_ = 0;
        Update(false);
        return TRUE;
    case WM_GETTEXT: {
        if (w == 0 || !l) return 0;
        // The size in w counts the terminating NUL, so w = 1 copies no text and writes just the
        // NUL. It is cut to INT32_MAX before the cast, as a huge size would otherwise turn
        // negative.
        int32_t n = std::min<int32_t>(core_.Length(), int32_t(std::min<WPARAM>(w - 1, INT32_MAX)));
        core_.Text().GetRange(reinterpret_cast<char*>(l), 0, n);
        reinterpret_cast<char*>(l)[n] = '\0';
        return n;
    }
    case WM_GETTEXTLENGTH:
        return core_.Length();
    case EM_GETTEXTRANGE: {
        auto* tr = reinterpret_cast<TEXTRANGEA*>(l);
        if (!tr || !tr->lpstrText) return 0;
        // Both ends are brought into the text, and the second can't fall before the first: in a
        // text of 10 bytes, {4, 2} gives an empty range at 4. The caller's buffer needs room for
        // the range plus a NUL.
        int32_t a = std::clamp<int32_t>(tr->chrg.cpMin, 0, core_.Length());
        int32_t b = tr->chrg.cpMax < 0 ? core_.Length()
                                        : std::clamp<int32_t>(tr->chrg.cpMax, a, core_.Length());
        core_.Text().GetRange(tr->lpstrText, a, b - a);
        tr->lpstrText[b - a] = '\0';
        return b - a;
    }
    case EM_STREAMIN:
        return StreamIn(w, reinterpret_cast<EDITSTREAM*>(l));
    case EM_STREAMOUT:
        return StreamOut(w, reinterpret_cast<EDITSTREAM*>(l));
    case EM_GETMODIFY:
        return core_.Modified() ? TRUE : FALSE;
    case EM_SETMODIFY:
        core_.SetModified(w != 0);
        return 0;
    case EM_EXGETSEL: {
        auto* r = reinterpret_cast<CHARRANGE*>(l);
        if (r) {
            r->cpMin = core_.SelStart();
            r->cpMax = core_.SelEnd();
        }
        return 0;
    }
    case EM_EXSETSEL: {
        auto* r = reinterpret_cast<CHARRANGE*>(l);
        if (r) SetSelectionFromMessage(r->cpMin, r->cpMax);
        // Answers with the end the core now holds, which need not be the one asked for.
        return core_.SelEnd();
    }
    case EM_GETSEL: {
        if (w) *reinterpret_cast<DWORD*>(w) = DWORD(core_.SelStart());
        if (l) *reinterpret_cast<DWORD*>(l) = DWORD(core_.SelEnd());
        // The packed result has 16 bits for each end, so positions above 65535 read as 65535. The
        // pointers carry the full values.
        return MAKELRESULT(std::min<int32_t>(core_.SelStart(), 0xFFFF), std::min<int32_t>(core_.SelEnd(), 0xFFFF));
    }
    case EM_SETSEL:
        SetSelectionFromMessage(LONG(w), LONG(l));
        return 0;
    case EM_EXLINEFROMCHAR:
        // Here and in the next messages a negative position or line stands for the caret's.
        return core_.LineOf(LONG(l) < 0 ? core_.Caret() : LONG(l));
    case EM_LINEFROMCHAR:
        return core_.LineOf(LONG(w) < 0 ? core_.Caret() : LONG(w));
    case EM_LINEINDEX: {
        int32_t line = LONG(w) < 0 ? core_.LineOf(core_.Caret()) : LONG(w);
        return line < core_.LineCount() ? core_.Text().LineStart(line) : -1;
    }
    case EM_LINELENGTH: {
        // The argument is a character position, as the edit control defines it, not a line number.
        int32_t line = core_.LineOf(LONG(w) < 0 ? core_.Caret() : LONG(w));
        return core_.Text().LineLength(line);
    }
    case EM_GETLINECOUNT:
        return core_.LineCount();
    case EM_GETLINE:
        return GetLine(LONG(w), reinterpret_cast<char*>(l));
    case EM_GETFIRSTVISIBLELINE:
        return topLine_;
    case EM_LINESCROLL: {
        // Counts as large as a LONG holds mean "to the end": added in 64 bits, never wrapped.
        auto clamped = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, 0, INT32_MAX)); };
        // With the top row at 10, a count of -50 gives -40, which becomes row 0.
        ScrollToRow(clamped(int64_t(TopRow()) + LONG(l)));
        ScrollX(clamped(xOffset_ + int64_t(LONG(w)) * charWidth_));
        return TRUE;
    }
    case EM_REPLACESEL:
        core_.ReplaceSelection(l ? std::string_view(reinterpret_cast<const char*>(l))
                                 : std::string_view(),
                               w != 0);
        Update(true);
        return 0;
    case EM_SCROLLCARET:
        core_.ShowLine(core_.LineOf(core_.Caret()));
        Update(true);
        return 0;
    case EM_FINDWORDBREAK:
        return FindWordBreak(int(w), LONG(l));
    case EM_FINDTEXTEX:
        return FindTextEx(w, reinterpret_cast<FINDTEXTEXA*>(l));
    case EM_FINDTEXT: {
        auto* ft = reinterpret_cast<FINDTEXTA*>(l);
        if (!ft || !ft->lpstrText) return -1;
        return core_.Find(ft->lpstrText, ft->chrg.cpMin, ft->chrg.cpMax, uint32_t(w));
    }
    case EM_GETSELTEXT: {
        if (!l) return 0;
        // The message carries no buffer size, so the caller must provide the length of the
        // selection plus one byte.
        std::string s = core_.SelectedText();
        std::memcpy(reinterpret_cast<char*>(l), s.data(), s.size());
        reinterpret_cast<char*>(l)[s.size()] = '\0';
        return LRESULT(s.size());
    }
    case EM_HIDESELECTION:
        // Repaints just the lines of the selection, and nothing when the setting stays the same.
        if (hideSelection_ != (w != 0)) {
            hideSelection_ = w != 0;
            InvalidateLines(core_.LineOf(core_.SelStart()), core_.LineOf(core_.SelEnd()), false);
        }
        return 0;
    case EM_POSFROMCHAR:
        return PosFromChar(w, l);
    case EM_CHARFROMPOS: {
        auto* p = reinterpret_cast<POINTL*>(l);
        return p ? PosFromPoint(p->x, p->y) : -1;
    }
    case EM_SETREADONLY:
        core_.readOnly = w != 0;
        return TRUE;
    // Accepted for programs written for a rich-edit control; they change nothing, so no text limit
    // and no event mask is kept.
    case EM_SETEVENTMASK:
    case EM_GETEVENTMASK:
    case EM_EXLIMITTEXT:
    case EM_LIMITTEXT:
        return 0;

    // Clipboard and undo.
    case WM_CUT:
        Cut();
        return 0;
    case WM_COPY:
        Copy();
        return 0;
    case WM_PASTE:
        Paste();
        return 0;
    // What the user's edit commands send: refused in a read-only control, as its keys are.
    case WM_CLEAR:
        if (core_.readOnly) return 0;
        core_.ReplaceSelection("", true);
        Update(true);
        return 0;
    case EM_UNDO:
    case WM_UNDO: {
        if (core_.readOnly) return FALSE;
        bool done = core_.Undo();
        Update(true);
        return done;
    }
    case EM_REDO: {
        if (core_.readOnly) return FALSE;
        bool done = core_.Redo();
        Update(true);
        return done;
    }
    case EM_CANUNDO:
        return core_.CanUndo();
    case EM_CANREDO:
        return core_.CanRedo();
    case EM_CANPASTE:
        // A format of 0 asks for anything that can be pasted. OEM text counts too, because Windows
        // converts between the two, so Paste can ask for CF_TEXT alone.
        return (w == 0 || w == CF_TEXT || w == CF_OEMTEXT) &&
               (IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_OEMTEXT));
    case EM_EMPTYUNDOBUFFER:
        core_.ClearUndo();
        return 0;
    case kEditorTestCounters:
        return reinterpret_cast<LRESULT>(&gEditCounters);
    case kEditorTestLimitUndo:
        core_.LimitUndoBytes(int64_t(LONG(l)));
        return 0;

    // Own messages.
    case kEditorSetFonts:
        SetFonts(reinterpret_cast<const EditorFonts*>(l));
        return 0;
    case kEditorSetColours:
        // l must point at a full colour table, as the whole of it is replaced, groups included.
        if (l) std::memcpy(&colours_, reinterpret_cast<const void*>(l), sizeof colours_);
        if (markerMargin_ > 0) RenderMarkers();
        InvalidateAll();
        return 0;
    case kEditorSetKeywords:
        // Two zeros empty the list; a null word list with a nonzero w is ignored.
        if (w == 0 && l == 0)
            core_.Keywords().Clear();
        else if (l)
            core_.Keywords().AddWords(DWORD(w), reinterpret_cast<const char*>(l));
        InvalidateAll();
        return 0;
    case kEditorSetTabs:
        // A width of 0 becomes 1 and 100 becomes 32.
        core_.tabWidth = std::clamp<int>(int(w), 1, 32);
        core_.expandTabs = l != 0;
        // Positions in pixels depend on the tab width, but the text has not changed, so the cache
        // would still look current. A version that matches no ordinary one forces it to be worked
        // out again.
        xCache_.version = ~0u;
        InvalidateAll();
        PlaceCaret();
        return 0;
    case kEditorSetAutoIndent:
        core_.autoIndent = l != 0;
        return 0;
    case kEditorSetWheelLines:
        // 0 means the default of 3 lines. A system setting of "one page", which is -1 as an int,
        // comes out as 1.
        wheelLines_ = w == 0 ? 3 : std::clamp<int>(int(w), 1, 30);
        return 0;
    case kEditorSetHook:
        // A null hook just asks for the current procedure. Otherwise the text area is subclassed
        // and the previous procedure returned; the hook has to pass on what it doesn't handle
        // through that one, or the text area stops working.
        if (!l) return GetWindowLongPtrA(text_, GWLP_WNDPROC);
        return SetWindowLongPtrA(text_, GWLP_WNDPROC, l);
    case kEditorShowCaretLine:
        ShowCaretLine();
        return 0;
    case kEditorRepaint:
        UpdateScrollBars();
        InvalidateAll();
        return 0;
    case kEditorSetCharClass:
        // Word boundaries depend on these classes, so what was worked out from the old ones is
        // dropped through SyntaxChanged.
        core_.Syntax().classes.Set(static_cast<unsigned char>(w & 0xFF), uint8_t(l));
        core_.SyntaxChanged();
        Update(false);
        return 0;
    case kEditorSetCommentBlock: {
        std::string open = w ? reinterpret_cast<const char*>(w) : "";
        std::string close = l ? reinterpret_cast<const char*>(l) : "";
        SyntaxSettings& s = core_.Syntax();
        // The marks are compared first, so that sending the same pair again doesn't throw away the
        // syntax state. They are held as strings, and the caller's buffers may go once the message
        // returns.
        if (open != s.blockOpen || close != s.blockClose) {
            s.blockOpen = open;
            s.blockClose = close;
            core_.SyntaxChanged();
            Update(false);
        }
        return 0;
    }
    case kEditorSetParseMode:
        if (core_.Syntax().parseMode != int(l)) {
            core_.Syntax().parseMode = int(l);
            core_.SyntaxChanged();
            Update(false);
        }
        return 0;
    case kEditorAddBlock: {
        // A null definition empties the list. A caller replacing the set sends null, then one
        // message per definition, then kEditorBlocksDefined, which scans the text once for all of
        // them.
        auto* d = reinterpret_cast<const EditorBlockDefinition*>(l);
        if (!d) {
            core_.ClearBlockDefs();
            return 0;
        }
        auto str = [](const char* s) { return s ? std::string_view(s) : std::string_view(); };
        core_.AddBlockDef(MakeBlockDef(str(d->start), str(d->end), str(d->middle1),
                                       str(d->middle2), d->flags));
        return 0;
    }
    case kEditorBlocksDefined:
        core_.RescanBlocks();
        Update(false);
        return 0;
    case kEditorSetLineBack:
        core_.SetBackground(LONG(w), int(l));
        Update(false);
        return 0;
    case kEditorSetMarker:
        core_.SetMarker(LONG(w), int(l));
        Update(false);
        return 0;
    case kEditorGetMarker:
        return core_.Marker(LONG(w));
    case kEditorRemoveMarkers:
        core_.RemoveAllMarkers(int(l));
        Update(false);
        return 0;
    case kEditorNextMarker:
        return core_.NextMarker(LONG(w), int(l));
    case kEditorPrevMarker:
        return core_.PreviousMarker(LONG(w), int(l));
    case kEditorIsBlockStart:
        return l ? core_.OpensBlock(LONG(w), reinterpret_cast<const char*>(l)) : -1;
    case kEditorSkipBlockMark: {
        auto* d = reinterpret_cast<const EditorBlockDefinition*>(l);
        if (!d) return 0;
        auto str = [](const char* s) { return s ? std::string_view(s) : std::string_view(); };
        return core_.BelongsToRoutine(LONG(w), MakeBlockDef(str(d->start), str(d->end),
                                                            str(d->middle1), str(d->middle2),
                                                            d->flags));
    }
    case kEditorFold: {
        bool done = core_.Fold(LONG(w));
        Update(false);
        return done;
    }
    case kEditorUnfold: {
        bool done = core_.Unfold(LONG(w));
        Update(false);
        return done;
    }
    case kEditorFoldAll:
        core_.FoldAll();
        Update(false);
        return 0;
    case kEditorUnfoldAll:
        core_.UnfoldAll();
        Update(false);
        return 0;
    case kEditorIsLineHidden:
        return core_.IsHidden(LONG(w));
    case kEditorSetDivider:
        core_.SetDivider(LONG(w), l != 0);
        Update(false);
        return 0;
    case kEditorSetSegment:
        core_.SetSegment(LONG(w), l != 0);
        Update(false);
        return 0;
    case kEditorWordAtCaret:
        return CopyWord(core_.WordAt(core_.Caret()), w, reinterpret_cast<char*>(l));
    case kEditorWordAtMouse: {
        POINT p;
        GetCursorPos(&p);
        // Takes the mouse position at the moment the message is handled, in the text area's
        // coordinates, as PosFromPoint expects.
        ScreenToClient(text_, &p);
        int32_t pos = PosFromPoint(p.x, p.y);
        std::string word = pos >= 0 ? core_.WordAt(pos) : std::string();
        return CopyWord(word, w, reinterpret_cast<char*>(l));
    }
    default:
        return DefWindowProcA(hwnd_, msg, w, l);
    }
}

// Follows the edit control's conventions. In a text of 100 bytes, (0, -1) selects everything, (5,
// -1) selects 5 to 100, and a negative start drops the selection and leaves the caret in place.
void EditorWindow::SetSelectionFromMessage(LONG start, LONG end) {
    const int32_t len = core_.Length();
    if (start == 0 && end == -1)
        core_.SetSelection(0, len);
    else if (start < 0)
        core_.SetCaret(core_.Caret());
    else
        core_.SetSelection(start, end < 0 ? len : end);
    // -1 means no x is remembered; the next move up or down takes it afresh from the caret.
    preferredX_ = -1;
    Update(false);
}

// Reads through the callback, either into the selection as one undoable edit or in place of the
// whole text. The result counts the bytes read, and after a failed read it can be above zero, so a
// caller must look at dwError to know whether the text went in.
LRESULT EditorWindow::StreamIn(WPARAM flags, EDITSTREAM* es) {
    if (!es || !es->pfnCallback) return 0;
    es->dwError = 0;
    LONG total = 0;
    if (flags & SFF_SELECTION) {
        std::string s;
        char buf[65536];
        // Caught here and not in ControlProc, because the caller also has to find the failure in
        // dwError.
        try {
            for (;;) {
                LONG got = 0;
                DWORD err =
                    es->pfnCallback(es->dwCookie, reinterpret_cast<LPBYTE>(buf), sizeof buf, &got);
                if (err) {
                    es->dwError = err;
                    break;
                }
                if (got <= 0) break;
                // Limits the count to the buffer, should the callback claim more than it was
                // offered.
                s.append(buf, size_t(std::min<LONG>(got, sizeof buf)));
            }
        } catch (const std::bad_alloc&) {
            es->dwError = ERROR_NOT_ENOUGH_MEMORY;
            ReportNoMemory();
            return 0;
        }
        if (es->dwError) return LONG(s.size()); // half a read is not put in
        // The core can refuse the edit, for instance when the undo text has no room; that is
        // reported as lack of memory, with a result of 0.
        const bool done = core_.ReplaceSelection(s, true);
        if (!done) es->dwError = ERROR_NOT_ENOUGH_MEMORY;
        Update(true);
        return done ? LONG(s.size()) : 0;
    }
    // A read that fails part way puts the text it replaced back, so the caller never takes half
    // a file for the document. Loading into an empty editor, the usual case, copies nothing.
    struct Previous {
        std::string text;
        int32_t anchor, caret, topLine;
        int xOffset;
        bool modified;
    } previous{{}, core_.Anchor(), core_.Caret(), topLine_, xOffset_, core_.Modified()};
    try {
        // The copy must be made before BeginStreamIn, while the old text is still in place.
        previous.text = core_.Text().All();
    } catch (const std::bad_alloc&) {
        es->dwError = ERROR_NOT_ENOUGH_MEMORY; // nothing read, nothing changed
        return 0;
    }
    try {
        core_.BeginStreamIn(StreamSizeHint(es->dwCookie)); // the room for a big file may fail
        for (;;) {
            // The callback writes straight into the text's own storage, and StreamCommit then
            // accepts the bytes that came. The space is asked for anew in each round. A file of
            // 2.5 MiB arrives as 1, 1 and 0.5 MiB, then a read of 0 ends the loop with total at
            // 2621440.
            char* p = core_.StreamSpace(kStreamChunk);
            LONG got = 0;
            DWORD err = es->pfnCallback(es->dwCookie, reinterpret_cast<LPBYTE>(p), kStreamChunk, &got);
            if (err) {
                es->dwError = err;
                break;
            }
            if (got <= 0) break;
            got = std::min(got, kStreamChunk);
            core_.StreamCommit(got);
            total += got;
        }
    } catch (const std::bad_alloc&) {
        es->dwError = ERROR_NOT_ENOUGH_MEMORY;
    }
    // Needed after success and failure alike, to end streaming before the text is used or replaced
    // again.
    core_.EndStreamIn();
    topLine_ = 0;
    xOffset_ = 0;
    maxWidth_ = 0;
    if (es->dwError) {
        core_.SetText(""); // the part read gives its memory back first
        core_.SetText(previous.text);
        // Selection and modified flag come after the text they belong to, since setting the text
        // would disturb them.
        core_.SetSelection(previous.anchor, previous.caret);
        core_.SetModified(previous.modified);
        topLine_ = previous.topLine;
        xOffset_ = previous.xOffset;
    }
    Update(false);
    return total;
}

// Hands the selection or the whole text to the callback piece by piece. The result is the number
// of bytes the callback took; dwError tells whether that was all of them.
LRESULT EditorWindow::StreamOut(WPARAM flags, EDITSTREAM* es) {
    if (!es || !es->pfnCallback) return 0;
    es->dwError = 0;
    const TextModel& t = core_.Text();
    int32_t from = 0, to = t.Length();
    if (flags & SFF_SELECTION) {
        from = core_.SelStart();
        to = core_.SelEnd();
    }
    LONG total = 0;
    // The stored pieces of the text go out as they are, without a copy.
    bool failed = false;
    t.ForEachSegment(from, to - from, [&](const char* piece, int32_t, int32_t n) {
        // The returns below leave just this lambda, not ForEachSegment, so the failed flag makes
        // it do nothing for the pieces still to come.
        for (int32_t a = 0; a < n && !failed;) {
            LONG want = std::min<LONG>(n - a, kStreamChunk * 4);
            LONG done = 0;
            // The callback type is shared with reading and wants a writable pointer, but these are
            // the editor's own bytes and the callback must not change them.
            auto* p = reinterpret_cast<LPBYTE>(const_cast<char*>(piece + a));
            DWORD err = es->pfnCallback(es->dwCookie, p, want, &done);
            if (err) {
                es->dwError = err;
                failed = true;
                return;
            }
            if (done <= 0 || done > want) {
                es->dwError = ERROR_WRITE_FAULT; // the callback took nothing: give up, loudly
                failed = true;
                return;
            }
            // The callback may take less than offered; the next round goes on from there. A piece
            // of 10 MiB goes out as 4, 4 and 2 MiB if each offer is taken in full.
            a += done;
            total += done;
        }
    });
    return total;
}

LRESULT EditorWindow::GetLine(int32_t line, char* buf) {
    if (!buf || line < 0 || line >= core_.LineCount()) return 0;
    // The caller puts the buffer size in its first two bytes, so it must be read before the text
    // overwrites them. No NUL is added: a line of 120 bytes with a size of 80 gives 80 bytes and
    // the result 80.
    const int32_t size = *reinterpret_cast<const WORD*>(buf);
    const int32_t start = core_.Text().LineStart(line);
    const int32_t n = std::min(core_.Text().LineEnd(line) - start, size);
    if (n > 0) core_.Text().GetRange(buf, start, n);
    return n;
}

// Offers the core's idea of words through the codes of an edit control's word-break procedure, so
// a program moves by the same words as the keys do. An unknown code gives the position back,
// limited to the text.
LRESULT EditorWindow::FindWordBreak(int op, int32_t pos) {
    pos = std::clamp(pos, 0, core_.Length());
    switch (op) {
    case WB_LEFT:
    case WB_LEFTBREAK:
    case WB_MOVEWORDLEFT:
        return core_.WordStartLeft(pos);
    case WB_RIGHT:
    case WB_RIGHTBREAK:
        return core_.WordRangeAt(pos).second;
    case WB_MOVEWORDRIGHT:
        return core_.NextWordPos(pos);
    case WB_ISDELIMITER:
        return !core_.Syntax().classes.IsWord(core_.Text().CharAt(pos));
    case WB_CLASSIFY:
        return core_.Syntax().classes.Of(core_.Text().CharAt(pos));
    default:
        return pos;
    }
}

LRESULT EditorWindow::FindTextEx(WPARAM flags, FINDTEXTEXA* ft) {
    if (!ft) return -1;
    // Set before anything can fail, so a caller that looks only at the range sees -1 when nothing
    // was found.
    ft->chrgText.cpMin = ft->chrgText.cpMax = -1;
    if (!ft->lpstrText) return -1;
    std::string_view needle(ft->lpstrText);
    int32_t at = core_.Find(needle, ft->chrg.cpMin, ft->chrg.cpMax, uint32_t(flags));
    if (at >= 0) {
        ft->chrgText.cpMin = at;
        // The end lies just past the match: three letters found at 10 give 10 to 13.
        ft->chrgText.cpMax = at + int32_t(needle.size());
    }
    return at;
}

LRESULT EditorWindow::PosFromChar(WPARAM w, LPARAM l) {
    // Rich-edit form: wParam points at a POINTL, lParam is the position. Edit-control form:
    // wParam is the position and the result packs x and y.
    const bool richForm = w >= 0x10000;
    // Windows maps nothing below address 0x10000, so a smaller w can't be a pointer and must be a
    // position. Positions from 65536 up therefore need the rich-edit form.
    int32_t pos = std::clamp<int32_t>(richForm ? LONG(l) : LONG(w), 0, core_.Length());
    const int32_t line = core_.LineOf(pos);
    // Rows count shown lines, so folded ones take no height. The row is negative for a line above
    // the view, and y with it.
    const int32_t row = core_.Marks().RowOfLine(line) - TopRow();
    const int x = textLeft_ + XOfPos(pos) - xOffset_;
    const int y = row * lineHeight_;
    if (richForm) {
        auto* p = reinterpret_cast<POINTL*>(w);
        p->x = x;
        p->y = y;
        return 0;
    }
    // Going through short keeps the sign of points left of or above the view, for callers that
    // unpack with GET_X_LPARAM.
    return MAKELRESULT(WORD(short(x)), WORD(short(y)));
}

LRESULT EditorWindow::CopyWord(const std::string& word, WPARAM size, char* buf) {
    if (!buf || size == 0) return 0;
    // One byte stays free for the NUL: "counter" with a size of 4 is stored as "cou" and the
    // result is 3.
    size_t n = std::min<size_t>(word.size(), size - 1);
    std::memcpy(buf, word.data(), n);
    buf[n] = '\0';
    return LRESULT(n);
}

// Called once the window already has its new style. Turning colouring on or off changes the syntax
// result, and the layout is worked out again as well.
void EditorWindow::SetStyle(DWORD style) {
    style_ = style;
    SyntaxSettings& s = core_.Syntax();
    s.colourSyntax = !(style & kEditorStyleNoSyntax);
    s.colourKeywords = !(style & kEditorStyleNoKeywords);
    core_.SyntaxChanged();
    Layout();
    Update(false);
}

void EditorWindow::Command(WPARAM w, LPARAM) {
    switch (LOWORD(w)) {
    case WORD(kEditorButtonLineNumbers):
        // The button has already toggled itself, so its state is read and not flipped here, which
        // keeps the two in step.
        lineNumbers_ = SendMessageA(buttonLines_, BM_GETCHECK, 0, 0) == BST_CHECKED;
        Layout();
        InvalidateAll();
        // The focus moves back to the text only if the click had put it on the button.
        if (HIWORD(w) == BN_CLICKED && GetFocus() == buttonLines_) SetFocus(text_);
        break;
    case kEditorCommandUnfoldAll:
    case kEditorCommandFoldAll:
        // The program decides: pass the request on and give the focus back to the text.
        if (GetFocus() != text_) SetFocus(text_);
        // Nothing is folded here. The parent gets the command with this control as the sender and
        // can answer with kEditorFoldAll or kEditorUnfoldAll.
        SendMessageA(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(LOWORD(w), 0),
                     reinterpret_cast<LPARAM>(hwnd_));
        break;
    default:
        break;
    }
}

void EditorWindow::ShowCaretLine() {
    const int32_t line = core_.LineOf(core_.Caret());
    core_.ShowLine(line);
    Update(false);
    // Taken after ShowLine and Update, because opening a fold changes which row a line is on.
    const int32_t row = core_.Marks().RowOfLine(line);
    const int page = PageRows();
    // Leaves the view alone if the line is already in it, otherwise puts the line near the middle:
    // row 200 with 40 rows to a page makes row 180 the top one.
    if (row < TopRow() || row >= TopRow() + page) ScrollToRow(row - page / 2);
    Update(true);
}

// ---------------------------------------------------------------------------------------------
// Clipboard

void EditorWindow::Copy() {
    if (!core_.HasSelection()) return;
    std::string s = core_.SelectedText();
    // The block is made before the clipboard is opened and emptied, so running out of memory here
    // leaves its old content in place.
    GlobalMemory mem = GlobalBlockOf({s, std::string_view("", 1)});
    if (!mem) return;
    ClipboardScope clip(hwnd_);
    // Emptying makes this window the owner, which Windows requires before new data can be put in.
    if (!clip || !EmptyClipboard()) return;
    GiveToClipboard(CF_TEXT, mem);
}

void EditorWindow::Cut() {
    if (!core_.HasSelection() || core_.readOnly) return;
    // Copies first, while the text is still selected.
    Copy();
    core_.ReplaceSelection("", true);
    Update(true);
}

void EditorWindow::Paste() {
    if (core_.readOnly) return;
    std::string s;
    {
        // The inner block ends before the edit, so the clipboard is not held open while the text
        // changes and the view updates.
        ClipboardScope clip(hwnd_);
        if (!clip) return;
        // The handle stays the clipboard's property and must not be freed here.
        HANDLE h = GetClipboardData(CF_TEXT);
        if (!h) return;
        tesk::GlobalLocked locked(h); // unlocked however the copy ends (it may not fit in memory)
        const char* p = locked.get();
        if (!p) return;
        // The search for the NUL stops at the size of the block, because another program's data
        // may come without one.
        s = WithCrLf(p, strnlen(p, GlobalSize(h)));
    }
    core_.ReplaceSelection(s, true);
    Update(true);
}

// ---------------------------------------------------------------------------------------------
// The text area: input and painting

LRESULT EditorWindow::TextMessage(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        ViewResized();
        return 0;
    case WM_SETFOCUS:
        hasFocus_ = true;
        MakeCaret();
        InvalidateLines(core_.LineOf(core_.SelStart()), core_.LineOf(core_.SelEnd()), false);
        return 0;
    case WM_KILLFOCUS:
        hasFocus_ = false;
        // The system has a single caret per message queue, so it exists only while this window has
        // the focus.
        DestroyCaret();
        caretWidth_ = 0;
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_KEYDOWN:
        // Marks the user as busy, so IdleWork keeps to its shorter slices for the next half
        // second.
        lastInputTick_ = GetTickCount();
        KeyDown(w);
        return 0;
    case WM_CHAR:
        lastInputTick_ = GetTickCount();
        Char(w);
        return 0;
    case WM_LBUTTONDOWN:
        MouseDown(GET_X_LPARAM(l), GET_Y_LPARAM(l), false);
        return 0;
    case WM_LBUTTONDBLCLK:
        MouseDown(GET_X_LPARAM(l), GET_Y_LPARAM(l), true);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(GET_X_LPARAM(l), GET_Y_LPARAM(l));
        return 0;
    case WM_LBUTTONUP:
        MouseUp();
        return 0;
    case WM_CAPTURECHANGED:
        // Another window has taken the mouse, so the button-up may not arrive here and the drag
        // ends now.
        if (selecting_) MouseUp();
        return 0;
    case WM_TIMER:
        if (w == kAutoScrollTimer) AutoScrollTick();
        if (w == kIdleTimer) IdleWork();
        return 0;
    case WM_MOUSEWHEEL:
        Wheel(GET_WHEEL_DELTA_WPARAM(w), false);
        return 0;
    case WM_MOUSEHWHEEL:
        Wheel(GET_WHEEL_DELTA_WPARAM(w), true);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(l) == HTCLIENT) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(text_, &p);
            SetCursor(LoadCursor(nullptr, p.x < textLeft_ ? IDC_ARROW : IDC_IBEAM));
            // TRUE stops further handling, which would set the class cursor over this one.
            return TRUE;
        }
        return DefWindowProcA(text_, msg, w, l);
    case WM_VSCROLL: {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        GetScrollInfo(text_, SB_VERT, &si);
        int32_t row = TopRow();
        switch (LOWORD(w)) {
        case SB_LINEUP: row -= 1; break;
        case SB_LINEDOWN: row += 1; break;
        // A page moves one row less than fits, so a row of the old view stays for orientation: 40
        // rows move 39. At least one row is moved, even in a very low window.
        case SB_PAGEUP: row -= std::max(1, PageRows() - 1); break;
        case SB_PAGEDOWN: row += std::max(1, PageRows() - 1); break;
        case SB_THUMBTRACK:
        // As in the horizontal case, the position comes from the scroll bar, since 16 bits would
        // not reach beyond row 65535.
        case SB_THUMBPOSITION: row = si.nTrackPos; break;
        case SB_TOP: row = 0; break;
        case SB_BOTTOM: row = si.nMax; break;
        default: break;
        }
        ScrollToRow(row);
        return 0;
    }
    default:
        return DefWindowProcA(text_, msg, w, l);
    }
}

// Comment states ahead of need, in slices short enough never to hold up a keystroke: the
// shortest while the user is at work, a few milliseconds when idle.
void EditorWindow::IdleWork() {
    LARGE_INTEGER freq, start, now;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&start);
    // Unsigned subtraction stays right when the tick count wraps round to zero.
    const bool busy = GetTickCount() - lastInputTick_ < kBusyMs;
    // Multiplying before dividing keeps the precision: at 10000000 ticks a second the busy budget
    // is 4000 ticks and the idle one 40000.
    const LONGLONG budget = freq.QuadPart * (busy ? kBusySliceUs : kIdleSliceUs) / 1000000;
    for (;;) {
        // True means there is nothing left to do, so the timer stops, and idleTimer_ records that
        // it must be set again for new work. At least one step runs on each tick, however small
        // the budget.
        if (core_.AdvanceCommentStates(kIdleLines)) {
            KillTimer(text_, kIdleTimer);
            idleTimer_ = false;
            return;
        }
        QueryPerformanceCounter(&now);
        if (now.QuadPart - start.QuadPart >= budget) return;
    }
}

void EditorWindow::MoveCaret(int32_t pos, bool extend, int direction) {
    if (extend)
        core_.SetSelection(core_.Anchor(), pos);
    else
        core_.SetCaret(pos);
    // The caret never rests in a folded block: it steps over it in the direction it went.
    const int32_t line = core_.LineOf(core_.Caret());
    if (core_.IsHidden(line)) {
        const LineMarks& m = core_.Marks();
        int32_t shown = direction >= 0 ? m.ShownAtOrAfter(line) : m.ShownAtOrBefore(line);
        int32_t p = direction >= 0 && shown > line ? core_.Text().LineStart(shown)
                                                   : core_.Text().LineEnd(shown);
        if (extend)
            core_.SetSelection(core_.Anchor(), p);
        else
            core_.SetCaret(p);
    }
    Update(true);
}

// Moves by shown rows, so folded blocks are stepped over. The x where the run of moves began is
// kept, so the caret passes through a short line and returns to its old column on the next long
// one.
void EditorWindow::MoveRows(int rows, bool extend) {
    const LineMarks& m = core_.Marks();
    const int32_t caret = core_.Caret();
    if (preferredX_ < 0) preferredX_ = XOfPos(caret);
    const int32_t maxRow = std::max(0, m.VisibleLines() - 1);
    // At the first or last row the move stops at that row; the caret may still shift to the
    // remembered x.
    int32_t row = std::clamp(m.RowOfLine(core_.LineOf(caret)) + rows, 0, maxRow);
    int32_t line = m.LineOfRow(row);
    int keepX = preferredX_;
    int32_t pos = PosOfX(line, keepX);
    if (extend)
        core_.SetSelection(core_.Anchor(), pos);
    else
        core_.SetCaret(pos);
    Update(true);
    // Put back after Update, so the x lasts through the whole run of moves whatever Update does to
    // it.
    preferredX_ = keepX;
}

void EditorWindow::KeyDown(WPARAM vk) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const TextModel& t = core_.Text();
    const int32_t caret = core_.Caret();
    const int32_t line = core_.LineOf(caret);
    // Any key but the four that move by rows ends the run, so the next move up or down starts from
    // the caret's own x.
    if (vk != VK_UP && vk != VK_DOWN && vk != VK_PRIOR && vk != VK_NEXT) preferredX_ = -1;
    switch (vk) {
    case VK_LEFT:
        // With 5 to 9 selected, plain Left goes to 5 and plain Right to 9 without a further step.
        // With Ctrl the word move starts from the caret, selection or not.
        if (ctrl)
            MoveCaret(core_.PrevWordPos(caret), shift, -1);
        else if (core_.HasSelection() && !shift)
            MoveCaret(core_.SelStart(), false, -1);
        else
            MoveCaret(core_.PrevCharPos(caret), shift, -1);
        break;
    case VK_RIGHT:
        if (ctrl)
            MoveCaret(core_.NextWordPos(caret), shift, 1);
        else if (core_.HasSelection() && !shift)
            MoveCaret(core_.SelEnd(), false, 1);
        else
            MoveCaret(core_.NextCharPos(caret), shift, 1);
        break;
    case VK_UP:
        // Ctrl with Up or Down scrolls the view and leaves the caret where it is.
        if (ctrl)
            ScrollToRow(TopRow() - 1);
        else
            MoveRows(-1, shift);
        break;
    case VK_DOWN:
        if (ctrl)
            ScrollToRow(TopRow() + 1);
        else
            MoveRows(1, shift);
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        const int page = std::max(1, PageRows() - 1);
        const int rows = vk == VK_PRIOR ? -page : page;
        // The view scrolls first and the caret then moves by as many rows, so it keeps its height
        // on the screen where both have room.
        ScrollToRow(TopRow() + rows);
        MoveRows(rows, shift);
        break;
    }
    case VK_HOME:
        MoveCaret(ctrl ? 0 : core_.HomeTarget(caret), shift, -1);
        break;
    case VK_END:
        MoveCaret(ctrl ? core_.Length() : t.LineEnd(line), shift, 1);
        break;
    case VK_INSERT:
        if (ctrl) {
            Copy();
        } else if (shift) {
            Paste();
        } else {
            core_.overwrite = !core_.overwrite;
            // The record reached through the control's slot 0 mirrors the mode, so both must
            // change together. The caret is remade only with the focus, as there is none
            // otherwise.
            record_.overwrite = core_.overwrite ? 1 : 0;
            if (hasFocus_) MakeCaret();
        }
        break;
    case VK_DELETE:
        if (core_.readOnly) break;
        if (shift) {
            Cut();
            break;
        }
        if (ctrl)
            core_.DeleteWordRight();
        else
            core_.DeleteForward();
        Update(true);
        break;
    default:
        // The letter shortcuts are handled on key down; Char drops the control codes they also
        // produce.
        if (!ctrl) break;
        switch (vk) {
        case 'A':
            core_.SetSelection(0, core_.Length());
            Update(false);
            break;
        case 'C':
            Copy();
            break;
        case 'X':
            Cut();
            break;
        case 'V':
            Paste();
            break;
        case 'Z':
            if (core_.readOnly) break;
            if (shift)
                core_.Redo();
            else
                core_.Undo();
            Update(true);
            break;
        case 'Y':
            if (core_.readOnly) break;
            core_.Redo();
            Update(true);
            break;
        default:
            break;
        }
        break;
    }
}

void EditorWindow::Char(WPARAM w) {
    if (core_.readOnly) return;
    const char c = char(w & 0xFF);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (c) {
    case '\r':
        core_.NewLine();
        break;
    case '\t':
        core_.Tab(shift);
        break;
    case '\b':
        core_.Backspace();
        break;
    case 0x7F: // Ctrl+Backspace
        core_.DeleteWordLeft();
        break;
    default:
        // The cast matters: as a signed char, a letter from 128 up would be negative and be
        // dropped along with the control codes.
        if (static_cast<unsigned char>(c) < 32) return; // Ctrl+letters come as control codes
        core_.TypeChar(c);
        break;
    }
    preferredX_ = -1;
    Update(true);
}

int32_t EditorWindow::LineAtY(int y) const {
    const LineMarks& m = core_.Marks();
    // Plain division rounds towards zero and would put points just above the view in the top row.
    // With 16-pixel lines, y = -1 and y = -16 give -1 and y = -17 gives -2.
    int32_t row = TopRow() + (y < 0 ? (y - lineHeight_ + 1) / lineHeight_ : y / lineHeight_);
    // A point above the first row or below the last counts as that row, so callers get a real line
    // for any y.
    row = std::clamp(row, 0, std::max(0, m.VisibleLines() - 1));
    return m.LineOfRow(row);
}

int32_t EditorWindow::PosFromPoint(int x, int y) const {
    // Undoes what PosFromChar adds: the left margin comes off and the horizontal scroll goes back
    // on.
    return PosOfX(LineAtY(y), x - textLeft_ + xOffset_);
}

// Tells the parent through the edit control's own out-of-space notification. It runs from the
// catch blocks, so it must manage without allocating.
void EditorWindow::ReportNoMemory() {
    SendMessageA(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), EN_ERRSPACE),
                 reinterpret_cast<LPARAM>(hwnd_));
}

void EditorWindow::NotifyMarkerClick(int32_t line) {
    EditorNotify nm{};
    nm.hdr.hwndFrom = hwnd_;
    nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID(hwnd_));
    nm.hdr.code = kEditorNotifyCode;
    nm.selStart = core_.SelStart();
    nm.selEnd = core_.SelEnd();
    nm.selKind = kSelKindMarker;
    // Carries the clicked line, not the caret's; the selection fields above still describe the
    // real selection.
    nm.caretLine = line;
    nm.caretLineStart = core_.Text().LineStart(line);
    nm.caretColumn = 0;
    nm.lastLine = core_.LineCount() - 1;
    nm.firstShownLine = topLine_;
    nm.textChanged = 0;
    nm.changedLine = -1;
    nm.blockGroup = 0;
    // Sent, not posted: the structure lives on this stack frame, and the parent must copy what it
    // wants to keep.
    SendMessageA(GetParent(hwnd_), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void EditorWindow::MouseDown(int x, int y, bool doubleClick) {
    if (GetFocus() != text_) SetFocus(text_);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const int32_t line = LineAtY(y);
    preferredX_ = -1;
    if (x < textLeft_) {
        const int markerLeft = lineMargin_;
        // LineAtY gives the last line for any point below the text, so y is checked as well;
        // without that, a click in the empty space would hit the last line's marker. With 3 rows
        // left in view at 16 pixels, y must be under 48.
        if (markerMargin_ > 0 && x >= markerLeft && x < markerLeft + markerMargin_ &&
            y < (core_.Marks().VisibleLines() - TopRow()) * lineHeight_ &&
            core_.Marker(line) != kMarkerNone) {
            NotifyMarkerClick(line);
            // Returns before the capture is taken, so a click on a marker neither selects nor
            // starts a drag.
            return;
        }
        // The line-number side selects whole lines.
        const LineMarks& m = core_.Marks();
        // Takes the next shown line, so a click on a line with a fold below it selects the hidden
        // lines too. When no later line is shown, the selection runs to the end of the text.
        const int32_t next = m.LineOfRow(m.RowOfLine(line) + 1);
        const int32_t a = core_.Text().LineStart(line);
        const int32_t b = next > line ? core_.Text().LineStart(next) : core_.Length();
        selectUnit_ = 2;
        selectAnchorStart_ = a;
        selectAnchorEnd_ = b;
        // The clicked line is included from either side: if it spans 100 to 120, an anchor at 50
        // gives 50 to 120 and an anchor at 200 gives 200 back to 100.
        if (shift)
            core_.SetSelection(core_.Anchor(), b > core_.Anchor() ? b : a);
        else
            core_.SetSelection(a, b);
    } else {
        const int32_t pos = PosFromPoint(x, y);
        if (doubleClick) {
            auto [a, b] = core_.WordRangeAt(pos);
            // Where there is no word, the double click takes a single character.
            if (a == b) b = core_.NextCharPos(a);
            selectUnit_ = 1;
            selectAnchorStart_ = a;
            selectAnchorEnd_ = b;
            core_.SetSelection(a, b);
        } else {
            selectUnit_ = 0;
            if (shift)
                core_.SetSelection(core_.Anchor(), pos);
            else
                core_.SetCaret(pos);
            selectAnchorStart_ = selectAnchorEnd_ = core_.Anchor();
        }
    }
    selecting_ = true;
    // With the capture, moves and the button-up reach the text area even outside its borders.
    SetCapture(text_);
    Update(true);
}

void EditorWindow::ExtendMouseSelection(int32_t pos) {
    int32_t a = selectAnchorStart_, b = selectAnchorEnd_;
    if (selectUnit_ == 0) {
        core_.SetSelection(core_.Anchor(), pos);
    } else {
        int32_t s = pos, e = pos;
        if (selectUnit_ == 1) {
            auto r = core_.WordRangeAt(pos);
            s = r.first;
            e = r.second;
        } else {
            const TextModel& t = core_.Text();
            const int32_t line = core_.LineOf(pos);
            s = t.LineStart(line);
            e = t.LineStart(line + 1);
        }
        // The unit first clicked stays selected whichever way the mouse goes. With the word at 10
        // to 15, dragging onto the word at 20 to 25 selects 10 to 25; dragging back onto 3 to 7
        // moves the anchor to 15 and the caret to 3.
        if (s < a)
            core_.SetSelection(b, s);
        else
            core_.SetSelection(a, std::max(e, b));
    }
    Update(true);
}

void EditorWindow::MouseMove(int x, int y) {
    if (!selecting_) return;
    const bool outside = y < 0 || y >= clientHeight_ || x < textLeft_ || x >= clientWidth_;
    // A mouse held still outside the text sends no messages, so a timer keeps the scrolling going.
    // The flag stops each further move from restarting its 50 ms interval.
    if (outside && !timer_) {
        SetTimer(text_, kAutoScrollTimer, 50, nullptr);
        timer_ = true;
    } else if (!outside && timer_) {
        KillTimer(text_, kAutoScrollTimer);
        timer_ = false;
    }
    // Over the margin the point counts as the left edge of the text.
    ExtendMouseSelection(PosFromPoint(std::max(x, textLeft_), y));
}

void EditorWindow::AutoScrollTick() {
    if (!selecting_) return;
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(text_, &p);
    // The further out the mouse is, the faster it scrolls: with 16-pixel lines, 50 pixels above
    // the view gives 3 rows a tick and 5 pixels gives 1.
    if (p.y < 0)
        ScrollToRow(TopRow() - std::max<LONG>(1, -p.y / lineHeight_));
    else if (p.y >= clientHeight_)
        ScrollToRow(TopRow() + std::max<LONG>(1, (p.y - clientHeight_) / lineHeight_));
    if (p.x < textLeft_)
        ScrollX(xOffset_ - charWidth_ * 4);
    else if (p.x >= clientWidth_)
        ScrollX(xOffset_ + charWidth_ * 4);
    // After the scroll, y is brought back into the view, so the selection ends at the row on its
    // edge. The inner max keeps the upper bound from falling below the lower one in a window with
    // no height, which std::clamp does not allow.
    const int y = std::clamp<int>(p.y, 0, std::max(0, clientHeight_ - 1));
    ExtendMouseSelection(PosFromPoint(std::max<int>(p.x, textLeft_), y));
}

void EditorWindow::MouseUp() {
    if (timer_) {
        KillTimer(text_, kAutoScrollTimer);
        timer_ = false;
    }
    if (!selecting_) return;
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED back
    // to this window, which would otherwise call MouseUp again.
    selecting_ = false;
    if (GetCapture() == text_) ReleaseCapture();
}

void EditorWindow::Wheel(int delta, bool horizontal) {
    // Fine wheels send less than a full notch at a time, so the rest is carried over: three deltas
    // of 50 make 150, which is one notch of 120 with 30 left. Negative deltas add up the same way.
    wheelRest_ += delta;
    const int notches = wheelRest_ / WHEEL_DELTA;
    wheelRest_ -= notches * WHEEL_DELTA;
    if (notches == 0) return;
    // A positive delta means right for the tilt wheel but up for the ordinary one, so one is added
    // and the other subtracted.
    if (horizontal)
        ScrollX(xOffset_ + notches * charWidth_ * 8);
    else
        ScrollToRow(TopRow() - notches * wheelLines_);
}

} // namespace tesk::code_editor
