#pragma once
// A real "RAEDIT" window from the built Data\RAEdit.dll inside a test parent that records what
// the control tells it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/editor_control.h"

namespace tesk::test {

class EditorWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    HWND Editor() const { return editor_; }
    HWND TextArea() const;
    std::string Text() const { return EditorGetText(editor_); }
    void Load(const std::string& text); // stream in, as documents are loaded
    // Keys as the user gives them: down, character, up, sent to the text area.
    void Key(UINT vk, bool shift = false, bool ctrl = false);
    void Type(const std::string& s);
    void Click(int x, int y, bool shift = false, bool doubleClick = false);
    POINT PointOf(int pos) const { return EditorPosFromChar(editor_, pos); }
    void Pump();

    std::vector<EditorNotify> notes;
    std::vector<WPARAM> commands;

private:
    static LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM w, LPARAM l);
    static HMODULE library_;
    static HWND parent_;
    HWND editor_ = nullptr;
};

// Stream callbacks over a std::string, as the program's file callbacks would behave.
struct StringStream {
    std::string data;
    size_t at = 0;
    size_t maxChunk = 0; // 0: whatever is asked
    int failAfterCalls = -1;
    int calls = 0;
};
DWORD CALLBACK StreamFromString(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done);
DWORD CALLBACK StreamToString(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done);

} // namespace tesk::test
