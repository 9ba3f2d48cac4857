#pragma once
// The about window: a borderless modal pop-up with the about picture, the version and credits
// text, a line of thanks scrolled by a worker thread, and music when a player library is there.
#include <windows.h>

#include <string>

namespace tesk {

inline constexpr char kProductVersion[] = "1.0.0";

// Shows the about window owned by owner and returns when it has closed (Esc, Enter, its close
// button). The owner is disabled meanwhile; a WM_QUIT that arrives is posted again afterwards.
void ShowAboutWindow(HWND owner);

// What ShowAboutWindow takes from the program, open to tests.
struct AboutOptions {
    std::string picture = "IDB_ABOUTJPG"; // image resource (type 2110) of the program
    std::string musicLibrary;             // full path; empty: DefaultMusicLibraryPath()
};
void RunAboutWindow(HWND owner, const AboutOptions& options);

// The music player library: four undecorated C (cdecl) exports. MusicInit gets the about
// window and returns non-zero when it can play; the others are called only after that.
//   int MusicInit(HWND window); void MusicPlay(void); void MusicStop(void); void MusicDeinit(void);
// A library that is missing, lacks an entry or fails MusicInit means silence. It is loaded by
// its full path only, never through the search path.
std::string DefaultMusicLibraryPath(); // <home>\Data\tesk_music.dll

// The text of the edit box (CR LF line breaks) and the scrolled line of thanks.
std::string AboutText();
const char* AboutThanks();

// Geometry: the window on the screen, the rest in its client coordinates.
inline constexpr int kAboutLeft = 200, kAboutTop = 100, kAboutWidth = 450, kAboutHeight = 360;
inline constexpr RECT kAboutPicture{0, 0, 450, 190};
inline constexpr RECT kAboutCloseButton{424, 6, 444, 24};
inline constexpr RECT kAboutText{14, 198, 436, 323};
inline constexpr RECT kAboutBand{60, 331, 390, 349}; // 330 x 18, centred under the text
inline constexpr COLORREF kAboutThanksColor = RGB(102, 238, 255);

// Where the line of thanks starts after step steps: it enters at the right edge of a band
// bandWidth wide, moves one pixel a step, and comes in again once it has left at the left.
int MarqueeOffset(unsigned step, int bandWidth, int textWidth);

// Seen from a test while the window is up (from a timer running inside its message loop).
struct AboutWindowState {
    HWND window = nullptr;    // null when no about window is open
    HWND text = nullptr;      // the edit box
    HWND closeButton = nullptr;
    bool workerAlive = false; // the band thread has not ended
    int workerPriority = THREAD_PRIORITY_ERROR_RETURN;
    unsigned bandSteps = 0;   // band frames drawn by the thread so far
    bool musicPlaying = false;
};
AboutWindowState CurrentAboutWindow();
// Band threads started and not yet ended, over the whole process.
int LiveAboutWorkers();

} // namespace tesk
