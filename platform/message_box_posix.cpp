#include "platform/message_box.h"

#include <cstdio>
#include <cstring>

namespace tesk {

// The host build has no boxes: the text goes to standard error and the first button answers.
int ShowSystemMessageBox(const MessageBoxRequest& request) {
    std::fprintf(stderr, "[%s] %s\n", request.title.c_str(), request.text.c_str());
    switch (request.style & 0xF) {
    case kBoxYesNoCancel:
    case kBoxYesNo:
        return kAnswerYes;
    default:
        return kAnswerOk;
    }
}

std::string SystemErrorText(unsigned long errorCode) {
    return std::strerror(static_cast<int>(errorCode));
}

} // namespace tesk
