#pragma once
// Message boxes, behind a seam that tests script: every box the program shows goes through
// ShowMessageBox, so a test can record the text and pick the answer instead of a user.
#include <functional>
#include <string>

namespace tesk {

// Styles and answers, with the values of the Windows message-box API.
constexpr unsigned kBoxOk = 0x0;
constexpr unsigned kBoxOkCancel = 0x1;
constexpr unsigned kBoxYesNoCancel = 0x3;
constexpr unsigned kBoxYesNo = 0x4;
constexpr unsigned kBoxIconStop = 0x10;
constexpr unsigned kBoxIconQuestion = 0x20;
constexpr unsigned kBoxIconExclamation = 0x30;
constexpr unsigned kBoxIconInformation = 0x40;
constexpr unsigned kBoxTaskModal = 0x2000;
constexpr unsigned kBoxAbortRetryIgnore = 0x2;
constexpr unsigned kBoxRetryCancel = 0x5;
constexpr unsigned kBoxCancelTryContinue = 0x6;
constexpr unsigned kBoxDefaultButton2 = 0x100;
constexpr unsigned kBoxDefaultButton3 = 0x200;

constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;
constexpr int kAnswerAbort = 3;
constexpr int kAnswerRetry = 4;
constexpr int kAnswerIgnore = 5;
constexpr int kAnswerTryAgain = 10;
constexpr int kAnswerContinue = 11;

struct MessageBoxRequest {
    std::string text;
    std::string title;
    unsigned style = 0;
    void* owner = nullptr; // HWND, or none
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Replaces the real box (tests); an empty handler brings the real one back.
void SetMessageBoxHandler(MessageBoxHandler handler);

// Shows a box (or asks the installed handler) and returns the answer.
int ShowMessageBox(const std::string& text, const std::string& title, unsigned style,
                   void* owner = nullptr);

// Console mode (a build from the command line) has no windows: every box writes its title and
// text as one line to standard output instead, takes the box's default answer, and the run
// goes on as after that answer. Each such box is an error of the run.
void SetConsoleBoxes(bool on);
unsigned ConsoleBoxCount();
// "title: text", every line break of the text (CR LF, CR or LF) one blank.
std::string ConsoleBoxLine(const MessageBoxRequest& request);
// The answer of the style's default button (kBoxDefaultButton2 ... picks a later one).
int DefaultAnswer(unsigned style);

// The program's four boxes; none has an owner window and none ends the program by itself.
void FatalBox(const std::string& text);           // "TESK FATAL ERROR", stop icon
void FileOpenFailureBox(const std::string& text); // "File Open Failure"
void WarningBox(const std::string& text);         // "TESK WARNING", exclamation icon
void SystemErrorBox(unsigned long errorCode);     // "Error", the system's own message text

// The system's message text for an error code, at most 4,096 characters.
std::string SystemErrorText(unsigned long errorCode);

} // namespace tesk
