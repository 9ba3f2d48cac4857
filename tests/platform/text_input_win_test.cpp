// The text input's real dialog, driven from a watcher thread as a user would.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>

#include "platform/common_dialogs.h"

namespace tesk {
namespace {

// Each way of closing takes the route its user action would: the button gets a click message, the
// keys go to the field, and the close box goes to the dialog as a system command.
enum class Action { ClickOk, Enter, Escape, CloseBox };

// What the watcher saw of the dialog before acting on it.
struct Seen {
    // Stays false when no dialog turned up in time. The other members then hold only their
    // defaults, so the tests assert this one first.
    bool found = false;
    std::string caption, field, prompt;
    DWORD selStart = 0, selEnd = 0;
    bool active = false;
    bool fieldFocused = false;
    bool promptShown = false;
    // The window is in screen coordinates. The controls are in the dialog's client coordinates, so
    // they can be compared directly with the client rectangle.
    RECT window{}, client{}, field_{}, prompt_{}, ok{}, cancel{};
};

std::string TextOf(HWND h) {
    char buf[1024] = {};
    SendMessageA(h, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf));
    return buf;
}

// A RECT is passed as its two corner points, which are mapped from the screen (the null window) to
// the dialog's client area.
RECT ClientRectOf(HWND dlg, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Stops at the first match by returning FALSE. "#32770" is the window class of system dialogs; a
// dialog still hidden is passed over, so the watcher does not act before it is shown.
BOOL CALLBACK TakeDialog(HWND h, LPARAM l) {
    char cls[32] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (std::string(cls) != "#32770" || !IsWindowVisible(h)) return TRUE;
    *reinterpret_cast<HWND*>(l) = h;
    return FALSE;
}

// The visible dialog of a thread, if it has one.
HWND FindDialog(DWORD thread) {
    HWND found = nullptr;
    EnumThreadWindows(thread, TakeDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

TextInputRequest Request(std::string title, std::string text = "", std::string prompt = "") {
    TextInputRequest r;
    r.title = std::move(title);
    r.text = std::move(text);
    r.prompt = std::move(prompt);
    return r;
}

// Shows the dialog on this thread while a watcher finds it, records it, types `typed` (when
// not null) and closes it with `action`. A dialog the watcher could not drive is closed anyway
// so the test fails instead of hanging.
std::optional<std::string> Drive(const TextInputRequest& request, const char* typed,
                                 Action action, Seen& seen) {
    // Read here, not in the lambda, where the call would give the watcher's own id and the search
    // would look at the wrong thread.
    const DWORD self = GetCurrentThreadId();
    std::thread watcher([&] {
        HWND dlg = nullptr;
        // Polls for up to about five seconds, 500 rounds of 10 ms.
        for (int i = 0; i < 500 && !dlg; ++i) {
            Sleep(10);
            dlg = FindDialog(self);
        }
        if (!dlg) return;
        seen.found = true;
        HWND field = GetDlgItem(dlg, kTextInputFieldId);
        HWND prompt = GetDlgItem(dlg, 2102);
        seen.caption = TextOf(dlg);
        seen.field = TextOf(field);
        seen.prompt = TextOf(prompt);
        seen.promptShown = IsWindowVisible(prompt) != FALSE;
        // The selection has to be read before the text is replaced below, since setting the text
        // resets it.
        SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&seen.selStart),
                     reinterpret_cast<LPARAM>(&seen.selEnd));
        // The activation that follows the showing may still be on its way, and a window of
        // another test program on the same display may take it away: the focus is judged only
        // while the dialog is active.
        for (int i = 0; i < 200 && !seen.fieldFocused; ++i) {
            GUITHREADINFO gui{};
            gui.cbSize = sizeof gui;
            // The state is asked for by thread id because GetFocus would answer only for the
            // watcher's own message queue.
            if (GetGUIThreadInfo(self, &gui) && gui.hwndActive == dlg) {
                seen.active = true;
                seen.fieldFocused = gui.hwndFocus == field;
            }
            if (!seen.fieldFocused) Sleep(10);
        }
        // All geometry is taken before the action, since the windows are gone once the dialog
        // closes.
        GetWindowRect(dlg, &seen.window);
        GetClientRect(dlg, &seen.client);
        seen.field_ = ClientRectOf(dlg, field);
        seen.prompt_ = ClientRectOf(dlg, prompt);
        seen.ok = ClientRectOf(dlg, GetDlgItem(dlg, IDOK));
        seen.cancel = ClientRectOf(dlg, GetDlgItem(dlg, IDCANCEL));
        // Null leaves the first text alone, while "" empties the field, so the two cases give
        // different answers.
        if (typed) SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed));
        switch (action) {
        case Action::ClickOk:
            SendMessageA(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
            break;
        case Action::Enter:
            // The key is posted, not sent: a dialog turns Enter and Escape into its OK and Cancel
            // commands in its message loop, which a sent message would bypass.
            PostMessageA(field, WM_KEYDOWN, VK_RETURN, 0);
            break;
        case Action::Escape:
            PostMessageA(field, WM_KEYDOWN, VK_ESCAPE, 0);
            break;
        case Action::CloseBox:
            PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
        // Allows about three seconds for the action to work before falling back to Cancel, which
        // shows up as a wrong answer instead of a hang.
        for (int i = 0; i < 300 && IsWindow(dlg); ++i) Sleep(10);
        if (IsWindow(dlg)) PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0); // not closed by the action
    });
    std::optional<std::string> result = ShowTextInput(request);
    // The watcher writes through references to the caller's objects without a lock, so it must
    // have ended before `seen` is read or this frame is left.
    watcher.join();
    return result;
}

// The real dialog instead of the test program's scripted one, for one test.
class RealTextInput : public testing::Test {
protected:
    void SetUp() override { SetTextInputHandler(nullptr); }
    // Leaves a handler that answers as if cancelled, so a later test that asks for text does not
    // wait on a real dialog.
    void TearDown() override {
        SetTextInputHandler([](const TextInputRequest&) -> std::optional<std::string> {
            return std::nullopt;
        });
    }
};

// Separates an empty answer from none: Enter on an emptied field gives "", while Escape and the
// close box give nullopt even though text was typed.
TEST_F(RealTextInput, AnswersAsTheUserClosesIt) {
    struct Case {
        const char* what;
        const char* typed;
        Action action;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"OK with the first text", nullptr, Action::ClickOk, "command"},
        {"OK with a typed text", "hla -v demo", Action::ClickOk, "hla -v demo"},
        {"Enter", "typed", Action::Enter, "typed"},
        {"an emptied field", "", Action::Enter, ""},
        {"Escape", "typed", Action::Escape, std::nullopt},
        {"the close box", "typed", Action::CloseBox, std::nullopt},
    };
    int active = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        auto result = Drive(Request("Enter Command", "command"), c.typed, c.action, seen);
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(seen.caption, "Enter Command");
        EXPECT_EQ(seen.field, "command");
        EXPECT_EQ(seen.selStart, 0u);
        // "command" has seven characters, so a selection from 0 to 7 covers all of it.
        EXPECT_EQ(seen.selEnd, 7u) << "the first text is selected";
        EXPECT_TRUE(seen.fieldFocused || !seen.active) << "active, but the field has no focus";
        active += seen.active;
        EXPECT_FALSE(seen.promptShown);
    }
    // The focus check passes for a dialog that was never active, so at least one of the six cases
    // must have been active for it to count.
    EXPECT_GT(active, 0) << "the dialog was never active, so its focus went unchecked";
}

