/*
 * Checks the two steps that turn a command line into a start mode: cutting raw text into
 * arguments, and choosing a mode from a list of them. The steps are tested apart, so the mode
 * cases pass ready-made lists with no program name in front. Message boxes go to a scripted
 * recorder, which shows whether a bad switch was reported.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace tesk {
namespace {

// Quotes are dropped and only shield blanks: pre"fix mid"post is one argument. A bare pair still
// yields an empty argument, while blanks alone yield none.
TEST(SplitCommandLine, BlanksAndQuotes) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"TESK.exe", {"TESK.exe"}},
        {"\"C:\\Program Files\\TESK.exe\" -b demo.hpr", {"C:\\Program Files\\TESK.exe", "-b", "demo.hpr"}},
        {"a  \t b", {"a", "b"}},
        {"x \"my project.hpr\"", {"x", "my project.hpr"}},
        {"pre\"fix mid\"post", {"prefix midpost"}},
        {"\"\"", {""}},
        {"\"unterminated quote", {"unterminated quote"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.text), c.args) << c.text;
}

// Of a0 to a299 the first 256 stay, so the last is a255.
TEST(SplitCommandLine, KeepsAtMost256Arguments) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "a" + std::to_string(i) + " ";
    auto args = SplitCommandLine(text);
    ASSERT_EQ(args.size(), 256u);
    EXPECT_EQ(args.back(), "a255");
}

// Only exactly two arguments with a switch first can raise a box; "-b" alone or with a third
// argument opens the window silently.
TEST(ParseRunMode, ChoosesTheModeAndReportsBadSwitches) {
    struct Case {
        std::vector<std::string> args;
        RunMode mode;
        const char* box; // nullptr: no box
    } cases[] = {
        {{}, RunMode::Windowed, nullptr},
        {{"-b", "demo.hpr"}, RunMode::ConsoleBuild, nullptr},
        {{"-b", "DEMO.HPR"}, RunMode::ConsoleBuild, nullptr},
        {{"-ba", "demo.hpr"}, RunMode::ConsoleRebuild, nullptr},
        {{"-bx", "demo.hpr"}, RunMode::ConsoleBuild, nullptr},
        {{"-bax", "demo.hpr"}, RunMode::ConsoleRebuild, nullptr},
        {{"-b", "main.hla"}, RunMode::Windowed, "Must specify a project for building"},
        {{"-b", "demo.hpr.bak"}, RunMode::Windowed, "Must specify a project for building"},
        {{"-x", "demo.hpr"}, RunMode::Windowed, "unrecognized switch"},
        {{"-", "demo.hpr"}, RunMode::Windowed, "unrecognized switch"},
        {{"-b", "demo.hpr", "third"}, RunMode::Windowed, nullptr},
        {{"-b"}, RunMode::Windowed, nullptr},
        {{"demo.hpr", "-b"}, RunMode::Windowed, nullptr},
        {{"a.hla", "b.hpr"}, RunMode::Windowed, nullptr},
    };
    for (const auto& c : cases) {
        // A new recorder for each case keeps the box counts apart.
        test::ScriptedBoxes boxes;
        std::string label = c.args.empty() ? "(none)" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_EQ(ParseRunMode(c.args), c.mode) << label;
        if (c.box) {
            ASSERT_EQ(boxes.Shown().size(), 1u) << label;
            EXPECT_EQ(boxes.Shown()[0].text, c.box);
            EXPECT_EQ(boxes.Shown()[0].title, "TESK FATAL ERROR");
            EXPECT_EQ(boxes.Shown()[0].style & 0xF0, kBoxIconStop);
        } else {
            EXPECT_TRUE(boxes.Shown().empty()) << label;
        }
    }
}

} // namespace
} // namespace tesk
