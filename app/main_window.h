#pragma once
// The main window: a dialog-template window of class "TESKClass" holding the menu bar, the
// toolbar, the status bar, the two tab strips, the editors and the panels.
#include <windows.h>

#include <functional>
#include <string>

namespace tesk {

inline constexpr char kMainWindowClass[] = "TESKClass";

// Status bar parts.
inline constexpr int kStatusLine = 0;
inline constexpr int kStatusInsert = 1;
inline constexpr int kStatusProject = 2;
inline constexpr int kStatusDebug = 3;
inline constexpr int kStatusDeclaration = 4;
inline constexpr int kStatusParts = 5;

// Toolbar sizes ("ToolBarSize"): 0 small (22-pixel images), 1 medium (30).
inline constexpr int kToolbarSmall = 0;
inline constexpr int kToolbarMedium = 1;

// Registering twice (tests create the window again and again) is not an error.
bool RegisterMainWindowClass(HINSTANCE instance);
// Creates the main window from its dialog template (initialisation included), not yet shown.
HWND CreateMainWindow(HINSTANCE instance);
// Shows it maximized or normal as the saved placement says, and paints it.
void ShowMainWindow();
HWND MainWindow();

// The fonts made at initialisation, alive as long as the window.
struct MainFonts {
    HFONT code = nullptr;
    HFONT italic = nullptr;
    HFONT lineNumber = nullptr;
    HFONT tab = nullptr;
};
const MainFonts& MainWindowFonts();
// The code, italic and line-number fonts made anew from the settings' descriptions; every
// document's editor is configured with them and the old handles are then deleted.
void RemakeEditorFonts();

// Hides and destroys the toolbar with its images and makes it anew at size (start-up, and
// the settings dialog when "ToolBarSize" changes); then a relayout.
void RebuildToolbar(int size);

// Relayout request: a size message with zero size.
void RequestLayout();

// What later features plug into the main window; an empty member does nothing.
struct MainWindowHooks {
    std::function<void(const std::string& path)> openDocument; // dropped non-project file
    std::function<void(NMHDR* header)> caretMoved;             // 0x702 from the current editor
    std::function<void()> documentTabChanged;
    std::function<void()> panelTabChanging;
    std::function<void()> panelTabChanged;
    std::function<void()> closeCompletion;
    std::function<void(unsigned ms)> startOutputTimer;
};
MainWindowHooks& InstalledMainWindowHooks();

} // namespace tesk