TEST_F(RealTextInput, KeepsTheTextWithinItsLimit) {
    const std::string longText(400, 'x');
    struct Case {
        unsigned maxChars;
        size_t expected;
    };
    // A limit of 298 cuts the 400 characters to 298, and 0 means no limit, so all 400 come back.
    // WM_SETTEXT is not held back by an edit control's own limit, so the answer itself has to be
    // cut.
    for (const Case& c : {Case{298, 298}, Case{0, 400}}) {
        Seen seen;
        TextInputRequest request = Request("Limit");
        request.maxChars = c.maxChars;
        auto result = Drive(request, longText.c_str(), Action::ClickOk, seen);
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(result, std::string(c.expected, 'x')) << c.maxChars;
    }
}

TEST_F(RealTextInput, LaysOutAPromptAndALongCaptionSoTheyFit) {
    Seen plain, prompted;
    Drive(Request("Goto"), nullptr, Action::Escape, plain);
    const std::string caption = "Create Template From Project: choose a name for the new template "
                                "that every new project can start from";
    const std::string prompt = "The name of the new template, as it will be listed among the "
                               "templates of a new project; a long prompt is wrapped onto more "
                               "than one line instead of being cut off.";
    Drive(Request(caption, "", prompt), nullptr, Action::Escape, prompted);
    ASSERT_TRUE(plain.found && prompted.found);
    EXPECT_EQ(prompted.prompt, prompt);
    EXPECT_TRUE(prompted.promptShown);
    EXPECT_GT(prompted.window.right - prompted.window.left, plain.window.right - plain.window.left)
        << "the long caption widens the dialog";
    // The one-line field's height serves as the measure of a line, so the check does not depend on
    // the display's font or scaling.
    const int lineHeight = plain.field_.bottom - plain.field_.top;
    EXPECT_GT(prompted.prompt_.bottom - prompted.prompt_.top, lineHeight)
        << "the prompt takes more than one line";
    // Both layouts must keep the field above the buttons, OK level with and left of Cancel, and
    // both buttons inside the client area.
    for (const Seen* s : {&plain, &prompted}) {
        EXPECT_LT(s->field_.bottom, s->ok.top);
        EXPECT_EQ(s->ok.top, s->cancel.top);
        EXPECT_LT(s->ok.right, s->cancel.left);
        EXPECT_LE(s->cancel.right, s->client.right);
        EXPECT_LE(s->ok.bottom, s->client.bottom);
    }
    EXPECT_LT(prompted.prompt_.bottom, prompted.field_.top);
}

} // namespace
} // namespace tesk
