// Benchmarks of the code editor control, each printed as a ratio against a baseline measured
// in this run, next to its target:
//   load (stream in) vs a plain read of the file (median and slowest of three), memory per
//   text byte and per line; right after opening: the first jump to the end, a far jump and an
//   edit; edits in the middle sent from this program (EM_REPLACESEL, nothing painted) and typed
//   (WM_CHAR, painted as a message loop would), with what the slowest of them did (the
//   control's own counters); typing, line lookups and bookmarks vs a SendMessage round trip or
//   a plain array; find vs memmem, painting one screen vs one ExtTextOut per colour run, fold
//   all vs a line count, and a keystroke on a 1 MB line.
//   code_editor_bench [megabytes=100]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "controls/code_editor/byte_scan.h"
#include "controls/code_editor/edit_counters.h"
#include "controls/code_editor/editor_core.h"
#include "controls/code_editor/editor_test_hooks.h"
#include "platform/editor_control.h"

using namespace tesk;
using namespace tesk::code_editor;

namespace {

// Seconds as a double; only differences between two calls mean anything. The counter's frequency
// does not change while the system runs, so the static reads it once, on the first call.
double Now() {
    static LARGE_INTEGER f = [] {
        LARGE_INTEGER x;
        QueryPerformanceFrequency(&x);
        return x;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return double(c.QuadPart) / double(f.QuadPart);
}

// Times f on its own in each run and takes the middle of the sorted times, so one run disturbed by
// the machine does not set the result. With runs = 3 that is t[1]; runs must be at least 1.
template <typename F> double Median(int runs, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        double a = Now();
        f();
        t.push_back(Now() - a);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Value and baseline must be in the same unit, since unit is printed after both. A baseline of
// zero prints a ratio of 0.000 instead of dividing. The target is just text for the reader:
// nothing here compares the result with it.
void Report(const char* what, double value, const char* unit, double baseline, const char* base,
            const char* target) {
    std::printf("%-34s %10.3f %-3s | %-26s %10.3f %-3s | ratio %7.3f | target %s\n", what, value,
                unit, base, baseline, unit, baseline > 0 ? value / baseline : 0.0, target);
    std::fflush(stdout);
}

// HLA of the usual mix, CR LF line ends, about 27 bytes a line as in the target's file (100 MB
// in 3.75 M lines). Stops at bytes or at lines, whichever comes first.
std::string MakeSource(size_t bytes, size_t lines = ~size_t(0)) {
    std::string s;
    // With the default for lines the product wraps around, but to 30 below the top of size_t, so
    // bytes is still the smaller one. For a million lines it reserves 30,000,000 + 4,096 bytes.
    s.reserve(std::min(bytes, lines * 30) + 4096);
    s += "program bench;\r\n#include( \"stdlib.hhf\" )\r\n";
    size_t count = 2;
    // The limits are tested between groups, so the text ends on a whole procedure and can run past
    // them by up to one group. A group is 5 + 6 * 5 + 1 = 36 lines: asked for 1,000,000 lines, the
    // loop stops after 27,778 groups with count at 1,000,010.
    for (unsigned i = 0; s.size() < bytes && count < lines; ++i) {
        const std::string n = std::to_string(i);
        s += "/* group " + n + " of helpers */\r\nstatic\r\n  count" + n + ": int32 := $FF_FF;\r\n";
        s += "procedure proc" + n + "( a:int32 );\r\nbegin proc" + n + ";\r\n";
        count += 5;
        for (int k = 0; k < 6; ++k) {
            s += "    mov( a, eax ); // load it\r\n"
                 "    if( eax > 10 ) then\r\n"
                 "        add( 1, eax );\r\n"
                 "    endif;\r\n"
                 "    mov( eax, count" + n + " );\r\n";
            count += 5;
        }
        s += "end proc" + n + ";\r\n";
        ++count;
    }
    return s;
}

// One table for both sides: SetUpCore gives it to the in-process core and EditorAddBlock to the
// control, so the two work with the same block definitions.
const EditorBlockDefinition kDefs[] = {
    {"method", "end", "-", "-", 2},       {"procedure", "end", "-", "-", 3},
    {"if", "endif", "elseif", "else", 0}, {"while", "endwhile", "-", "-", 0},
    {"record", "endrecord", "-", "-", 0}, {"#macro", "#endmacro", "-", "-", 2},
    {"begin", "end", "-", "-", 1},        {"forever", "endfor", "-", "-", 0},
    {"storage", "-", "-", "-", 18},       {"static", "-", "-", "-", 18},
    {"const", "-", "-", "-", 18},         {"readonly", "-", "-", "-", 18},
    {"var", "-", "-", "-", 16},           {"type", "-", "-", "-", 18},
    {"val", "-", "-", "-", 16}};

// Brings an in-process core to the state the control gets from MakeEditor and OpenFile. The
// character classes, comment marks and keywords must stay the same as in MakeEditor: the paint
// harness takes its colour runs from a core set up here, and with other settings it would draw a
// different image from the control's.
void SetUpCore(EditorCore& e, const std::string& text) {
    e.BeginStreamIn(int64_t(text.size()));
    for (size_t at = 0; at < text.size();) {
        // Pieces of at most 1 MB, written straight into the space the core hands out and then
        // committed with the same length. A text of 2.5 MB goes in as 1, 1 and 0.5 MB; an empty
        // one makes no pass at all.
        int32_t n = int32_t(std::min<size_t>(1 << 20, text.size() - at));
        std::memcpy(e.StreamSpace(n), text.data() + at, size_t(n));
        e.StreamCommit(n);
        at += size_t(n);
    }
    e.EndStreamIn();
    e.Syntax().classes.Set('.', kClassWordJoin);
    e.Syntax().classes.Set('/', kClassDoubledComment);
    e.Syntax().blockOpen = "/*";
    e.Syntax().blockClose = "*/";
    e.Keywords().AddWords(RGB(0, 0, 200) | kColourBold, "program static procedure begin end if then endif");
    e.Keywords().AddWords(RGB(200, 0, 0), "mov add eax int32");
    e.SyntaxChanged();
    for (const auto& d : kDefs)
        e.AddBlockDef(MakeBlockDef(d.start, d.end ? d.end : "", d.middle1 ? d.middle1 : "",
                                   d.middle2 ? d.middle2 : "", d.flags));
}

// The baseline for find: memchr jumps to the next first byte of the needle and memcmp checks the
// whole of it. An empty needle, or one longer than the text, gives null.
const char* MemMem(const char* h, size_t n, const char* needle, size_t m) {
    if (m == 0 || n < m) return nullptr;
    // One past the last place where the needle still fits, so memcmp stays inside the text. With n
    // = 10 and m = 3 the starts tried are 0 to 7.
    const char* end = h + n - m + 1;
    for (const char* p = h; p < end;) {
        p = static_cast<const char*>(std::memchr(p, needle[0], size_t(end - p)));
        if (!p) return nullptr;
        if (std::memcmp(p, needle, m) == 0) return p;
        ++p;
    }
    return nullptr;
}

// Feeds a stream-in from a file, whose handle travels in the cookie. A non-zero result tells the
// control that reading failed. At the end of the file ReadFile succeeds with 0 bytes, and that
// zero in done ends the stream.
DWORD CALLBACK ReadCallback(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(cookie), buf, DWORD(cb), &got, nullptr)) return 1;
    *done = LONG(got);
    return 0;
}

// Committed private memory of the process, by walking its address space (the counters of
// GetProcessMemoryInfo are not all kept under Wine).
SIZE_T PrivateBytes() {
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION mbi;
    // Goes from region to region, each step starting where the last region ended. VirtualQuery
    // returns 0 for an address above the range a process can use, which ends the loop.
    for (const char* p = nullptr; VirtualQuery(p, &mbi, sizeof mbi) == sizeof mbi;
         p = static_cast<const char*>(mbi.BaseAddress) + mbi.RegionSize) {
        // Reserved but uncommitted space, mapped files and program images are left out, so the
        // figure follows heap growth and not address space.
        if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE) total += mbi.RegionSize;
        // Ends the walk when the next address wraps around below the current one; otherwise it
        // would begin again at the bottom of memory.
        if (static_cast<const char*>(mbi.BaseAddress) + mbi.RegionSize < p) break;
    }
    return total;
}

