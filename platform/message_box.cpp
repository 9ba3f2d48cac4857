#include "platform/message_box.h"

#include <utility>

namespace tesk {

namespace {
MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}
} // namespace

int ShowSystemMessageBox(const MessageBoxRequest& request); // per platform

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

int ShowMessageBox(const std::string& text, const std::string& title, unsigned style,
                   void* owner) {
    MessageBoxRequest request{text, title, style, owner};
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
