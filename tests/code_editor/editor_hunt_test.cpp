// The "RAEDIT" window under awkward callers: streams that fail part way, parents that answer a
// notification with more messages, a view of zero size, buffers at their limits.
#include <cstring>
#include <functional>

#include "tests/code_editor/editor_window_fixture.h"

namespace tesk::test {
namespace {

using EditorHunt = EditorWindowTest;

std::string Lines(int count, const std::string& stem) {
    std::string s;
    for (int i = 0; i < count; ++i) s += stem + std::to_string(i) + "\r\n";
    return s;
}

// ---------------------------------------------------------------------------------------------
// Streams that fail part way

// A read that fails after some chunks came in leaves the text the editor had, whole: no half
// file shown as if it were the document, and no half file inserted at the selection.
TEST_F(EditorHunt, FailedStreamInLeavesTheTextAsItWas) {
    const std::string before = Lines(50, "kept line ");
    struct Case {
        const char* name;
        WPARAM flags;
        int failAfterCalls; // chunks delivered before the read fails
    } cases[] = {{"whole text, first read fails", SF_TEXT, 0},
                 {"whole text, fails after two chunks", SF_TEXT, 2},
                 {"selection, first read fails", SF_TEXT | SFF_SELECTION, 0},
                 {"selection, fails after two chunks", SF_TEXT | SFF_SELECTION, 2}};
    for (const Case& c : cases) {
        Load(before);
        EditorSetSelection(Editor(), 14, 30);
        EditorSetModified(Editor(), true);
        StringStream in;
        in.data = std::string(5000, 'x');
        in.maxChunk = 1000;
        in.failAfterCalls = c.failAfterCalls;
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&in), 0, StreamFromString};
        SendMessageA(Editor(), EM_STREAMIN, c.flags, reinterpret_cast<LPARAM>(&es));
        EXPECT_EQ(es.dwError, 5u) << c.name;
        EXPECT_EQ(Text(), before) << c.name;
        EXPECT_EQ(EditorLineCount(Editor()), 51) << c.name;
        CHARRANGE r = EditorGetSelection(Editor());
        EXPECT_EQ(r.cpMin, 14) << c.name;
        EXPECT_EQ(r.cpMax, 30) << c.name;
        EXPECT_TRUE(EditorIsModified(Editor())) << c.name;
    }
}

} // namespace
} // namespace tesk::test