LRESULT CALLBACK NullProc(HWND h, UINT msg, WPARAM w, LPARAM l) { return DefWindowProcA(h, msg, w, l); }

HWND MakeEditor(HWND parent) {
    HWND e = CreateWindowExA(0x200, kEditorClassName, "", 0x40002000 | WS_VISIBLE, 0, 0, 900, 700,
                             parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    LOGFONTA lf{};
    // A negative height asks for the character height, without the internal leading. The paint
    // harness in main creates its font with the same values, so a change here has to be made there
    // too, or the two sides draw text of different sizes.
    lf.lfHeight = -13;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::strcpy(lf.lfFaceName, "Courier New");
    HFONT f = CreateFontIndirectA(&lf);
    EditorSetFonts(e, EditorFonts{f, f, f});
    DeleteObject(f);
    SendMessageA(e, kEditorSetCharClass, '.', kCharClassWordJoin);
    SendMessageA(e, kEditorSetCharClass, '/', kCharClassDoubledComment);
    EditorSetCommentBlock(e, "/*", "*/");
    EditorAddKeywords(e, RGB(0, 0, 200) | kColourBold, "program static procedure begin end if then endif");
    EditorAddKeywords(e, RGB(200, 0, 0), "mov add eax int32");
    return e;
}

// Handles what is waiting and returns without blocking. PeekMessage also hands out paint and timer
// messages once nothing else is queued, so a pending repaint is done when this returns. There is
// no TranslateMessage, so key messages would not turn into characters; the benchmarks send WM_CHAR
// themselves.
bool Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    return true;
}

// The control keeps the address of its state record in its extra window data at offset 0. The text
// area in that record is the window the benchmarks send WM_CHAR to and force to paint, not the
// editor window around it.
HWND TextArea(HWND editor) {
    return reinterpret_cast<const EditorStateRecord*>(GetWindowLongA(editor, 0))->textArea;
}

// The control's own counters (it lives in its DLL; the pointer is good in this process).
const EditCounters& ControlCounters(HWND editor) {
    // The reference is to the live counters, which go on changing. Callers that need a snapshot
    // copy it into an EditCounters of their own before the step they measure.
    return *reinterpret_cast<const EditCounters*>(SendMessageA(editor, kEditorTestCounters, 0, 0));
}

