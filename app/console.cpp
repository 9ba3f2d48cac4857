#include "app/console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/handles.h"
#include "platform/message_box.h"

namespace tesk {

namespace {
enum class Stream { None, Console, Redirected };

// A console handle answers GetConsoleMode; the null device and other character devices are
// redirections like files and pipes. A handle that was closed is none.
Stream Classify(DWORD which) {
    HANDLE h = GetStdHandle(which);
    if (!IsRealHandle(h)) return Stream::None;
    SetLastError(NO_ERROR);
    DWORD type = GetFileType(h);
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return Stream::None;
    DWORD mode = 0;
    if (type == FILE_TYPE_CHAR && GetConsoleMode(h, &mode)) return Stream::Console;
    return Stream::Redirected;
}

// The console handles put in for missing standard handles, kept for the rest of the run.
KernelHandle gConsoleOut, gConsoleErr, gConsoleIn;
// Whether "press enter" may wait for a line.
bool gInputAnswerable = false;

void UseConsoleFor(DWORD which, KernelHandle& keep, const char* device, std::FILE* stream) {
    bool input = which == STD_INPUT_HANDLE;
    keep.reset(CreateFileA(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr));
    if (keep) SetStdHandle(which, keep.get());
    std::freopen(device, input ? "r" : "w", stream);
}

// Every line the program writes carries its own CR LF: no translation on the way out.
void BinaryStdout() { _setmode(_fileno(stdout), _O_BINARY); }
} // namespace

void AttachConsoleOutput() {
    Stream out = Classify(STD_OUTPUT_HANDLE);
    Stream err = Classify(STD_ERROR_HANDLE);
    Stream in = Classify(STD_INPUT_HANDLE);
    if (out == Stream::Redirected) {
        // Nothing is created for input or errors: a console here would be one nobody sees.
        gInputAnswerable = in == Stream::Redirected;
        BinaryStdout();
        return;
    }
    HANDLE keptErr = GetStdHandle(STD_ERROR_HANDLE);
    HANDLE keptIn = GetStdHandle(STD_INPUT_HANDLE);
    bool haveConsole =
        out == Stream::Console || AttachConsole(ATTACH_PARENT_PROCESS) || AllocConsole();
    if (!haveConsole) {
        gInputAnswerable = in == Stream::Redirected;
        return;
    }
    // Attaching may hand out console handles of its own; redirections stay as they were.
    if (err == Stream::Redirected) SetStdHandle(STD_ERROR_HANDLE, keptErr);
    if (in == Stream::Redirected) SetStdHandle(STD_INPUT_HANDLE, keptIn);
    // The C runtime was started without a console: point its streams at it, except where the
    // caller redirected them.
    if (out != Stream::Console) UseConsoleFor(STD_OUTPUT_HANDLE, gConsoleOut, "CONOUT$", stdout);
    if (err == Stream::None) UseConsoleFor(STD_ERROR_HANDLE, gConsoleErr, "CONOUT$", stderr);
    if (in == Stream::None) UseConsoleFor(STD_INPUT_HANDLE, gConsoleIn, "CONIN$", stdin);
    gInputAnswerable = true;
    BinaryStdout();
}

void BeginConsoleMode() {
    AttachConsoleOutput();
    SetConsoleBoxes(true);
}

void WriteConsoleRaw(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void ReadConsoleLine() {
    if (!gInputAnswerable) return;
    // The line itself is not needed: only that the user pressed Enter.
    for (int n = 0, c; n < 1023 && (c = std::fgetc(stdin)) != EOF; ++n)
        if (c == '\n') break;
}

} // namespace tesk
