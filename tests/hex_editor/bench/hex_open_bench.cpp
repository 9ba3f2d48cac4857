// How long the hex editor takes to open a large file, against a plain read of the same file
// into memory measured in the same run (target: at most 1.1 x).
//   hex_editor_bench [megabytes=100] [runs=11]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/hex_control.h"

namespace {

double Now() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string ExeFolder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/"));
}

bool MakeFile(const std::string& path, size_t size) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::vector<uint32_t> block(1 << 18);
    uint32_t x = 2463534242u;
    bool ok = true;
    for (size_t done = 0; ok && done < size;) {
        for (auto& w : block) { // xorshift: bytes of every value, no pattern to compress
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            w = x;
        }
        DWORD want = static_cast<DWORD>(std::min(size - done, block.size() * 4)), wrote = 0;
        ok = WriteFile(h, block.data(), want, &wrote, nullptr) && wrote == want;
        done += wrote;
    }
    CloseHandle(h);
    return ok;
}

HANDLE OpenForRead(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

// The baseline: one buffer of the file's size, one ReadFile.
double PlainRead(const std::string& path, size_t size) {
    double t0 = Now();
    HANDLE h = OpenForRead(path);
    std::unique_ptr<char[]> data(new char[size]);
    DWORD got = 0;
    if (!ReadFile(h, data.get(), static_cast<DWORD>(size), &got, nullptr) || got != size) {
        std::fprintf(stderr, "plain read failed\n");
        std::exit(1);
    }
    CloseHandle(h);
    double t = Now() - t0;
    volatile char sink = data[size / 2];
    (void)sink;
    return t; // the buffer is freed outside the timing, as the control's is below
}

double HexOpen(HWND hex, const std::string& path, size_t size) {
    SendMessageA(hex, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    double t0 = Now();
    HANDLE h = OpenForRead(path);
    bool ok = tesk::HexStreamInFromFile(hex, h);
    CloseHandle(h);
    double t = Now() - t0;
    if (!ok || SendMessageA(hex, WM_GETTEXTLENGTH, 0, 0) != static_cast<LRESULT>(size)) {
        std::fprintf(stderr, "stream-in failed\n");
        std::exit(1);
    }
    return t;
}

// One screen painted by the control (into a memory DC) against a harness that draws the same
// rows with one ExtTextOut per colour run of a row (offset, two hex groups, characters, dots)
// into a back buffer and blits it.
double PaintControl(HWND hex, HDC target) {
    double t0 = Now();
    SendMessageA(hex, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(target), PRF_CLIENT);
    GdiFlush();
    return Now() - t0;
}

// The harness keeps its back buffer between paints, as the control does.
double PaintHarness(HDC target, HDC dc, HFONT font, int w, int h, int rowHeight) {
    double t0 = Now();
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    static INT dx[64];
    for (INT& d : dx)
        d = 9;
    const char* runs[5] = {"0000ABC0", "4D 5A 90 00             00 00 00 00",
                           "            03 00 00 00             FF FF 00 00", "MZ     @        ",
                           "  ..  .. .......  "};
    for (int y = 0; y + rowHeight <= h; y += rowHeight)
        for (int r = 0; r < 5; ++r) {
            SetTextColor(dc, RGB(r * 40, 0, 0));
            ExtTextOutA(dc, 20 + r * 100, y, 0, nullptr, runs[r],
                        static_cast<UINT>(std::strlen(runs[r])), dx);
        }
    BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldFont);
    GdiFlush();
    return Now() - t0;
}

} // namespace

int main(int argc, char** argv) {
    size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
    int runs = argc > 2 ? std::atoi(argv[2]) : 11;
    size_t size = megabytes << 20;

    std::string dll = ExeFolder() + "\\..\\TESK\\Data\\RAHexed.dll";
    if (!LoadLibraryA(dll.c_str())) {
        std::fprintf(stderr, "cannot load %s\n", dll.c_str());
        return 1;
    }
    HWND parent = CreateWindowExA(0, "STATIC", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                                  nullptr, nullptr, nullptr, nullptr);
    HWND hex = tesk::CreateHexEditor(parent);
    if (!hex) {
        std::fprintf(stderr, "cannot create the control\n");
        return 1;
    }

    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string path = std::string(temp) + "tesk_hex_bench.bin";
    if (!MakeFile(path, size)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    PlainRead(path, size); // both start from a file in the cache
    HexOpen(hex, path, size);

    std::vector<double> plain, opened;
    for (int i = 0; i < runs; ++i) { // interleaved, alternating who goes first, so drift hits both
        if (i % 2) plain.push_back(PlainRead(path, size));
        opened.push_back(HexOpen(hex, path, size));
        if (i % 2 == 0) plain.push_back(PlainRead(path, size));
    }
    double p = Median(plain), o = Median(opened);
    double pMin = *std::min_element(plain.begin(), plain.end());
    double oMin = *std::min_element(opened.begin(), opened.end());
    std::printf("hex open %zu MB: plain read %.1f ms, control %.1f ms, ratio %.3f (target <= 1.1); "
                "best of %d: ratio %.3f\n",
                megabytes, p * 1000, o * 1000, o / p, runs, oMin / pMin);

    // Painting one screen of the loaded file.
    const int w = 880, h = 1000;
    MoveWindow(parent, 0, 0, w + 40, h + 40, FALSE);
    MoveWindow(hex, 0, 0, w, h, FALSE);
    HFONT font = CreateFontA(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY,
                             FIXED_PITCH, "Courier New");
    tesk::HexSetFonts(hex, font, font);
    tesk::HexSetSelection(hex, 40, 300);
    SendMessageA(hex, WM_VSCROLL, SB_PAGEDOWN, 0);
    HDC screen = GetDC(nullptr);
    HDC target = CreateCompatibleDC(screen);
    HBITMAP targetBmp = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ oldTarget = SelectObject(target, targetBmp);
    TEXTMETRICA tm{};
    {
        HGDIOBJ old = SelectObject(target, font);
        GetTextMetricsA(target, &tm);
        SelectObject(target, old);
    }
    HDC back = CreateCompatibleDC(screen);
    HBITMAP backBmp = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ oldBack = SelectObject(back, backBmp);
    std::vector<double> control, harness;
    for (int i = 0; i < 40; ++i) {
        control.push_back(PaintControl(hex, target));
        harness.push_back(PaintHarness(target, back, font, w, h, tm.tmHeight));
    }
    SelectObject(back, oldBack);
    DeleteObject(backBmp);
    DeleteDC(back);
    double c = Median(control), hs = Median(harness);
    std::printf("hex paint %dx%d: harness %.3f ms, control %.3f ms, ratio %.3f\n", w, h, hs * 1000,
                c * 1000, c / hs);
    SelectObject(target, oldTarget);
    DeleteObject(targetBmp);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);

    DestroyWindow(parent);
    DeleteObject(font);
    DeleteFileA(path.c_str());
    return 0;
}