// What was done between two snapshots, the later one first. The fields are subtracted one by one,
// so a counter added to EditCounters needs its line here, or it is missing from the differences.
EditCounters Minus(const EditCounters& a, const EditCounters& b) {
    EditCounters d;
    d.gapMoves = a.gapMoves - b.gapMoves;
    d.gapBytesMoved = a.gapBytesMoved - b.gapBytesMoved;
    d.reallocations = a.reallocations - b.reallocations;
    d.bytesReallocated = a.bytesReallocated - b.bytesReallocated;
    d.startsShifted = a.startsShifted - b.startsShifted;
    d.commentLines = a.commentLines - b.commentLines;
    d.commentBytes = a.commentBytes - b.commentBytes;
    d.markerLines = a.markerLines - b.markerLines;
    return d;
}

// One timed keystroke with the work the control counted during it. The index is its place in the
// series, which survives sorting and shows whether a slow one came right at the start or later on.
struct Sample {
    double seconds;
    int index;
    EditCounters did;
};

// The slowest few keystrokes of a series and what the control did in them: where a tail
// latency comes from.
void PrintSlowest(std::vector<Sample> samples, int count) {
    // The samples came by value, so sorting them by time leaves the caller's series in its order.
    std::sort(samples.begin(), samples.end(),
              [](const Sample& a, const Sample& b) { return a.seconds > b.seconds; });
    for (int i = 0; i < count && i < int(samples.size()); ++i) {
        const Sample& s = samples[size_t(i)];
        // Bytes are shown in whole KB, rounded down, so a gap move of 900 bytes appears as one
        // move of 0 KB.
        std::printf("    #%-4d %9.1f us  gap moves %lld (%lld KB)  reallocations %lld (%lld KB)  starts "
                    "shifted %lld  comment lines %lld  markers %lld\n",
                    s.index, s.seconds * 1e6, (long long)s.did.gapMoves, (long long)(s.did.gapBytesMoved >> 10),
                    (long long)s.did.reallocations, (long long)(s.did.bytesReallocated >> 10),
                    (long long)s.did.startsShifted, (long long)s.did.commentLines,
                    (long long)s.did.markerLines);
    }
}

// The index is cut to a whole number: of 1,000 samples, 0.5 takes t[500] and 0.99 takes t[990].
// For 1.0 it would be 1000, one past the end, so the maximum is returned separately. The series
// must not be empty.
double Percentile(std::vector<Sample> samples, double p) {
    std::vector<double> t;
    for (const Sample& s : samples) t.push_back(s.seconds);
    std::sort(t.begin(), t.end());
    if (p >= 1.0) return t.back();
    return t[size_t(double(t.size()) * p)];
}

// Opens the file in the control as the program does: stream in, then the block definitions.
void OpenFile(HWND editor, const std::string& path) {
    // Empties the control first, so the time and memory of the old text do not mix with the new
    // one's.
    EditorSetText(editor, "");
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(h), 0, ReadCallback};
    EditorStreamIn(editor, es);
    // The callback reads from this handle while EditorStreamIn runs, so it may be closed only
    // after that call.
    CloseHandle(h);
    // The control may still hold the table from an earlier load, so it is cleared before the
    // definitions are added again. EditorBlocksDefined comes last, when the whole table is in
    // place.
    EditorClearBlocks(editor);
    for (const auto& d : kDefs) EditorAddBlock(editor, d);
    EditorBlocksDefined(editor);
}

} // namespace

