#include "app/startup.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <utility>

#include "app/command_line.h"
#include "app/console.h"
#include "app/console_build.h"
#include "app/command_states.h"
#include "app/main_window.h"
#include "app/message_loop.h"
#include "app/wiring.h"
#include "platform/append.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/message_box.h"
#include "resources/resource_ids.h"
#include "store/environment.h"
#include "store/process_state.h"
#include "store/settings.h"

namespace tesk {

namespace {
ConsoleBuildAction gConsoleBuild;
OpenArgumentAction gOpenArgument;
std::function<void()> gRestoreFiles;

int RunConsoleBuild(const std::vector<std::string>& args) {
    AppendSink previous = SetAppendSink(AppendToConsole);
    AppendSink previousCapture = SetCaptureSink(WriteConsoleRaw);
    unsigned errors = 0;
    if (gConsoleBuild)
        errors = gConsoleBuild(args[1], Process().cmdreturn == RunMode::ConsoleRebuild);
    Append("\r\npress enter to exit");
    ReadConsoleLine();
    SetCaptureSink(std::move(previousCapture));
    SetAppendSink(std::move(previous));
    // A failed build must not look like a success to the caller, nor must a run that had to
    // put a box's message on the console instead.
    return errors == 0 && ConsoleBoxCount() == 0 ? 0 : 1;
}

int RunWindowed(const std::vector<std::string>& args) {
    WindowedStart start;
    if (!start.Start(args)) return 1;
    return RunMessageLoop();
}
} // namespace

void OpenStartupArguments(const std::vector<std::string>& args) {
    if (!gOpenArgument) return;
    if (!args.empty()) {
        for (size_t i = args.size(); i-- > 0;) gOpenArgument(args[i]);
        return;
    }
    UserSettings& user = AppSettings().user;
    std::string last;
    if (user.RestoreProject() != 1) return;
    if (user.LastProject(last) && FileExists(last)) gOpenArgument(last);
    if (gRestoreFiles) gRestoreFiles();
}

void SetConsoleBuildAction(ConsoleBuildAction action) { gConsoleBuild = std::move(action); }
void SetOpenArgumentAction(OpenArgumentAction action) { gOpenArgument = std::move(action); }
void SetRestoreFilesAction(std::function<void()> action) { gRestoreFiles = std::move(action); }

bool InitialiseProcess(const std::string& home) {
    ProcessState& p = Process();
    p.home = home;
    p.userSettingsPath = home + "\\Data\\TESK.ini";
    p.templatesFolder = home + "\\Data\\Templates";
    SetCurrentDirectoryTo(home);

    Settings& s = AppSettings();
    if (!OpenSystemSettings(s, "Data\\tesk_system.ini")) {
        FatalBox("Could not open Data\\tesk_system.ini: the installation is incomplete.");
        return false;
    }
    OpenUserSettings(s, p.userSettingsPath);
    LoadLayeredDefaults(s);
    InitialiseEnvironment();
    CopyWorkingOptionsFromRecord(s);
    return true;
}

WindowedStart::~WindowedStart() {
    // The window goes before the libraries whose windows it holds.
    if (HWND main = MainWindow()) DestroyWindow(main);
    codeEditor_.reset();
    hexEditor_.reset();
    richEdit_.reset();
}

bool WindowedStart::LoadLibraries() {
    codeEditor_.reset(LoadLibraryA("Data\\RAEdit.dll"));
    if (!codeEditor_) {
        FatalBox("Data\\RAEdit.dll not found");
        return false;
    }
    hexEditor_.reset(LoadLibraryA("Data\\RAHexed.dll"));
    if (!hexEditor_) {
        FatalBox("Data\\RAHexEd.dll not found");
        return false;
    }
    richEdit_.reset(LoadLibraryA("riched20.dll"));
    if (!richEdit_) {
        FatalBox("riched20.dll not found on system");
        return false;
    }
    return true;
}

bool WindowedStart::Start(const std::vector<std::string>& args) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    if (!LoadLibraries()) return false;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!RegisterMainWindowClass(instance) || !CreateMainWindow(instance)) {
        SystemErrorBox(GetLastError());
        return false;
    }
    ShowMainWindow();
    MainAccelerators();
    OpenStartupArguments(args);
    UpdateCommandStates(0);
    return true;
}

int RunTesk(const std::vector<std::string>& commandLine) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // A name that exists where the program was started means that file: start-up moves to
    // the home folder, and each project opened moves to its own folder. Other names (a bare
    // project name looked for under the projects root) stay as given.
    std::vector<std::string> args = commandLine;
    for (std::string& arg : args)
        if (!arg.empty() && arg[0] != '-' && FileExists(arg)) arg = AbsolutePath(arg);
    int code = 1;
    // Known before the settings are read: in console mode even their boxes become lines.
    Process().cmdreturn = ParseRunMode(args);
    if (Process().ConsoleMode()) BeginConsoleMode();
    if (InitialiseProcess(ExecutableFolder())) {
        InstallModuleHooks();
        if (Process().ConsoleMode()) InstallConsoleBuild();
        code = Process().ConsoleMode() ? RunConsoleBuild(args) : RunWindowed(args);
    }
    CoUninitialize();
    return code;
}

} // namespace tesk
