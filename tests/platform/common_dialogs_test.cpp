/*
 * Queues answers for the dialogs, calls the Show functions and checks both directions of the
 * exchange: the request that reached a handler and the answer that came back. While a
 * ScriptedDialogs object lives, it takes the calls, hands out its queued answers and records the
 * requests, so answers must be queued before the call. With no such object the calls end in a
 * cancel and a log line. The last two tests open no dialog: they run tables of text through the
 * parsers for filter lists and for chosen files.
 */
#include "platform/common_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace tesk {
namespace {

using test::ScriptedDialogs;

// A string with the '\0's of the literal, less the terminator.
template <size_t N> std::string Bytes(const char (&s)[N]) { return std::string(s, N - 1); }

// The sum has to cover each kind that ScriptedDialogs records. A kind left out here could receive
// a stray request and the total would still be 1.
size_t AllRequests(const ScriptedDialogs& d) {
    return d.open.requests.size() + d.save.requests.size() + d.font.requests.size() +
           d.colour.requests.size() + d.pageSetup.requests.size() + d.print.requests.size() +
           d.text.requests.size();
}

// Each row scripts one answer for its kind, shows that kind with a request of its own and
// checks that the handler saw the request and the caller got the answer.
struct KindCase {
    const char* kind;
    // A plain function pointer, so the lambdas in the table cannot capture and get the dialogs
    // through d. They return void because ASSERT_EQ leaves a function with a bare return.
    void (*run)(ScriptedDialogs& d);
};

const KindCase kKinds[] = {
    {"open",
     [](ScriptedDialogs& d) {
         FileDialogResult answer;
         answer.accepted = true;
         // Two paths, to show that a multiple selection comes back whole and in order.
         answer.paths = {"C:\\w\\a.hla", "C:\\w\\b.hla"};
         // The request offers a single filter, so 2 cannot have been worked out from it and must
         // come from the answer.
         answer.filterIndex = 2;
         d.open.answers.push_back(answer);
         FileDialogRequest request;
         request.title = "Open File";
         request.filters = {{"HLA (*.hla)", "*.hla"}};
         request.flags = kFileMustExist;
         FileDialogResult r = ShowOpenFileDialog(request);
         // Has to be an ASSERT: the lines below index requests[0], which does not exist if the
         // handler was never reached.
         ASSERT_EQ(d.open.requests.size(), 1u);
         EXPECT_EQ(d.open.requests[0].title, "Open File");
         EXPECT_EQ(d.open.requests[0].filters[0].pattern, "*.hla");
         EXPECT_EQ(d.open.requests[0].flags, kFileMustExist);
         EXPECT_TRUE(r.accepted);
         EXPECT_EQ(r.paths, answer.paths);
         EXPECT_EQ(r.filterIndex, 2u);
     }},
    {"save",
     [](ScriptedDialogs& d) {
         FileDialogResult answer;
         answer.accepted = true;
         answer.paths = {"C:\\w\\new.hla"};
         d.save.answers.push_back(answer);
         FileDialogRequest request;
         request.defaultExtension = "hla";
         FileDialogResult r = ShowSaveFileDialog(request);
         ASSERT_EQ(d.save.requests.size(), 1u);
         EXPECT_EQ(d.save.requests[0].defaultExtension, "hla");
         EXPECT_EQ(r.paths, answer.paths);
     }},
    {"font",
     [](ScriptedDialogs& d) {
         FontDialogResult answer;
         answer.accepted = true;
         // The weight is set in the answer and the height in the request, so each check follows
         // data travelling one way.
         answer.font.weight = 700;
         answer.pointSizeTenths = 120;
         d.font.answers.push_back(answer);
         FontDialogRequest request;
         request.font.height = -13;
         FontDialogResult r = ShowFontDialog(request);
         ASSERT_EQ(d.font.requests.size(), 1u);
         EXPECT_EQ(d.font.requests[0].font.height, -13);
         EXPECT_EQ(r.font.weight, 700);
         EXPECT_EQ(r.pointSizeTenths, 120);
     }},
    {"colour",
     [](ScriptedDialogs& d) {
         ColourDialogResult answer;
         answer.accepted = true;
         // Differs from the colour in the request, so handing the request's colour back would
         // fail.
         answer.colour = 0x0000FF;
         d.colour.answers.push_back(answer);
         ColourDialogRequest request;
         request.colour = 0x123456;
         // An entry far into the array, which a copy of just the first custom colours would miss.
         request.custom[15] = 0xABCDEF;
         ColourDialogResult r = ShowColourDialog(request);
         ASSERT_EQ(d.colour.requests.size(), 1u);
         EXPECT_EQ(d.colour.requests[0].colour, 0x123456u);
         EXPECT_EQ(d.colour.requests[0].custom[15], 0xABCDEFu);
         EXPECT_EQ(r.colour, 0x0000FFu);
     }},
    {"page setup",
     [](ScriptedDialogs& d) {
         PageSetupResult answer;
         answer.accepted = true;
         // Four different values, so a side that lands in the wrong place cannot pass for another:
         // bottom must be 800.
         answer.margins = {500, 600, 700, 800};
         answer.paper = {21000, 29700};
         d.pageSetup.answers.push_back(answer);
         PageSetupRequest request;
         request.flags = kPageInThousandthsOfInches;
         PageSetupResult r = ShowPageSetupDialog(request);
         ASSERT_EQ(d.pageSetup.requests.size(), 1u);
         EXPECT_EQ(d.pageSetup.requests[0].flags, kPageInThousandthsOfInches);
         EXPECT_EQ(r.margins.bottom, 800);
         EXPECT_EQ(r.paper.height, 29700);
     }},
    {"print",
     [](ScriptedDialogs& d) {
         // Only the address is used, as a recognisable value for dc; nothing draws on it. Being
         // static, it stays valid after the lambda returns, while d lives on in the caller.
         static int fakeDc;
         PrintDialogResult answer;
         answer.accepted = true;
         answer.dc = &fakeDc;
         answer.copies = 3;
         d.print.answers.push_back(answer);
         PrintDialogRequest request;
         request.flags = kPrintNoPageNumbers | kPrintNoSelection;
         PrintDialogResult r = ShowPrintDialog(request);
         ASSERT_EQ(d.print.requests.size(), 1u);
         EXPECT_EQ(d.print.requests[0].flags, kPrintNoPageNumbers | kPrintNoSelection);
         EXPECT_EQ(r.dc, &fakeDc);
         EXPECT_EQ(r.copies, 3u);
     }},
    {"text input",
     [](ScriptedDialogs& d) {
         // This kind has no result struct: the answer is the text itself, and an empty optional
         // means cancelled.
         d.text.answers.push_back(std::string("hla -v demo"));
         TextInputRequest request;
         request.title = "Enter Command";
         request.text = "command";
         auto r = ShowTextInput(request);
         ASSERT_EQ(d.text.requests.size(), 1u);
         EXPECT_EQ(d.text.requests[0].title, "Enter Command");
         EXPECT_EQ(d.text.requests[0].text, "command");
         EXPECT_EQ(r, std::optional<std::string>("hla -v demo"));
     }},
};

TEST(CommonDialogs, EachKindReachesItsOwnHandlerAndReturnsItsAnswer) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.kind);
        // Made anew for each row, so requests of the kind before do not count towards the total.
        ScriptedDialogs dialogs;
        c.run(dialogs);
        // The total alone is not enough, since a request sent to one wrong handler also makes 1.
        // In that case the row's own check of its request list has already failed. An ASSERT in
        // run leaves just run, so this line is still reached.
        EXPECT_EQ(AllRequests(dialogs), 1u) << "another kind's handler was asked too";
    }
}

