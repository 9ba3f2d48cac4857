/*
 * Starts a program as a child process with its standard handles on pipes, then watches it from one
 * polling loop until it ends or its time is up. Each round waits up to 50 ms for the exit, empties
 * the output pipe and looks through the desktop's top-level windows for the child's own. Message
 * boxes found that way are recorded and answered, and a main window of the requested class is
 * handed to a callback and asked to close. The file also makes the copy of the home folder that
 * tests work in.
 */
#include "tests/support/child_process.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "platform/handles.h"
#include "tests/support/test_support.h"

namespace tesk::test {

namespace {

struct Watch {
    DWORD pid;
    std::vector<HWND> boxes;
    HWND mainWindow = nullptr;
    const std::string* mainClass;
};

// Called by EnumWindows for one window at a time; TRUE keeps the enumeration going. A dialog
// counts as a message box when it has a control 0xFFFF, the one whose text RunChild records. Other
// windows are compared with mainClass, and an empty mainClass matches none.
BOOL CALLBACK FindChildWindows(HWND hwnd, LPARAM param) {
    auto* w = reinterpret_cast<Watch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != w->pid || !IsWindowVisible(hwnd)) return TRUE;
    char cls[64] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    if (std::string(cls) == "#32770" && GetDlgItem(hwnd, 0xFFFF)) w->boxes.push_back(hwnd);
    else if (!w->mainClass->empty() && *w->mainClass == cls) w->mainWindow = hwnd;
    return TRUE;
}

std::string WindowText(HWND hwnd) {
    char text[4096] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// Reads what is waiting and returns. The peek comes first because ReadFile on an empty pipe would
// block for as long as the child keeps its end open, which would stall the polling loop.
void Drain(HANDLE pipe, std::string& out) {
    DWORD available = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        char buffer[4096];
        DWORD got = 0;
        if (!::ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr) || got == 0)
            return;
        out.append(buffer, got);
    }
}

} // namespace

ChildResult RunChild(const ChildOptions& options) {
    ChildResult result;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    KernelHandle outRead, outWrite, inRead, inWrite;
    if (!CreatePipe(outRead.put(), outWrite.put(), &inherit, 1 << 20)) return result;
    if (!CreatePipe(inRead.put(), inWrite.put(), &inherit, 1 << 16)) return result;
    // The child must not inherit the parent's ends. With its own copy of inWrite it would never
    // see the end of its input.
    SetHandleInformation(outRead.get(), HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(inWrite.get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inRead.get();
    si.hStdOutput = outWrite.get();
    si.hStdError = outWrite.get();
    PROCESS_INFORMATION pi{};
    std::string command = "\"" + options.program + "\"";
    if (!options.arguments.empty()) command += " " + options.arguments;
    std::string dir = options.workingDir;
    if (dir.empty()) dir = options.program.substr(0, options.program.rfind('\\'));
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(),
                        &si, &pi))
        return result;
    result.started = true;
    KernelHandle process(pi.hProcess);
    KernelHandle thread(pi.hThread);
    // The child has its own copies by now. Dropping these leaves the parent with just the ends it
    // uses.
    outWrite.reset();
    inRead.reset();
    if (!options.input.empty()) {
        DWORD written = 0;
        ::WriteFile(inWrite.get(), options.input.data(), static_cast<DWORD>(options.input.size()),
                  &written, nullptr);
    }
    // Closing the write end is what gives the child end of file, with or without input before it.
    inWrite.reset();

    // The answer is posted, so a box can still be there in the next round; remembering it prevents
    // a second record and a second answer.
    std::vector<HWND> answered;
    bool closed = false;
    DWORD start = GetTickCount();
    for (;;) {
        DWORD wait = WaitForSingleObject(process.get(), 50);
        Drain(outRead.get(), result.output);
        if (wait == WAIT_OBJECT_0) break;
        Watch w{pi.dwProcessId, {}, nullptr, &options.closeWindowClass};
        EnumWindows(FindChildWindows, reinterpret_cast<LPARAM>(&w));
        for (HWND box : w.boxes) {
            if (std::find(answered.begin(), answered.end(), box) != answered.end()) continue;
            answered.push_back(box);
            result.boxTexts.push_back(WindowText(GetDlgItem(box, 0xFFFF)));
            result.boxTitles.push_back(WindowText(box));
            // Every box of the program has an OK or a Cancel button; either ends it.
            if (GetDlgItem(box, IDOK)) PostMessageA(box, WM_COMMAND, IDOK, 0);
            else PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        }
        if (w.mainWindow && !closed) {
            result.windowSeen = true;
            closed = true;
            if (options.onWindow) options.onWindow(w.mainWindow);
            PostMessageA(w.mainWindow, WM_CLOSE, 0, 0);
        }
        // The unsigned difference survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms.
        if (GetTickCount() - start > options.timeoutMs) {
            result.timedOut = true;
            TerminateProcess(process.get(), 259);
            // TerminateProcess returns before the process is gone, so the exit code is read after
            // this wait.
            WaitForSingleObject(process.get(), 5000);
            break;
        }
    }
    Drain(outRead.get(), result.output);
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    result.exitCode = code;
    return result;
}

HomeCopy::HomeCopy() : path_(dir_.Path() + "\\TESK") {
    std::filesystem::copy(BuiltHomeFolder(), path_, std::filesystem::copy_options::recursive);
}

} // namespace tesk::test
