// Typing and pasting in the real main window, through the editing hook and the caret-move
// handling, against the same control alone (a bare editor whose parent ignores it). Ratios in
// one run; goals: a keystroke in a 1 M-line HLA document <= 2, the first keystroke after
// switching from a 3.75 M-line document <= 2, a 100,000-line paste <= 2.
#include <windows.h>

#include "tests/bench/bench_program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/wiring.h"
#include "editor/documents.h"
#include "platform/editor_control.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "project/document.h"
#include "store/settings.h"

namespace {

using Clock = std::chrono::steady_clock;
double Us(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

std::string Lines(int count) {
    const std::string line = "    mov( eax, ebx );\r\n";
    std::string text;
    text.reserve(line.size() * size_t(count));
    for (int i = 0; i < count; ++i) text += line;
    return text;
}

void CaretAtLine(HWND e, int line) {
    int at = tesk::EditorLineIndex(e, line);
    tesk::EditorSetSelection(e, at, at);
}

// One key as the keyboard sends it, straight to the text area.
void Key(HWND text) {
    SendMessageA(text, WM_KEYDOWN, 'X', 0x002D0001);
    SendMessageA(text, WM_CHAR, 'x', 0x002D0001);
    SendMessageA(text, WM_KEYUP, 'X', 0xC02D0001);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double KeystrokeUs(HWND editor, int count) {
    HWND text = tesk::EditorTextArea(editor);
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        auto t = Clock::now();
        Key(text);
        times.push_back(Us(t, Clock::now()));
    }
    return Median(times);
}

double PasteUs(HWND editor, const std::string& text) {
    auto t = Clock::now();
    tesk::EditorReplaceSelection(editor, text.c_str(), true);
    return Us(t, Clock::now());
}

void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

} // namespace

int main() {
    tesk::bench::BenchProgram program;
    if (!program.Start("editing_bench_files")) return 1;
    const std::string work = program.Work();
    tesk::AppSettings().working.optionFlags = tesk::kOptAutoIndent | tesk::kOptAutoHlaStructures | tesk::kOptHiliteLines;

    const std::string million = Lines(1000000);
    std::string mPath = tesk::JoinPath(work, "million.hla");
    tesk::WriteFileReplacing(mPath, million);

    // The control alone: same text, a parent that does nothing with its notifications.
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    HWND bare = CreateWindowExA(WS_EX_CLIENTEDGE, tesk::kEditorClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600,
                                parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    tesk::EditorSetText(bare, million.c_str());
    CaretAtLine(bare, 500000);
    KeystrokeUs(bare, 200); // warm
    double alone = KeystrokeUs(bare, 2000);

    tesk::Document* doc = tesk::OpenDocument(mPath);
    if (!doc) return 1;
    HWND e = tesk::EditorOf(*doc);
    CaretAtLine(e, 500000);
    Pump();
    KeystrokeUs(e, 200);
    double chain = KeystrokeUs(e, 2000);
    std::printf("keystroke, 1 M-line .hla: whole chain %.1f us, control alone %.1f us, ratio %.2f (goal <= 2)\n",
                chain, alone, chain / alone);

    // Paste of 100,000 lines in the middle.
    const std::string paste = Lines(100000);
    CaretAtLine(bare, 400000);
    double pasteAlone = PasteUs(bare, paste);
    CaretAtLine(e, 400000);
    Pump();
    double pasteChain = PasteUs(e, paste);
    std::printf("paste of 100,000 lines: whole chain %.0f us, control alone %.0f us, ratio %.2f (goal <= 2)\n",
                pasteChain, pasteAlone, pasteChain / pasteAlone);
    tesk::EditorSetModified(e, false);
    (void)tesk::CloseAllDocuments();
    DestroyWindow(parent);

    // The first keystroke in a small document after work at the end of a huge one.
    std::string bigPath = tesk::JoinPath(work, "big.hla"), smallPath = tesk::JoinPath(work, "small.hla");
    tesk::WriteFileReplacing(bigPath, Lines(3750000));
    tesk::WriteFileReplacing(smallPath, Lines(1000));
    tesk::Document* big = tesk::OpenDocument(bigPath);
    tesk::Document* small = tesk::OpenDocument(smallPath);
    if (!big || !small) return 1;
    HWND be = tesk::EditorOf(*big), se = tesk::EditorOf(*small);
    CaretAtLine(se, 10);
    KeystrokeUs(se, 50);
    double steady = KeystrokeUs(se, 501);
    std::vector<double> firsts;
    for (int i = 0; i < 9; ++i) {
        tesk::ActivateDocument(*big);
        CaretAtLine(be, 3749990);
        Key(tesk::EditorTextArea(be));
        tesk::ActivateDocument(*small);
        CaretAtLine(se, 10);
        Pump();
        auto t = Clock::now();
        Key(tesk::EditorTextArea(se));
        firsts.push_back(Us(t, Clock::now()));
    }
    double first = Median(firsts);
    std::printf("first keystroke after a 3.75 M-line document: %.1f us, steady %.1f us, ratio %.2f (goal <= 2)\n",
                first, steady, first / steady);
    for (auto& d : tesk::Documents().items) tesk::EditorSetModified(tesk::EditorOf(*d), false);
    (void)tesk::CloseAllDocuments();
    for (const std::string& p : {mPath, bigPath, smallPath}) tesk::DeleteFileAt(p);
    RemoveDirectoryA(work.c_str());
    return 0;
}