// Each call uses up one answer of its kind. The first text input takes "first", the second finds
// the queue empty and is cancelled, and the open dialog never had an answer.
TEST(CommonDialogs, ScriptedDialogsCancelOnceTheirAnswersRunOut) {
    ScriptedDialogs dialogs;
    dialogs.text.answers.push_back(std::string("first"));
    EXPECT_EQ(ShowTextInput({}), std::optional<std::string>("first"));
    EXPECT_EQ(ShowTextInput({}), std::nullopt);
    EXPECT_FALSE(ShowOpenFileDialog({}).accepted);
    // A cancelled request is recorded as well: one answer, but two requests.
    EXPECT_EQ(dialogs.text.requests.size(), 2u);
}

// Installed by every test program's main: what nobody scripted is cancelled and said on
// standard error, so a forgotten script shows in the log instead of hanging the run.
TEST(CommonDialogs, UnscriptedDialogsAreCancelledAndLogged) {
    struct Unscripted {
        const char* kind;
        bool (*show)(); // true when the dialog was accepted
    };
    // No ScriptedDialogs may be alive in this test, or it would take the calls and nothing would
    // be logged.
    const Unscripted cases[] = {
        {"Open", [] { return ShowOpenFileDialog({}).accepted; }},
        {"Save", [] { return ShowSaveFileDialog({}).accepted; }},
        {"Font", [] { return ShowFontDialog({}).accepted; }},
        {"Colour", [] { return ShowColourDialog({}).accepted; }},
        {"Page setup", [] { return ShowPageSetupDialog({}).accepted; }},
        {"Print", [] { return ShowPrintDialog({}).accepted; }},
        {"Text input", [] { return ShowTextInput({}).has_value(); }},
    };
    for (const Unscripted& c : cases) {
        // Captured per call, so the log holds the output of this kind alone and a line from an
        // earlier one cannot satisfy the check. The capture ends before the checks run.
        testing::internal::CaptureStderr();
        const bool accepted = c.show();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(accepted) << c.kind;
        EXPECT_NE(log.find(std::string("[unscripted dialog] ") + c.kind), std::string::npos)
            << c.kind << ": " << log;
    }
}

