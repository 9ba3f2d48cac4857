// The main of every test program: a message box or dialog that nobody answers would hang the
// run, so boxes and dialogs are recorded and answered before any test starts.
#include <cstdio>

#include <gtest/gtest.h>

#include "platform/modal_dialogs.h"
#include "tests/support/test_support.h"

namespace tesk::test {

// The low four bits of the style select the set of buttons. The answer is the one that declines:
// Cancel where it is offered, No for a Yes/No box, and OK for the rest. The text goes to stderr,
// so an unexpected box shows up in the test output.
void InstallDefaultTestBoxes() {
    SetMessageBoxHandler([](const MessageBoxRequest& r) {
        std::fprintf(stderr, "[unscripted box] %s: %s\n", r.title.c_str(), r.text.c_str());
        switch (r.style & 0xF) {
        case kBoxYesNoCancel:
        case kBoxOkCancel:
            return kAnswerCancel;
        case kBoxYesNo:
            return kAnswerNo;
        default:
            return kAnswerOk;
        }
    });
}

namespace {
void Unscripted(const char* kind, const std::string& title) {
    std::fprintf(stderr, "[unscripted dialog] %s: %s\n", kind, title.c_str());
}
} // namespace

// Each handler reports the dialog and returns at once with a default-constructed result, so
// nothing waits for a user. A test that needs a real answer installs its own handler over these;
// ModalDialogScript, for one, puts the previous observer back when it ends.
void InstallDefaultTestDialogs() {
    SetModalDialogObserver([](void* dialog, int templateId) {
        std::fprintf(stderr, "[unscripted dialog] template %d\n", templateId);
        CancelModalDialog(dialog);
    });
    SetOpenFileHandler([](const FileDialogRequest& r) {
        Unscripted("Open", r.title);
        return FileDialogResult{};
    });
    SetSaveFileHandler([](const FileDialogRequest& r) {
        Unscripted("Save", r.title);
        return FileDialogResult{};
    });
    SetFontDialogHandler([](const FontDialogRequest&) {
        Unscripted("Font", "");
        return FontDialogResult{};
    });
    SetColourDialogHandler([](const ColourDialogRequest&) {
        Unscripted("Colour", "");
        return ColourDialogResult{};
    });
    SetPageSetupHandler([](const PageSetupRequest&) {
        Unscripted("Page setup", "");
        return PageSetupResult{};
    });
    SetPrintDialogHandler([](const PrintDialogRequest&) {
        Unscripted("Print", "");
        return PrintDialogResult{};
    });
    // The return type is spelled out because nullopt alone would make the lambda return
    // std::nullopt_t.
    SetTextInputHandler([](const TextInputRequest& r) -> std::optional<std::string> {
        Unscripted("Text input", r.title);
        return std::nullopt;
    });
}

} // namespace tesk::test

int main(int argc, char** argv) {
    // GoogleTest takes its own flags out of argv here. Both installs must come before
    // RUN_ALL_TESTS, or a box in the first test could wait for ever.
    testing::InitGoogleTest(&argc, argv);
    tesk::test::InstallDefaultTestBoxes();
    tesk::test::InstallDefaultTestDialogs();
    return RUN_ALL_TESTS();
}
