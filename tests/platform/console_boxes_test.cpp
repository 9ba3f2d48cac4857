// Message boxes in console mode: one line each, the default answer taken.
#include <string>

#include <gtest/gtest.h>

#include "platform/message_box.h"

namespace tesk {
namespace {

// The style carries the button set, the number of the default button and an icon, which has no
// effect on the answer. Yes and No with button 2 as default gives No; with button 3, which that
// set lacks, it gives Yes.
TEST(ConsoleBoxes, DefaultAnswerIsTheDefaultButton) {
    struct Case {
        unsigned style;
        int answer;
    } cases[] = {
        {kBoxOk | kBoxIconStop, kAnswerOk},
        {kBoxOkCancel, kAnswerOk},
        {kBoxYesNo | kBoxIconExclamation, kAnswerYes},
        {kBoxYesNo | kBoxDefaultButton2, kAnswerNo},
        {kBoxYesNoCancel | kBoxDefaultButton3, kAnswerCancel},
        {kBoxRetryCancel | kBoxDefaultButton2, kAnswerCancel},
        {kBoxAbortRetryIgnore | kBoxDefaultButton3, kAnswerIgnore},
        {kBoxOk | kBoxDefaultButton2, kAnswerOk}, // beyond the last button: the first
        {kBoxYesNo | kBoxDefaultButton3, kAnswerYes},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultAnswer(c.style), c.answer) << std::hex << c.style;
}

// A "\r\n" pair becomes one space, and so does a lone '\r' or '\n'. The two pairs between c and d
// therefore leave two spaces: runs are not merged.
TEST(ConsoleBoxes, TitleAndTextMakeOneLine) {
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"Project file not found :x.hpr\r\nNote: folder",
         "T: Project file not found :x.hpr Note: folder"},
        {"a\nb\rc\r\n\r\nd", "T: a b c  d"},
        {"", "T: "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConsoleBoxLine({c.text, "T", 0, nullptr}), c.line);
}

} // namespace
} // namespace tesk