int main(int argc, char** argv) {
    const size_t mb = argc > 1 ? size_t(std::atoi(argv[1])) : 100;
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    const std::string path = std::string(tmp) + "tesk_code_editor_bench.hla";
    std::printf("code editor benchmarks, %zu MB of HLA source\n", mb);

    // Kept for most of the run: it is written to the file, streamed into the in-process core and
    // searched by the memmem baseline. The argument is in units of 1,048,576 bytes, so 100 gives
    // 104,857,600 bytes or slightly more.
    const std::string big = MakeSource(mb << 20);
    {
        // Opened without sharing, so this handle has to be closed before the loads below can open
        // the file for reading.
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD w = 0;
        WriteFile(h, big.data(), DWORD(big.size()), &w, nullptr);
        CloseHandle(h);
    }
    // One more than the line feeds, since the text after the last of them counts as a line even
    // when it is empty.
    const size_t bigLines = size_t(CountByte(big.data(), int32_t(big.size()), '\n')) + 1;
    std::printf("file: %zu bytes, %zu lines\n\n", big.size(), bigLines);

    // The control, in a window of its own.
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string dir(exe);
    dir = dir.substr(0, dir.find_last_of('\\'));
    // Takes two parts off the program's path: from C:\out\bench\x.exe dir is C:\out\bench, and the
    // DLL is looked for under C:\out\TESK\Data. It must be loaded before MakeEditor, which creates
    // a window of the control's class.
    const std::string dll = dir.substr(0, dir.find_last_of('\\')) + "\\TESK\\Data\\RAEdit.dll";
    if (!LoadLibraryA(dll.c_str())) {
        std::printf("cannot load %s\n", dll.c_str());
        return 1;
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = NullProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "CodeEditorBenchParent";
    RegisterClassA(&wc);
    HWND parent = CreateWindowExA(0, wc.lpszClassName, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  920, 740, nullptr, nullptr, wc.hInstance, nullptr);
    HWND editor = MakeEditor(parent);
    Pump();
    // The mean of 20,000 calls, in seconds, used as the yardstick for short operations. The parent
    // belongs to this thread, so SendMessage calls NullProc directly and no thread switch is
    // included.
    const double sendSeconds = [&] {
        const int n = 20000;
        double a = Now();
        for (int i = 0; i < n; ++i) SendMessageA(parent, WM_NULL, 0, 0);
        return (Now() - a) / n;
    }();
    auto sendTimeUs = [&] { return sendSeconds * 1e6; };
    // Takes the middle element as the median, so it may be called only once reads has been sorted.
    auto readTimeMs = [](const std::vector<double>& r) { return r[r.size() / 2] * 1e3; };

    // --- Load: stream in vs a plain read, taken in turns so both see the same machine.
    std::vector<char> plain;
    std::vector<double> reads, loads;
    SIZE_T memBefore = 0, memAfter = 0;
    for (int run = 0; run < 3; ++run) {
        // Both timings include opening and closing the file. The plain read also includes
        // allocating its buffer, as the control has to find room for the text too.
        double a = Now();
        {
            HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            LARGE_INTEGER size;
            GetFileSizeEx(h, &size);
            // Swapping with an empty vector gives the storage back, which clear() would not do. So
            // the buffer is allocated afresh in every run and its cost is part of the read.
            std::vector<char>().swap(plain);
            plain.resize(size_t(size.QuadPart));
            DWORD got = 0;
            ReadFile(h, plain.data(), DWORD(plain.size()), &got, nullptr);
            CloseHandle(h);
        }
        reads.push_back(Now() - a);
        // The buffer must be gone before PrivateBytes is taken; otherwise its pages would be in
        // the first figure, and freeing or reusing them would distort the memory put down to the
        // load.
        std::vector<char>().swap(plain);
        EditorSetText(editor, "");
        // Measured with the control already emptied. Each run overwrites both figures, so the
        // memory reported further down is that of the third load.
        memBefore = PrivateBytes();
        a = Now();
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(h), 0, ReadCallback};
        EditorStreamIn(editor, es);
        CloseHandle(h);
        loads.push_back(Now() - a);
        memAfter = PrivateBytes();
    }
    // After sorting, index 1 is the median and index 2 the slowest run. The slowest load is still
    // compared with the median read, so both rows share one baseline.
    std::sort(reads.begin(), reads.end());
    std::sort(loads.begin(), loads.end());
    Report("stream in (median of 3)", loads[1] * 1e3, "ms", reads[1] * 1e3, "plain ReadFile", "<= 2.0");
    Report("stream in (slowest of 3)", loads[2] * 1e3, "ms", reads[1] * 1e3, "plain ReadFile", "<= 2.0");
    {
        // What the program sends after every load: the block definitions, then 0x7F5, then
        // the first screen is painted.
        const double t0 = Now();
        EditorClearBlocks(editor);
        for (const auto& d : kDefs) EditorAddBlock(editor, d);
        EditorBlocksDefined(editor);
        // UpdateWindow paints at once if part of the window is invalid, instead of leaving it for
        // the message loop, which puts the first paint inside this time.
        UpdateWindow(TextArea(editor));
        std::printf("%-34s %10.3f ms  (block definitions, 0x7F5, first paint)\n", "set-up after load",
                    (Now() - t0) * 1e3);
    }
    std::printf("%-34s %10.3f bytes per text byte (process private bytes)        | target <= 2.2\n",
                "memory after load", double(memAfter - memBefore) / double(big.size()));

    // Right after opening: to the end at once (Ctrl+End), a keystroke there, then back to the
    // top and a keystroke there (the gap of the text crosses all of it).
    {
        SetFocus(editor);
        const EditCounters c0 = ControlCounters(editor);
        double t0 = Now();
        // Start and end are equal, so this places the caret without selecting anything. The time
        // taken covers setting it, scrolling to it and painting the screen there.
        EditorSetSelection(editor, EditorTextLength(editor), EditorTextLength(editor));
        EditorScrollCaret(editor);
        UpdateWindow(TextArea(editor));
        const double jump = Now() - t0;
        const EditCounters c1 = ControlCounters(editor);
        t0 = Now();
        EditorReplaceSelection(editor, "x", true);
        UpdateWindow(TextArea(editor));
        const double type = Now() - t0;
        Report("first jump to the end, painted", jump * 1e3, "ms", readTimeMs(reads), "plain ReadFile", "<= 50 ms");
        std::printf("    (comment lines worked out %lld, %lld MB looked at)\n",
                    (long long)Minus(c1, c0).commentLines, (long long)(Minus(c1, c0).commentBytes >> 20));
        std::printf("%-34s %10.3f ms\n", "keystroke at the end, painted", type * 1e3);
        // A fresh snapshot after the keystroke at the end, so the differences below belong to the
        // far edit alone. Its time covers two paints: one after the scroll and one after the
        // insertion.
        const EditCounters c2 = ControlCounters(editor);
        t0 = Now();
        EditorSetSelection(editor, 10, 10);
        EditorScrollCaret(editor);
        UpdateWindow(TextArea(editor));
        EditorReplaceSelection(editor, "x", true);
        UpdateWindow(TextArea(editor));
        const double farEdit = Now() - t0;
        const EditCounters d = Minus(ControlCounters(editor), c2);
        Report("far jump, then an edit, painted", farEdit * 1e3, "ms", readTimeMs(reads), "plain ReadFile", "<= 16 ms");
        std::printf("    (gap moves %lld, %lld MB moved; starts shifted %lld)\n", (long long)d.gapMoves,
                    (long long)(d.gapBytesMoved >> 20), (long long)d.startsShifted);
    }

    // Edits in the middle of the text right after opening it, sent from this program (the one
    // that hosts the control): 1,000 undoable one-character EM_REPLACESEL, the caret moved one
    // on between them, nothing painted; then 1,000 WM_CHAR with the repaint each causes,
    // messages handled as a message loop would (timers included).
    {
        // Loads the file again, because the two edits above have already moved the gap and had
        // comment states worked out. The Pump afterwards keeps leftover paints out of the first
        // sample.
        OpenFile(editor, path);
        Pump();
        const int32_t mid = EditorTextLength(editor) / 2;
        std::vector<Sample> replace, typed;
        for (int i = 0; i < 1000; ++i) {
            // Each insertion adds one character, so a step of 2 leaves one old character between
            // two new ones: the first goes in at mid, which puts the caret at mid + 1, and the
            // next at mid + 2. The edits are near each other but not one run of typing.
            EditorSetSelection(editor, mid + 2 * i, mid + 2 * i);
            // The counters are read before the clock starts and again after it stops, so these
            // messages do not add to the measured time.
            const EditCounters c = ControlCounters(editor);
            const double a = Now();
            EditorReplaceSelection(editor, "x", true);
            const double t = Now() - a;
            replace.push_back(Sample{t, i, Minus(ControlCounters(editor), c)});
        }
        Report("EM_REPLACESEL in the middle, p50", Percentile(replace, 0.5) * 1e6, "us", sendTimeUs(), "one SendMessage", "<= 5 us");
        Report("EM_REPLACESEL in the middle, p99", Percentile(replace, 0.99) * 1e6, "us", sendTimeUs(), "one SendMessage", "<= 50 us");
        Report("EM_REPLACESEL in the middle, max", Percentile(replace, 1.0) * 1e6, "us", sendTimeUs(), "one SendMessage", "<= 2000 us");
        PrintSlowest(replace, 5);
        Pump();
        HWND area = TextArea(editor);
        auto typeAt = [&](int32_t at) {
            std::vector<Sample> out;
            for (int i = 0; i < 1000; ++i) {
                EditorSetSelection(editor, at + 2 * i, at + 2 * i);
                // Paints what moving the caret made invalid before the clock starts. The second
                // Pump stands inside the timing on purpose, since there the repaint belongs to the
                // keystroke.
                Pump();
                const EditCounters c = ControlCounters(editor);
                const double a = Now();
                SendMessageA(area, WM_CHAR, 'y', 1);
                Pump();
                const double t = Now() - a;
                out.push_back(Sample{t, i, Minus(ControlCounters(editor), c)});
            }
            return out;
        };
        // Starts beyond the first series, whose last insertion was at mid + 1998, so these
        // keystrokes go into text that has not been edited yet.
        typed = typeAt(mid + 4000);
        // The same keystrokes in a short text: what the window system costs by itself.
        std::string shortText;
        // 200 lines of 31 characters make 6,200. The series from 100 ends at 100 + 2 * 999 =
        // 2,098, well inside the text.
        for (int i = 0; i < 200; ++i) shortText += "    mov( a, eax ); // load it\r\n";
        EditorSetText(editor, shortText.c_str());
        Pump();
        const std::vector<Sample> small = typeAt(100);
        const char* base = "in a short text";
        Report("WM_CHAR in the middle, painted, p50", Percentile(typed, 0.5) * 1e3, "ms",
               Percentile(small, 0.5) * 1e3, base, "");
        Report("WM_CHAR in the middle, painted, p99", Percentile(typed, 0.99) * 1e3, "ms",
               Percentile(small, 0.99) * 1e3, base, "<= 2 ms");
        Report("WM_CHAR in the middle, painted, max", Percentile(typed, 1.0) * 1e3, "ms",
               Percentile(small, 1.0) * 1e3, base, "");
        PrintSlowest(typed, 5);
    }
    EditorSetText(editor, "");

    // --- The model in-process: index memory, lookups, find.
    {
        EditorCore core;
        SetUpCore(core, big);
        const TextModel& t = core.Text();
        std::printf("%-34s %10.3f bytes per line                                  | target <= 4.5\n",
                    "line index", double(t.IndexMemoryBytes()) / double(t.LineCount()));
        std::printf("%-34s %10.3f bytes per text byte (text, index, line marks)    | target <= 2.2\n",
                    "model memory",
                    double(t.TextMemoryBytes() + t.IndexMemoryBytes() + core.Marks().MemoryBytes()) /
                        double(big.size()));

        {
            const double a = Now();
            // Asking for the last line makes the core work through the lines before it. The
            // volatile result keeps the call from being dropped as unused.
            volatile bool open = core.CommentOpenAt(core.LineCount() - 1);
            (void)open;
            std::printf("%-34s %10.3f ms  (in-process, part of the first jump to the end)\n",
                        "comment states of every line", (Now() - a) * 1e3);
        }
        // The plain array the line index is measured against: 0, then the position after each line
        // feed. It comes from big, which is the same text the core holds.
        std::vector<int32_t> starts;
        starts.reserve(bigLines);
        starts.push_back(0);
        for (size_t i = 0; i < big.size(); ++i)
            if (big[i] == '\n') starts.push_back(int32_t(i + 1));
        // A fixed seed gives the same lookups in every run with the same size. They are drawn
        // before timing, so the generator's cost is not in the figures.
        std::mt19937 rng(7);
        const int kLookups = 1000000;
        std::vector<int32_t> positions(kLookups), lines(kLookups);
        for (int i = 0; i < kLookups; ++i) {
            positions[size_t(i)] = int32_t(rng() % big.size());
            lines[size_t(i)] = int32_t(rng() % starts.size());
        }
        // The sums end up in a volatile so the compiler cannot remove the loops. Each loop adds
        // into a local first, which keeps the volatile access down to one per run.
        volatile int64_t sink = 0;
        const double lfc = Median(3, [&] {
            int64_t s = 0;
            for (int32_t p : positions) s += t.LineFromPosition(p);
            sink = sink + s;
        });
        const double lfcBase = Median(3, [&] {
            int64_t s = 0;
            for (int32_t p : positions) s += std::upper_bound(starts.begin(), starts.end(), p) - starts.begin() - 1;
            sink = sink + s;
        });
        // Seconds for a million lookups turned into nanoseconds for one: 0.2 s comes out as 200
        // ns.
        Report("line from character", lfc / kLookups * 1e9, "ns", lfcBase / kLookups * 1e9,
               "binary search of an array", "<= 350 ns");
        const double fcl = Median(3, [&] {
            int64_t s = 0;
            for (int32_t l : lines) s += t.LineStart(l);
            sink = sink + s;
        });
        const double fclBase = Median(3, [&] {
            int64_t s = 0;
            for (int32_t l : lines) s += starts[size_t(l)];
            sink = sink + s;
        });
        Report("first character of a line", fcl / kLookups * 1e9, "ns", fclBase / kLookups * 1e9,
               "array element", "<= 60 ns");

        // Find: a word that is not there, so the whole text is read.
        core.SetCaret(int32_t(big.size() / 2)); // the gap in the middle, as after editing there
        // Typing and deleting one character brings the gap here and leaves the text as it was, so
        // the searches and the memmem baseline still read the same bytes.
        core.TypeChar('x');
        core.Backspace();
        const char* needle = "qzxv_absent";
        const double findCase = Median(3, [&] { sink = sink + core.Find(needle, 0, -1, kFindDown | kFindMatchCase); });
        // The needle is in mixed case and the match-case flag is left out, so this takes the
        // folding search. The upward search below swaps the two ends of the range and leaves out
        // kFindDown.
        const double findFold = Median(3, [&] { sink = sink + core.Find("QZXV_Absent", 0, -1, kFindDown); });
        const double findUp = Median(3, [&] { sink = sink + core.Find(needle, -1, 0, kFindMatchCase); });
        const double memmemTime = Median(3, [&] {
            sink = sink + (MemMem(big.data(), big.size(), needle, std::strlen(needle)) != nullptr);
        });
        const double mbs = double(big.size()) / (1 << 20);
        // These rows are speeds, not times, so a higher ratio is better: 100 MB in 0.05 s is 2,000
        // MB/s, and above 1.0 find is faster than the baseline.
        Report("find, match case (MB/s)", mbs / findCase, "", mbs / memmemTime, "memmem", ">= 1.0");
        Report("find, any case (MB/s)", mbs / findFold, "", mbs / memmemTime, "memmem", ">= 0.5");
        Report("find up, match case (MB/s)", mbs / findUp, "", mbs / memmemTime, "memmem", "");
    }

    // --- A 1 M-line document: typing, fold all, bookmarks.
    const double sendTime = sendSeconds;
    {
        // The line count is what stops this text. At about 27 bytes a line a million lines take
        // some 27 MB, far below the byte limit of 1 GB.
        const std::string text = MakeSource(size_t(1) << 30, 1000000);
        EditorCore core;
        SetUpCore(core, text);
        core.RescanBlocks();
        std::printf("\n1 M-line document: %d lines\n", core.LineCount());
        std::mt19937 rng(11);
        std::vector<double> samples;
        for (int place = 0; place < 50; ++place) {
            const int32_t line = int32_t(rng() % uint32_t(core.LineCount()));
            // 50 places with 200 keystrokes each give 10,000 samples. Only the first keystroke at
            // a place can carry the cost of moving there; that is 50 samples or 0.5 %, too few to
            // set the p99 by themselves.
            core.SetCaret(core.Text().LineEnd(line));
            for (int k = 0; k < 200; ++k) {
                const double a = Now();
                core.TypeChar(char('a' + k % 26));
                samples.push_back(Now() - a);
            }
        }
        std::sort(samples.begin(), samples.end());
        Report("typing a character, p50", samples[samples.size() / 2] * 1e6, "us", sendTime * 1e6,
               "one SendMessage", "");
        // Of the 10,000 sorted samples this is index 9,900, with 99 slower ones above it.
        Report("typing a character, p99", samples[samples.size() * 99 / 100] * 1e6, "us", sendTime * 1e6,
               "one SendMessage", "<= 1 us");

        const double countTime = Median(3, [&] {
            volatile int32_t n = CountByte(text.data(), int32_t(text.size()), '\n');
            (void)n;
        });
        double foldTime = 0;
        for (int run = 0; run < 3; ++run) {
            // Unfolds outside the timing, so each run folds a fully open document.
            core.UnfoldAll();
            const double a = Now();
            core.FoldAll();
            // The fastest of three runs counts. The first has to set foldTime directly, because it
            // starts at 0 and the minimum would stay there.
            foldTime = run == 0 ? Now() - a : std::min(foldTime, Now() - a);
        }
        Report("fold all", foldTime * 1e3, "ms", countTime * 1e3, "line count (memchr)", "<= 100 ms, <= 10");
        core.UnfoldAll();

        // 1,000 draws, but the same line can come up twice, so the number of marked lines may be a
        // little lower.
        for (int i = 0; i < 1000; ++i) core.SetMarker(int32_t(rng() % uint32_t(core.LineCount())), code_editor::kMarkerBookmark);
        const int n = 100000;
        volatile int32_t sink = 0;
        double a = Now();
        // The time includes drawing the random line and the volatile addition, so the result is
        // slightly above the cost of the lookup itself.
        for (int i = 0; i < n; ++i) sink = sink + core.NextMarker(int32_t(rng() % uint32_t(core.LineCount())), code_editor::kMarkerBookmark);
        const double next = (Now() - a) / n;
        a = Now();
        for (int i = 0; i < n; ++i) sink = sink + core.PreviousMarker(int32_t(rng() % uint32_t(core.LineCount())), code_editor::kMarkerBookmark);
        const double prev = (Now() - a) / n;
        Report("next bookmark", next * 1e6, "us", sendTime * 1e6, "one SendMessage", "<= 50 us");
        Report("previous bookmark", prev * 1e6, "us", sendTime * 1e6, "one SendMessage", "<= 50 us");

        // --- Painting one screen of it, against a harness drawing the same runs directly.
        EditorSetText(editor, text.c_str());
        HWND area = reinterpret_cast<const EditorStateRecord*>(GetWindowLongA(editor, 0))->textArea;
        RECT rc;
        GetClientRect(area, &rc);
        const int screens = 40;
        std::vector<int> tops;
        // Staying 100 lines short of the end leaves enough text below each top to fill the screen.
        for (int i = 0; i < screens; ++i) tops.push_back(int(rng() % uint32_t(core.LineCount() - 100)));
        double paintTime = 0;
        for (int top : tops) {
            SendMessageA(editor, EM_LINESCROLL, 0, top - SendMessageA(editor, EM_GETFIRSTVISIBLELINE, 0, 0));
            // Gets the paint caused by scrolling out of the way. That one may redraw just a part,
            // while the timed paint after kEditorRepaint covers the whole text area.
            UpdateWindow(area);
            SendMessageA(editor, kEditorRepaint, 0, 0); // everything drawn again, not just shown
            const double b = Now();
            UpdateWindow(area);
            paintTime += Now() - b;
        }
        paintTime /= screens;

        // The harness: the same lines, runs found beforehand, one ExtTextOut per colour run.
        HDC wdc = GetDC(area);
        // Draws into a bitmap in memory and copies the finished screen to the window with one
        // BitBlt, which is inside the timing.
        HDC mdc = CreateCompatibleDC(wdc);
        HBITMAP bmp = CreateCompatibleBitmap(wdc, rc.right, rc.bottom);
        HGDIOBJ oldBmp = SelectObject(mdc, bmp);
        LOGFONTA lf{};
        lf.lfHeight = -13;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        std::strcpy(lf.lfFaceName, "Courier New");
        HFONT font = CreateFontIndirectA(&lf);
        lf.lfWeight = FW_BOLD;
        HFONT bold = CreateFontIndirectA(&lf);
        HGDIOBJ oldFont = SelectObject(mdc, font);
        TEXTMETRICA tm;
        GetTextMetricsA(mdc, &tm);
        const int lh = tm.tmHeight, cw = tm.tmAveCharWidth;
        // One more than the whole rows that fit, for the row cut off at the bottom: a height of
        // 700 with rows of 15 gives 46 + 1.
        const int rows = rc.bottom / lh + 1;
        struct Line {
            std::string text;
            std::vector<StyleRun> runs;
        };
        std::vector<std::vector<Line>> prepared;
        for (int top : tops) {
            std::vector<Line> screen;
            for (int r = 0; r < rows && top + r < core.LineCount(); ++r) {
                Line l;
                l.text = core.Text().LineText(top + r);
                // The comment state at the start of the line goes in, so a line inside a block
                // comment gets the right runs. Scanning happens here, before timing, which leaves
                // the harness with the bare cost of drawing.
                ScanLine(core.Syntax(), l.text.data(), int32_t(l.text.size()), core.CommentOpenAt(top + r), &l.runs);
                screen.push_back(std::move(l));
            }
            prepared.push_back(std::move(screen));
        }
        SetBkMode(mdc, TRANSPARENT);
        // Indexed by the token kind's number, so the order has to follow TokenKind and a new kind
        // needs an entry here. Keywords do not use their entry, because their colour comes with
        // the run.
        const COLORREF colours[] = {RGB(0, 0, 0), RGB(0, 128, 0), RGB(163, 21, 21), RGB(128, 0, 128),
                                    RGB(9, 134, 88), RGB(200, 0, 0), 0};
        // The same image: keyword runs in their colour and face, one ExtTextOut per run, a face
        // selected only when it changes.
        double harness = 0;
        for (const auto& screen : prepared) {
            const double b = Now();
            HGDIOBJ face = font;
            // The last screen may have ended on a bold run. Selecting the normal font again keeps
            // the device context in step with face, on which the test for a font change relies.
            SelectObject(mdc, font);
            for (size_t r = 0; r < screen.size(); ++r) {
                const int y = int(r) * lh;
                RECT line{0, y, rc.right, y + lh};
                SetBkColor(mdc, RGB(255, 255, 255));
                // With no text and ETO_OPAQUE this just fills the row with the background colour.
                // The runs on top are drawn in transparent mode, and blank ones can be skipped.
                ExtTextOutA(mdc, 0, 0, ETO_OPAQUE, &line, nullptr, 0, nullptr);
                for (const StyleRun& run : screen[r].runs) {
                    if (run.kind == TokenKind::Blank) continue;
                    const bool isBold = run.kind == TokenKind::Keyword && (run.colour & kColourBold);
                    HGDIOBJ want = isBold ? bold : font;
                    if (want != face) {
                        SelectObject(mdc, want);
                        face = want;
                    }
                    // The keyword's colour value also carries the bold flag, so it is cut to the
                    // low 24 bits that make up an RGB colour.
                    SetTextColor(mdc, run.kind == TokenKind::Keyword ? (run.colour & 0xFFFFFF) : colours[int(run.kind)]);
                    // The font has a fixed pitch, so the run's place follows from its column: with
                    // a character width of 8, a run starting at column 4 is drawn at 20 + 32 = 52.
                    ExtTextOutA(mdc, 20 + run.start * cw, y, 0, nullptr, screen[r].text.data() + run.start,
                                UINT(run.length), nullptr);
                }
            }
            BitBlt(wdc, 0, 0, rc.right, rc.bottom, mdc, 0, 0, SRCCOPY);
            // GDI may hold drawing calls back in a batch. Flushing before the clock is read makes
            // sure that their cost falls into this screen's time.
            GdiFlush();
            harness += Now() - b;
        }
        harness /= screens;
        // A font or bitmap cannot be deleted properly while it is selected into a device context,
        // so the old objects go back in first. The window's own context is released, not deleted.
        SelectObject(mdc, oldFont);
        SelectObject(mdc, oldBmp);
        DeleteObject(font);
        DeleteObject(bold);
        DeleteObject(bmp);
        DeleteDC(mdc);
        ReleaseDC(area, wdc);
        Report("paint one screen", paintTime * 1e3, "ms", harness * 1e3, "ExtTextOut per run", "<= 1.3");
    }

    // --- A 1 MB single line: a keystroke, painted.
    {
        std::string line(1 << 20, 'a');
        // A blank at 0, 7, 14 and so on makes words of six letters, so the line has many word
        // breaks for the control to deal with.
        for (size_t i = 0; i < line.size(); i += 7) line[i] = ' ';
        // Runs the same steps for both texts, so the short line shows what a painted keystroke
        // costs whatever the length of the line.
        auto keystroke = [&](const std::string& text) {
            EditorSetText(editor, text.c_str());
            HWND area = reinterpret_cast<const EditorStateRecord*>(GetWindowLongA(editor, 0))->textArea;
            SetFocus(editor);
            // Typing happens at the end of the line, with the view already scrolled there and
            // painted before the first sample.
            EditorSetSelection(editor, int(text.size()), int(text.size()));
            EditorScrollCaret(editor);
            UpdateWindow(area);
            std::vector<double> t;
            for (int i = 0; i < 20; ++i) {
                const double a = Now();
                SendMessageA(area, WM_CHAR, 'x', 1);
                // Paints at once and handles no other messages, so unlike the series with Pump
                // above, timers are not part of this time.
                UpdateWindow(area);
                t.push_back(Now() - a);
            }
            std::sort(t.begin(), t.end());
            // The upper middle of 20 samples, t[10]. The line grows by one character per sample,
            // which hardly matters next to 1,048,576.
            return t[t.size() / 2];
        };
        const double longLine = keystroke(line);
        const double shortLine = keystroke("short line");
        Report("keystroke on a 1 MB line", longLine * 1e3, "ms", shortLine * 1e3, "on a short line", "<= 16 ms");
    }
    // Destroying the parent also destroys the editor inside it. The generated source is deleted
    // from the temporary folder last, when no handle to it is open any more.
    DestroyWindow(parent);
    DeleteFileA(path.c_str());
    return 0;
}
