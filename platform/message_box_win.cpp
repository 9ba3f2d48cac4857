/*
 * Backs the boxes with MessageBoxA, passing style and answer through unchanged, and takes error
 * texts from the system.
 */
#include "platform/message_box.h"

#include <windows.h>

namespace tesk {

int ShowSystemMessageBox(const MessageBoxRequest& request) {
    return MessageBoxA(static_cast<HWND>(request.owner), request.text.c_str(),
                       request.title.c_str(), request.style);
}

std::string SystemErrorText(unsigned long errorCode) {
    char text[4096];
    // No arguments are passed, so inserts such as %1 must stay unexpanded.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             errorCode, 0, text, sizeof text, nullptr);
    if (n == 0) return "Error " + std::to_string(errorCode);
    return std::string(text, n);
}

} // namespace tesk
