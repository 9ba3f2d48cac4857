// How long the hex editor takes to open a large file, against a plain read of the same file
// into memory measured in the same run (target: at most 1.1 x).
//   hex_editor_bench [megabytes=100] [runs=7]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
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

} // namespace

int main(int argc, char** argv) {
    size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
    int runs = argc > 2 ? std::atoi(argv[2]) : 7;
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
    for (int i = 0; i < runs; ++i) { // interleaved, so drift hits both alike
        plain.push_back(PlainRead(path, size));
        opened.push_back(HexOpen(hex, path, size));
    }
    double p = Median(plain), o = Median(opened);
    std::printf("hex open %zu MB: plain read %.1f ms, control %.1f ms, ratio %.3f (target <= 1.1)\n",
                megabytes, p * 1000, o * 1000, o / p);

    DestroyWindow(parent);
    DeleteFileA(path.c_str());
    return 0;
}
