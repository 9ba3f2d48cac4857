#pragma once
// The real main window in this test process, started the way WinMain starts it, from a fresh
// copy of the home folder: commands and keys go in, window state comes back out. Message
// boxes and context menus are scripted; every driver leaves nothing behind for the next test.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/popup_menu.h"
#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace tesk::test {

struct DriverOptions {
    std::string userIni;            // Data\TESK.ini written before start; empty: none
    std::vector<std::string> args;  // the command line
};

struct MenuItemState {
    bool found = false;
    std::string text;
    bool enabled = false;
    bool checked = false;
    bool hasBitmap = false;
};

class MainWindowDriver {
public:
    explicit MainWindowDriver(const DriverOptions& options = {});
    ~MainWindowDriver();
    MainWindowDriver(const MainWindowDriver&) = delete;
    MainWindowDriver& operator=(const MainWindowDriver&) = delete;

    bool Started() const { return started_; }
    HWND Window() const;
    const HomeCopy& Home() const { return home_; }
    ScriptedBoxes& Boxes() { return boxes_; }
    ScriptedDialogs& Dialogs() { return dialogs_; }
    // The next Open dialog chooses path.
    void AnswerOpen(const std::string& path);

    // WM_COMMAND as from the menu; returns when the command has run.
    void Command(unsigned id, unsigned code = 0);
    // A key press through the program's own message filter, with the modifiers held
    // (MOD_CONTROL, MOD_SHIFT, MOD_ALT) as the keyboard state says; addressed to target, or to
    // the focus window (the main window when there is none).
    void Key(unsigned vk, unsigned modifiers = 0, HWND target = nullptr);
    void Pump();

    MenuItemState MenuItem(unsigned id) const;
    std::vector<std::string> MenuBarTexts() const;
    bool ToolbarButtonEnabled(unsigned id) const;
    int ToolbarButtonCount() const;
    std::string StatusText(int part) const;
    std::string Title() const;
    HWND Child(int id) const;

    // The context menus shown: which menu and where.
    const std::vector<PopupMenuRequest>& Popups() const { return popups_; }

    // A picture of the screen as out/screenshots/<name>.bmp beside the tests folder.
    std::string Screenshot(const std::string& name) const;

    // WM_CLOSE and the messages it causes, WM_QUIT included; true when the window went.
    bool Close();

private:
    HomeCopy home_;
    ScriptedBoxes boxes_;
    ScriptedDialogs dialogs_;
    std::vector<PopupMenuRequest> popups_;
    struct Session;
    std::unique_ptr<Session> session_;
    bool started_ = false;
};

} // namespace tesk::test
