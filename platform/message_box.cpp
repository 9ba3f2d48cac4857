/*
 * Sends each box one of three ways: console mode comes first, then an installed handler, then the
 * platform's own box. The four fixed boxes only pick a title and style and take the same route,
 * ignoring the answer. The mode, its count and the handler are globals shared by all callers.
 */
#include "platform/message_box.h"

#include <utility>

#include "platform/append.h"

namespace tesk {

namespace {
// Built on first use, so a handler can be installed even while other globals are still being
// initialised.
MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}
bool gConsoleBoxes = false;
unsigned gConsoleBoxCount = 0;
} // namespace

int ShowSystemMessageBox(const MessageBoxRequest& request); // per platform

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

// Switching either way restarts the count, so read it before turning the mode off.
void SetConsoleBoxes(bool on) {
    gConsoleBoxes = on;
    gConsoleBoxCount = 0;
}
unsigned ConsoleBoxCount() { return gConsoleBoxCount; }

std::string ConsoleBoxLine(const MessageBoxRequest& request) {
    std::string line = request.title + ": ";
    const std::string& t = request.text;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\r' || t[i] == '\n') {
            // Skips the LF of a CR LF pair: "a\r\nb" gives "a b", but "a\n\nb" keeps two blanks.
            if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
            line += ' ';
        } else {
            line += t[i];
        }
    }
    return line;
}

int DefaultAnswer(unsigned style) {
    struct Buttons {
        int count;
        int answers[3];
    };
    // Indexed by the style's low four bits, so the rows must stay in the order of button values 0
    // to 6.
    static const Buttons kSets[] = {
        {1, {kAnswerOk}},
        {2, {kAnswerOk, kAnswerCancel}},
        {3, {kAnswerAbort, kAnswerRetry, kAnswerIgnore}},
        {3, {kAnswerYes, kAnswerNo, kAnswerCancel}},
        {2, {kAnswerYes, kAnswerNo}},
        {2, {kAnswerRetry, kAnswerCancel}},
        {3, {kAnswerCancel, kAnswerTryAgain, kAnswerContinue}},
    };
    unsigned set = style & 0xF;
    if (set >= sizeof kSets / sizeof kSets[0]) return kAnswerOk;
    // The default button's number; a default beyond the box's last button is its first, as
    // the system has it.
    int button = static_cast<int>((style >> 8) & 0xF);
    // Style 0x104 gives set 4, button 1, so No; 0x204 asks for button 2 of two, falls back to 0
    // and gives Yes.
    if (button >= kSets[set].count) button = 0;
    return kSets[set].answers[button];
}

int ShowMessageBox(const std::string& text, const std::string& title, unsigned style,
                   void* owner) {
    MessageBoxRequest request{text, title, style, owner};
    if (gConsoleBoxes) {
        ++gConsoleBoxCount;
        AppendToConsole(ConsoleBoxLine(request));
        return DefaultAnswer(style);
    }
    if (Handler()) return Handler()(request);
    return ShowSystemMessageBox(request);
}

void FatalBox(const std::string& text) {
    ShowMessageBox(text, "TESK FATAL ERROR", kBoxOk | kBoxIconStop | kBoxTaskModal);
}

void FileOpenFailureBox(const std::string& text) {
    ShowMessageBox(text, "File Open Failure", kBoxOk | kBoxTaskModal);
}

void WarningBox(const std::string& text) {
    ShowMessageBox(text, "TESK WARNING", kBoxOk | kBoxIconExclamation | kBoxTaskModal);
}

void SystemErrorBox(unsigned long errorCode) {
    ShowMessageBox(SystemErrorText(errorCode), "Error", kBoxOk | kBoxIconExclamation | kBoxTaskModal);
}

} // namespace tesk
