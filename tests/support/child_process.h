#pragma once
// Runs a Windows program as a child for end-to-end tests: captures its output, answers every
// message box it shows (recording the text), optionally closes its main window once it is
// up, and kills it when the time limit passes.
#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace tesk::test {

struct ChildOptions {
    std::string program;     // full path
    std::string arguments;   // after the program name
    std::string workingDir;  // empty: the program's folder
    std::string input;       // written to standard input, which is then closed
    unsigned timeoutMs = 30000;
    std::string closeWindowClass; // when set: post WM_CLOSE to the first such window shown
    // Called with that window (an HWND) once it is shown, before it is closed.
    std::function<void(void* window)> onWindow;
};

struct ChildResult {
    bool started = false;
    bool timedOut = false;
    bool windowSeen = false; // a window of closeWindowClass was shown
    unsigned long exitCode = 0;
    std::string output; // standard output and standard error together
    std::vector<std::string> boxTexts;
    std::vector<std::string> boxTitles;
};

ChildResult RunChild(const ChildOptions& options);

// A fresh copy of the built home folder (TESK.exe, Data\ ...) in a temporary folder.
class HomeCopy {
public:
    HomeCopy();
    HomeCopy(const HomeCopy&) = delete;
    HomeCopy& operator=(const HomeCopy&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& relative) const { return path_ + "\\" + relative; }
    std::string Program() const { return File("TESK.exe"); }

private:
    TempDir dir_;
    std::string path_;
};

} // namespace tesk::test
