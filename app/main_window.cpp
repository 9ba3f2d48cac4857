#include "app/main_window.h"

#include "app/output_view.h"
#include "build/launch.h"
#include "project/project.h"
#include "store/show_environment.h"
#include "resources/resource_ids.h"
#include "store/process_state.h"
#include "store/settings.h"

namespace tesk {

namespace {
HWND gMainWindow = nullptr;

void StorePlacement(HWND hwnd) {
    if (IsIconic(hwnd)) return;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!GetWindowPlacement(hwnd, &wp)) return;
    WindowPlacementBlock& b = AppSettings().record.mainWindow;
    b.maximized = wp.showCmd == SW_SHOWMAXIMIZED ? 1 : 0;
    b.left = wp.rcNormalPosition.left;
    b.top = wp.rcNormalPosition.top;
    b.width = wp.rcNormalPosition.right - wp.rcNormalPosition.left;
    b.height = wp.rcNormalPosition.bottom - wp.rcNormalPosition.top;
}

void OnClose(HWND hwnd) {
    // The project goes first: its close writes "LastProject" and puts the user's values back.
    if (ProjectIsOpen() && CloseProject() == CloseResult::Cancelled) return; // the user kept it open
    StorePlacement(hwnd);
    SaveUserSettings(AppSettings(), Process().userSettingsPath);
    DestroyWindow(hwnd);
}

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDM_FILE_EXIT:
            PostMessageA(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case IDM_HELP_SHOW_ENVIRONMENT:
            ShowEnvironment();
            return 0;
        case IDM_BUILD_PROJECT:
            LaunchAction({.mode = LaunchMode::BuildProject});
            return 0;
        case IDM_REBUILD_PROJECT:
            if (ProjectIsOpen()) LaunchAction({.mode = LaunchMode::RebuildProject});
            return 0;
        default:
            break;
        }
        break;
    case WM_SIZE:
        ResizeOutputView(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_CLOSE:
        OnClose(hwnd);
        return 0;
    case WM_DESTROY:
        DestroyOutputView();
        gMainWindow = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefDlgProcA(hwnd, msg, wParam, lParam);
}

INT_PTR CALLBACK MainDialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }
} // namespace

bool RegisterMainWindowClass(HINSTANCE instance) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWindowProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_TESK));
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszMenuName = MAKEINTRESOURCEA(IDR_MAINMENU);
    wc.lpszClassName = kMainWindowClass;
    return RegisterClassExA(&wc) != 0;
}

HWND CreateMainWindow(HINSTANCE instance) {
    gMainWindow = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_MAINWINDOW), nullptr,
                                     MainDialogProc, 0);
    if (!gMainWindow) return nullptr;
    CreateOutputView(gMainWindow);
    const WindowPlacementBlock& b = AppSettings().record.mainWindow;
    if (b.width > 0 && b.height > 0)
        SetWindowPos(gMainWindow, nullptr, b.left, b.top, b.width, b.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(gMainWindow, b.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    UpdateWindow(gMainWindow);
    return gMainWindow;
}

HWND MainWindow() { return gMainWindow; }

} // namespace tesk
