/*
 * Each function formats one line through Say and returns an empty result at once, so callers take
 * the same path as after a user's cancel, with any error code left at 0. No state is kept between
 * calls.
 */
#include <cstdio>
#include <cstring>

#include "platform/common_dialogs.h"

namespace tesk {

// The host build has no dialogs: each says on standard error what it would have asked and is
// cancelled.
namespace {
void Say(const char* kind, const std::string& title) {
    std::fprintf(stderr, "[%s dialog] %s\n", kind, title.c_str());
}
} // namespace

FileDialogResult SystemOpenFileDialog(const FileDialogRequest& request) {
    Say("Open", request.title);
    return {};
}
FileDialogResult SystemSaveFileDialog(const FileDialogRequest& request) {
    Say("Save", request.title);
    return {};
}
FontDialogResult SystemFontDialog(const FontDialogRequest& request) {
    // The face name is a fixed array that may be filled to its last byte without a closing '\0',
    // so the length is bounded before the string is built.
    Say("Font", std::string(request.font.faceName,
                            strnlen(request.font.faceName, sizeof request.font.faceName)));
    return {};
}
ColourDialogResult SystemColourDialog(const ColourDialogRequest&) {
    Say("Colour", "");
    return {};
}
PageSetupResult SystemPageSetupDialog(const PageSetupRequest&) {
    Say("Page setup", "");
    return {};
}
PrintDialogResult SystemPrintDialog(const PrintDialogRequest&) {
    Say("Print", "");
    return {};
}
std::optional<std::string> SystemTextInput(const TextInputRequest& request) {
    Say("Text input", request.title);
    return std::nullopt;
}

} // namespace tesk
