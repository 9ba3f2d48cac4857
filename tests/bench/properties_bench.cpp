// The Properties list and the F2 jump over a generated 100,000-line source (10,000 procedures,
// 5,000 variables) in the real main window. Ratios in one run; goals: RefreshPropertiesList of
// the procedure view <= 3 x the scanner's own time on that file; F2 there and back <= 1.5 x a
// bare EM_SETSEL + 0x808 + EM_SCROLLCARET to the same lines.
#include <windows.h>

#include "tests/bench/bench_program.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "app/wiring.h"
#include "editor/documents.h"
#include "navigation/properties_panel.h"
#include "navigation/scanner.h"
#include "platform/editor_control.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "project/document.h"
#include "resources/resource_ids.h"
#include "store/settings.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// Line 1 calls the last procedure, whose declaration is near the end.
std::string MakeSource() {
    std::string s = "program big;\r\n    // p9999\r\nstatic\r\n";
    for (int i = 0; i < 5000; ++i) s += "    v" + std::to_string(i) + ": int32;\r\n";
    for (int i = 0; i < 10000; ++i) {
        std::string n = std::to_string(i);
        s += "procedure p" + n + "( a:int32 );\r\nbegin p" + n +
             ";\r\n    mov( a, eax );\r\n    add( 1, eax );\r\n    mov( eax, ebx );\r\n"
             "    sub( ebx, ecx );\r\n    nop;\r\n    nop;\r\n    nop;\r\nend p" + n + ";\r\n";
    }
    s += "begin big;\r\nend big;\r\n";
    return s;
}

} // namespace

int main() {
    tesk::bench::BenchProgram program;
    if (!program.Start("properties_bench_files")) return 1;
    const std::string work = program.Work();

    const std::string source = MakeSource();
    const std::string path = tesk::JoinPath(work, "big.hla");
    tesk::WriteFileReplacing(path, source);
    tesk::Document* doc = tesk::OpenDocument(path);
    if (!doc) return 1;
    HWND e = tesk::EditorOf(*doc);
    std::printf("%d lines, %zu procedures\n", tesk::EditorLineCount(e), source.size() ? size_t(10000) : 0);

    // The scanner alone over the same text.
    std::vector<double> scans;
    for (int i = 0; i < 5; ++i) {
        tesk::DocumentDeclarations d;
        tesk::ScanTarget t{path, "big.hla", 3, &d};
        auto a = Clock::now();
        tesk::ScanText(t, source, tesk::ScanContext{});
        scans.push_back(Ms(a, Clock::now()));
    }

    // The panel shown, scope 0, view "procedure".
    HWND main = tesk::MainWindow();
    HWND tabs = GetDlgItem(main, IDC_PANEL_TABS);
    SendMessageA(tabs, TCM_SETCURSEL, 2, 0);
    NMHDR h{tabs, IDC_PANEL_TABS, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(main, WM_NOTIFY, IDC_PANEL_TABS, reinterpret_cast<LPARAM>(&h));
    Pump();
    std::vector<double> refreshes;
    for (int i = 0; i < 5; ++i) {
        auto a = Clock::now();
        tesk::RefreshPropertiesList();
        refreshes.push_back(Ms(a, Clock::now()));
        Pump();
    }
    const int listed = int(SendMessageA(tesk::PropertiesListWindow(), LB_GETCOUNT, 0, 0));
    const double scan = Median(scans), refresh = Median(refreshes);
    std::printf("scan %.1f ms, refresh %.1f ms (%d names): ratio %.2f (goal <= 3)\n", scan, refresh, listed,
                refresh / scan);

    // F2 from line 1 to p9999's line and back, against the bare moves to the same lines.
    const int target = int(doc->declarations.Find("p9999")->line);
    auto bareMove = [&](int line) {
        int at = tesk::EditorLineIndex(e, line);
        SendMessageA(e, EM_SETSEL, at, at);
        tesk::EditorShowCaretLine(e);
        tesk::EditorScrollCaret(e);
    };
    std::vector<double> bare, jumps;
    for (int i = 0; i < 21; ++i) {
        bareMove(1);
        Pump();
        auto a = Clock::now();
        bareMove(target);
        bareMove(1);
        bare.push_back(Ms(a, Clock::now()));
        Pump();
        int at = tesk::EditorLineIndex(e, 1) + 8; // inside "p9999"
        tesk::EditorSetSelection(e, at, at);
        Pump();
        a = Clock::now();
        SendMessageA(main, WM_COMMAND, IDM_EDIT_DECLARE_1, 0);
        SendMessageA(main, WM_COMMAND, IDM_EDIT_DECLARE_1, 0);
        jumps.push_back(Ms(a, Clock::now()));
        Pump();
    }
    const double b = Median(bare), j = Median(jumps);
    std::printf("bare moves %.3f ms, F2 and back %.3f ms: ratio %.2f (goal <= 1.5)\n", b, j, j / b);
    SendMessageA(main, WM_CLOSE, 0, 0);
    Pump();
    return 0;
}