// Parts are taken in turn as label and pattern. "Lib|*.lib;*.obj" has two parts and gives one
// pair: the semicolon stays in the pattern, and the last part needs no separator after it.
TEST(CommonDialogs, ParseFileFiltersPairsLabelsWithPatterns) {
    struct Case {
        std::string text;
        char separator;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // The first text needs Bytes: a string made from the bare literal would stop at the first
    // '\0', leaving only "HLA (*.hla)".
    const Case cases[] = {
        {Bytes("HLA (*.hla)\0*.hla\0All (*.*)\0*.*\0\0"), '\0',
         {{"HLA (*.hla)", "*.hla"}, {"All (*.*)", "*.*"}}},
        {"ASM unit (*.asm)|*.asm|", '|', {{"ASM unit (*.asm)", "*.asm"}}},
        {"Lib|*.lib;*.obj", '|', {{"Lib", "*.lib;*.obj"}}},
        {"A|*.a|B", '|', {{"A", "*.a"}}},          // a label without a pattern is dropped
        {"A|*.a||B|*.b", '|', {{"A", "*.a"}}},     // an empty part ends the list
        {"", '|', {}},
    };
    for (const Case& c : cases) {
        // Collected as pairs, which compare as a whole, so a wrong count, order or text fails the
        // same check.
        std::vector<std::pair<std::string, std::string>> got;
        for (const FileFilter& f : ParseFileFilters(c.text, c.separator))
            got.emplace_back(f.label, f.pattern);
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

// A buffer with one part is a full path, and its folder is what precedes the last backslash. With
// more parts the first is the folder and the others are names: "C:\work", "a.hla" gives
// "C:\work\a.hla".
TEST(CommonDialogs, SplitChosenFilesGivesFullPathsAndTheirFolder) {
    struct Case {
        std::string buffer;
        std::string folder;
        std::vector<std::string> paths;
    };
    // A drive root keeps its backslash, as "C:" alone would mean the current folder of that drive,
    // and joining a name to it must not add a second one.
    const Case cases[] = {
        {Bytes("C:\\work\\demo.hla\0"), "C:\\work", {"C:\\work\\demo.hla"}},
        {Bytes("C:\\demo.hla\0"), "C:\\", {"C:\\demo.hla"}},
        {Bytes("C:\\work\0a.hla\0b.hhf\0\0"), "C:\\work",
         {"C:\\work\\a.hla", "C:\\work\\b.hhf"}},
        {Bytes("C:\\\0a.hla\0b.hla\0\0"), "C:\\", {"C:\\a.hla", "C:\\b.hla"}},
        {Bytes("demo.hla\0"), "", {"demo.hla"}},
        {Bytes("\0\0"), "", {}},
    };
    for (const Case& c : cases) {
        FileDialogResult r;
        // An old entry that must be gone afterwards, even for the empty buffer, where no new path
        // takes its place.
        r.paths = {"stale"};
        SplitChosenFiles(c.buffer, r);
        EXPECT_EQ(r.folder, c.folder) << c.buffer;
        EXPECT_EQ(r.paths, c.paths) << c.buffer;
    }
}

} // namespace
} // namespace tesk
