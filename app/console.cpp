#include "app/console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace tesk {

namespace {
bool IsRedirected(DWORD which) {
    HANDLE h = GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
    DWORD type = GetFileType(h);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}
} // namespace

namespace {
// Every line the program writes carries its own CR LF: no translation on the way out.
void BinaryStdout() { _setmode(_fileno(stdout), _O_BINARY); }
} // namespace

void AttachConsoleOutput() {
    bool outRedirected = IsRedirected(STD_OUTPUT_HANDLE);
    bool inRedirected = IsRedirected(STD_INPUT_HANDLE);
    if (outRedirected && inRedirected) {
        BinaryStdout();
        return;
    }
    bool haveConsole = AttachConsole(ATTACH_PARENT_PROCESS) || AllocConsole();
    if (!haveConsole) return;
    // The C runtime was started without a console: point its streams at the new one, except
    // where the caller redirected them.
    if (!outRedirected) {
        std::freopen("CONOUT$", "w", stdout);
        SetStdHandle(STD_OUTPUT_HANDLE,
                     CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
    }
    if (!IsRedirected(STD_ERROR_HANDLE)) std::freopen("CONOUT$", "w", stderr);
    if (!inRedirected) std::freopen("CONIN$", "r", stdin);
    BinaryStdout();
}

void ReadConsoleLine() {
    // The line itself is not needed: only that the user pressed Enter.
    for (int n = 0, c; n < 1023 && (c = std::fgetc(stdin)) != EOF; ++n)
        if (c == '\n') break;
}

} // namespace tesk
