/*
 * Runs a real editor control inside one shared parent window and drives it with messages sent
 * straight to its text area. The library and the parent are made once and kept for all suites,
 * while each test gets a fresh editor. What the control reports arrives in the parent's window
 * procedure, which reaches the running test through gCurrent and adds to its notes and commands.
 * SetUp and TearDown must therefore set and clear that pointer around the editor's life. The
 * stream callbacks at the end feed or collect text, and can be set to work in small chunks or to
 * fail.
 */
#include "tests/code_editor/editor_window_fixture.h"

#include <algorithm>
#include <cstring>

#include "platform/file_system.h"
#include "tests/support/test_support.h"

namespace tesk::test {

HMODULE EditorWindowTest::library_ = nullptr;
HWND EditorWindowTest::parent_ = nullptr;

namespace {
constexpr char kParentClass[] = "CodeEditorTestParent";
// The window procedure is a static function with no object of its own, so it finds the test here.
// Between tests this is null and messages get default handling.
EditorWindowTest* gCurrent = nullptr;
} // namespace

void EditorWindowTest::SetUpTestSuite() {
    // Runs again for each suite built on this fixture. The statics are shared by them, so later
    // suites reuse the first one's library and parent.
    if (library_ && parent_) return;
    const std::string dll = JoinPath(JoinPath(BuiltHomeFolder(), "Data"), "RAEdit.dll");
    library_ = LoadLibraryA(dll.c_str());
    ASSERT_NE(library_, nullptr) << "cannot load " << dll;
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kParentClass;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    RegisterClassA(&wc);
    // One parent for the whole program: destroying a top-level window costs seconds under Wine.
    parent_ = CreateWindowExA(0, kParentClass, "editor test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                              0, 820, 620, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

LRESULT CALLBACK EditorWindowTest::ParentProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (gCurrent && msg == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<const NMHDR*>(l);
        // The structure belongs to the sender and is valid during this call, so it is copied.
        // Notifications with other codes are answered with 0 and not recorded.
        if (hdr->code == kEditorNotifyCode)
            gCurrent->notes.push_back(*reinterpret_cast<const EditorNotify*>(l));
        return 0;
    }
    // Commands sent while the editor is still being created are not recorded, because editor_ is
    // set after CreateWindowExA returns.
    if (gCurrent && msg == WM_COMMAND && reinterpret_cast<HWND>(l) == gCurrent->editor_) {
        gCurrent->commands.push_back(w);
        return 0;
    }
    return DefWindowProcA(h, msg, w, l);
}

void EditorWindowTest::SetUp() {
    ASSERT_NE(library_, nullptr);
    ASSERT_NE(parent_, nullptr);
    // Set before the editor exists, so notifications sent during creation already come here. They
    // are cleared at the end of SetUp.
    gCurrent = this;
    // As the program creates it: extended style 0x200, style 0x40002000, no position or size.
    editor_ = CreateWindowExA(0x200, kEditorClassName, "", 0x40002000, 0, 0, 0, 0, parent_,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(editor_, nullptr);
    MoveWindow(editor_, 0, 0, 800, 580, TRUE);
    ShowWindow(editor_, SW_SHOW);
    SetFocus(editor_);
    Pump();
    notes.clear();
}

void EditorWindowTest::TearDown() {
    BYTE keys[256];
    GetKeyboardState(keys);
    // The key state belongs to the thread and outlives the window, so a modifier left down would
    // leak into the next test.
    keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    if (editor_) DestroyWindow(editor_);
    editor_ = nullptr;
    // Cleared after the editor is destroyed but before pumping, so late messages cannot reach a
    // test object that is about to go.
    gCurrent = nullptr;
    Pump();
}

HWND EditorWindowTest::TextArea() const {
    auto* r = reinterpret_cast<const EditorStateRecord*>(GetWindowLongA(editor_, 0));
    return r ? r->textArea : nullptr;
}

void EditorWindowTest::Load(const std::string& text) {
    StringStream s;
    s.data = text;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&s), 0, StreamFromString};
    EditorStreamIn(editor_, es);
    // Tests start from an unmodified document without the notes of loading. Recorded commands
    // stay; a test that counts them clears them itself.
    EditorSetModified(editor_, false);
    notes.clear();
}

void EditorWindowTest::Key(UINT vk, bool shift, bool ctrl) {
    BYTE keys[256];
    GetKeyboardState(keys);
    // The high bit means the key is down. Sent messages bypass the input queue, so modifiers have
    // to be put into the thread's key state by hand.
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
    HWND t = GetFocus();
    if (!t) t = TextArea();
    SendMessageA(t, WM_KEYDOWN, vk, 1);
    // The character that TranslateMessage would make of it.
    char c = 0;
    if (vk == VK_RETURN) c = '\r';
    if (vk == VK_TAB) c = '\t';
    if (vk == VK_BACK) c = ctrl ? 0x7F : '\b';
    if (c) SendMessageA(t, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
    SendMessageA(t, WM_KEYUP, vk, 0xC0000001);
    keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
}

void EditorWindowTest::Type(const std::string& s) {
    HWND t = TextArea();
    for (char c : s) {
        // A newline is typed as Enter, so "a\nb" sends a, Enter, b.
        if (c == '\n') {
            Key(VK_RETURN);
            continue;
        }
        SHORT vks = VkKeyScanA(c);
        // VkKeyScanA gives -1 when the keyboard layout has no key for the character. The key
        // messages then carry 0, and WM_CHAR still delivers the character. Shift is not set for
        // capitals.
        UINT vk = vks == -1 ? 0 : LOBYTE(vks);
        SendMessageA(t, WM_KEYDOWN, vk, 1);
        SendMessageA(t, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
        SendMessageA(t, WM_KEYUP, vk, 0xC0000001);
    }
}

void EditorWindowTest::Click(int x, int y, bool shift, bool doubleClick) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    HWND t = TextArea();
    LPARAM at = MAKELPARAM(x, y);
    SendMessageA(t, WM_LBUTTONDOWN, MK_LBUTTON | (shift ? MK_SHIFT : 0), at);
    SendMessageA(t, WM_LBUTTONUP, 0, at);
    // Windows sends a double click as down, up, double click, up, so the plain click above is its
    // first half.
    if (doubleClick) {
        SendMessageA(t, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageA(t, WM_LBUTTONUP, 0, at);
    }
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

void EditorWindowTest::Pump() {
    MSG msg;
    // The bound ends the loop even if handling a message keeps producing new ones.
    for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

DWORD CALLBACK StreamFromString(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
    auto* s = reinterpret_cast<StringStream*>(cookie);
    // With failAfterCalls at 2 the first two calls succeed and the third returns 5; a nonzero
    // return tells the control that the stream failed. The default of -1 turns this off.
    if (s->failAfterCalls >= 0 && s->calls++ >= s->failAfterCalls) return 5;
    // Ten bytes with maxChunk 4 are given as 4, 4, 2 and then 0, and the zero count marks the end
    // of the data.
    size_t n = std::min<size_t>(size_t(cb), s->data.size() - s->at);
    if (s->maxChunk) n = std::min(n, s->maxChunk);
    std::memcpy(buf, s->data.data() + s->at, n);
    s->at += n;
    *done = LONG(n);
    return 0;
}

DWORD CALLBACK StreamToString(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
    auto* s = reinterpret_cast<StringStream*>(cookie);
    if (s->failAfterCalls >= 0 && s->calls++ >= s->failAfterCalls) return 5;
    size_t n = size_t(cb);
    // A smaller chunk makes this a short write: the rest of the buffer is not stored, and done
    // reports what was.
    if (s->maxChunk) n = std::min(n, s->maxChunk);
    s->data.append(reinterpret_cast<const char*>(buf), n);
    *done = LONG(n);
    return 0;
}

} // namespace tesk::test
