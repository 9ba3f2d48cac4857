// The main of every test program: a message box that nobody answers would hang the run, so
// boxes are recorded and answered before any test starts.
#include <cstdio>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace tesk::test {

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

} // namespace tesk::test

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    tesk::test::InstallDefaultTestBoxes();
    return RUN_ALL_TESTS();
}
