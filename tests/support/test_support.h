#pragma once
// Helpers shared by every test program: scripted message boxes, temporary folders, files.
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/common_dialogs.h"
#include "platform/message_box.h"

namespace tesk::test {

// Unscripted boxes are logged and answered with Cancel (or No, or OK).
void InstallDefaultTestBoxes();

// Records every message box shown while it lives and answers from a queue (then with
// defaultAnswer). Test programs install a recorder at start, so no real box ever waits.
class ScriptedBoxes {
public:
    explicit ScriptedBoxes(int defaultAnswer = kAnswerOk);
    ~ScriptedBoxes();
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    void Answer(int answer) { answers_.push_back(answer); }
    const std::vector<MessageBoxRequest>& Shown() const { return shown_; }
    std::vector<std::string> Texts() const;
    void Clear() { shown_.clear(); }

private:
    int defaultAnswer_;
    std::deque<int> answers_;
    std::vector<MessageBoxRequest> shown_;
};

// Unscripted common dialogs and text inputs are logged and cancelled.
void InstallDefaultTestDialogs();

// One kind of dialog while scripted: every request it got, and the answers still to give (a
// default result, which is a cancel, once they run out).
template <typename Request, typename Result> struct DialogScript {
    std::vector<Request> requests;
    std::deque<Result> answers;

    Result Next(const Request& request) {
        requests.push_back(request);
        if (answers.empty()) return Result{};
        Result r = std::move(answers.front());
        answers.pop_front();
        return r;
    }
};

// Scripts every common dialog and the text input while it lives; then the logging defaults
// are back.
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    DialogScript<FileDialogRequest, FileDialogResult> open, save;
    DialogScript<FontDialogRequest, FontDialogResult> font;
    DialogScript<ColourDialogRequest, ColourDialogResult> colour;
    DialogScript<PageSetupRequest, PageSetupResult> pageSetup;
    DialogScript<PrintDialogRequest, PrintDialogResult> print;
    DialogScript<TextInputRequest, std::optional<std::string>> text;
};

// A fresh empty folder, removed with everything in it at the end of the scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const; // Path() + separator + name

private:
    std::string path_;
};

void WriteFile(const std::string& path, const std::string& contents);
std::string ReadFile(const std::string& path); // empty when missing
// Marks a file read-only (Windows' attribute; on the host, no write permission) or writable.
bool SetReadOnly(const std::string& path, bool on);

// The folder of the running test program.
std::string TestProgramFolder();
// The built portable home folder (TESK.exe, Data\ ...), beside the tests folder.
std::string BuiltHomeFolder();

} // namespace tesk::test
