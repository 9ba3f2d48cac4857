// TESKc.exe: the console companion of TESK.exe. Shells do not wait for a windowed program and
// lose its exit code; this console program starts TESK.exe from its own folder with the same
// arguments and its own standard handles, waits for it and returns its exit code.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/handles.h"

namespace {

using tesk::IsRealHandle;
using tesk::KernelHandle;

std::string OwnFolder() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return std::string();
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The command line after the program's own name, exactly as it came (blanks included).
std::string Arguments(const char* commandLine) {
    std::string line = commandLine ? commandLine : "";
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i < line.size() && line[i] == '"') {
        size_t close = line.find('"', i + 1);
        i = close == std::string::npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    return line.substr(i);
}

// What TESK.exe gets for one standard handle. A console handle is left out: TESK.exe then
// attaches to this console itself, which is where the handle leads anyway. Anything else (file,
// pipe, device) goes over as an inheritable copy.
KernelHandle ForChild(DWORD which) {
    HANDLE own = GetStdHandle(which);
    KernelHandle copy;
    DWORD mode = 0;
    if (!IsRealHandle(own) || GetConsoleMode(own, &mode)) return copy;
    DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), copy.put(), 0, TRUE,
                    DUPLICATE_SAME_ACCESS);
    return copy;
}

} // namespace

int main() {
    std::string program = OwnFolder() + "\\TESK.exe";
    std::string commandLine = "\"" + program + "\"" + Arguments(GetCommandLineA());
    KernelHandle in = ForChild(STD_INPUT_HANDLE);
    KernelHandle out = ForChild(STD_OUTPUT_HANDLE);
    KernelHandle err = ForChild(STD_ERROR_HANDLE);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.get();
    startup.hStdOutput = out.get();
    startup.hStdError = err.get();
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &info)) {
        DWORD error = GetLastError();
        char text[1024] = {};
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, text, sizeof text, nullptr);
        std::fprintf(stderr, "TESKc: cannot start %s: %s\n", program.c_str(), text);
        return 1;
    }
    KernelHandle process(info.hProcess);
    KernelHandle thread(info.hThread);
    in.reset();
    out.reset();
    err.reset();
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.get(), &code);
    return static_cast<int>(code);
}
