/*
 * Runs the real about window on the test's own thread and inspects it from inside its modal loop.
 * A thread timer calls a per-test function with a tick number; that function reads
 * CurrentAboutWindow, records what it sees and normally makes the window close, and the
 * expectations are checked once RunAboutWindow has returned. Globals carry what the timer, the
 * owner's window procedure, a message hook and the exported music functions observe, so they have
 * to be reset before a run whose closing is checked. The last test needs no window: it checks the
 * scrolling arithmetic alone.
 */
#include "app/about_window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/image_loader.h"

// A player library's entry points, exported by this test program: pointing the about window at
// the program's own file makes it the music library, and the calls are recorded here.
namespace {
// Calls in the order they arrive, so a test can compare the whole sequence and not only whether a
// function was reached.
std::vector<std::string> gMusicCalls;
HWND gMusicWindow = nullptr;
int gMusicInitResult = 1;
} // namespace

// C linkage keeps the four names undecorated, so a look-up by plain name finds them in the
// program's export table.
extern "C" __declspec(dllexport) int MusicInit(HWND window) {
    gMusicCalls.push_back("init");
    gMusicWindow = window;
    // The tests treat 0 as a player that cannot start: nothing may follow "init" then, neither
    // "play" nor "deinit".
    return gMusicInitResult;
}
extern "C" __declspec(dllexport) void MusicPlay() { gMusicCalls.push_back("play"); }
extern "C" __declspec(dllexport) void MusicStop() { gMusicCalls.push_back("stop"); }
extern "C" __declspec(dllexport) void MusicDeinit() { gMusicCalls.push_back("deinit"); }

namespace tesk {
namespace {

constexpr UINT kTickMs = 30;
constexpr int kGiveUpTick = 300; // about 9 s: the window is destroyed so no run can hang

// The owner: a hidden top-level window that notes whether the about window was still up when
// it was enabled again (a window being destroyed is hidden first, and the activation goes
// elsewhere unless the owner can take it).
HWND gWatchedAbout = nullptr;
int gEnabledWhileAboutExisted = -1; // -1 not enabled again, 0 too late, 1 in time

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A zero wParam means the owner is being disabled, which happens when the modal window opens
    // and is not of interest. The result is 1 only when the about window both exists and is still
    // visible at this moment; a window already hidden on its way out gives 0.
    if (msg == WM_ENABLE && wParam && gWatchedAbout)
        gEnabledWhileAboutExisted = IsWindow(gWatchedAbout) && IsWindowVisible(gWatchedAbout);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// How many band threads were alive when the about window got WM_DESTROY and WM_NCDESTROY
// (seen before its procedure ran).
int gWorkersAtDestroy = -1;
// Both counters start at -1, so an expected 0 also proves that the hook saw the message at all.
int gWorkersAtNcDestroy = -1;

// A WH_CALLWNDPROC hook is called before the target window's procedure gets a sent message, which
// is why the counts show the state before the about window reacts to its own destruction.
LRESULT CALLBACK WatchDestruction(int code, WPARAM wParam, LPARAM lParam) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // lParam is read only after code is known to be HC_ACTION; the cast above does not touch the
    // memory yet.
    if (code == HC_ACTION && gWatchedAbout && m->hwnd == gWatchedAbout) {
        if (m->message == WM_DESTROY) gWorkersAtDestroy = LiveAboutWorkers();
        if (m->message == WM_NCDESTROY) gWorkersAtNcDestroy = LiveAboutWorkers();
    }
    // The message is passed on in every case, since other hooks on this thread may be waiting for
    // it.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Keeps a hook installed for exactly as long as the object lives. It is limited to the current
// thread, so no module handle is needed, and copying is forbidden because two copies would both
// unhook the same handle.
class MessageHook {
public:
    MessageHook(int kind, HOOKPROC proc)
        : hook_(SetWindowsHookExA(kind, proc, nullptr, GetCurrentThreadId())) {}
    MessageHook(const MessageHook&) = delete;
    MessageHook& operator=(const MessageHook&) = delete;
    ~MessageHook() {
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    explicit operator bool() const { return hook_ != nullptr; }

private:
    HHOOK hook_;
};

// The class is registered on the first call only, since registering the same name again in one
// process fails. The window is created without WS_VISIBLE and so never appears.
HWND MakeOwner() {
    static bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "AboutTestOwner";
        return RegisterClassA(&wc) != 0;
    }();
    if (!registered) return nullptr;
    return CreateWindowExA(0, "AboutTestOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Runs the about window with onTick called every kTickMs from inside its own message loop.
std::function<void(int)> gOnTick;
int gTick = 0;
bool gGaveUp = false;

// Driven by WM_TIMER messages that the about window's own loop dispatches. The first window seen
// is remembered and kept after it is gone, which lets the later checks test the old handle. From
// the give-up tick on, the test's function is no longer called and the window is destroyed once.
void CALLBACK TickProc(HWND, UINT, UINT_PTR, DWORD) {
    // Counted up before anything else, so a tick that arrives while this one is still running gets
    // the next number and a step tied to one tick cannot run twice.
    int tick = gTick++;
    AboutWindowState state = CurrentAboutWindow();
    if (state.window && !gWatchedAbout) gWatchedAbout = state.window;
    if (tick >= kGiveUpTick) {
        if (state.window && !gGaveUp) {
            gGaveUp = true;
            DestroyWindow(state.window);
        }
        return;
    }
    if (gOnTick) gOnTick(tick);
}

// Blocks until the about window has closed. The timer belongs to no window, so its messages go to
// the thread's queue and reach whichever loop is running there. It has to be started before
// RunAboutWindow, because control does not come back here in between.
void RunWithTicks(HWND owner, const AboutOptions& options, std::function<void(int)> onTick) {
    gOnTick = std::move(onTick);
    gTick = 0;
    gGaveUp = false;
    UINT_PTR timer = SetTimer(nullptr, 0, kTickMs, TickProc);
    ASSERT_NE(timer, 0u);
    RunAboutWindow(owner, options);
    KillTimer(nullptr, timer);
    // Tests pass lambdas that hold references to their locals. KillTimer leaves an already queued
    // WM_TIMER in place, so the function is dropped here and a late tick finds nothing to call.
    gOnTick = nullptr;
    EXPECT_FALSE(gGaveUp) << "the about window did not close by itself";
}

// The window's pixels, read back through a DC of its own.
struct Capture {
    std::vector<COLORREF> pixels;
    int width = 0, height = 0;
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Copies the client area into a bitmap first and then converts it to 32-bit pixels, so the colours
// can be compared whatever format the display uses.
Capture CaptureWindow(HWND window) {
    Capture c;
    RECT r{};
    GetClientRect(window, &r);
    c.width = r.right;
    c.height = r.bottom;
    WindowDc dc(window);
    MemoryDc mem(CreateCompatibleDC(dc.get()));
    Bitmap bmp(CreateCompatibleBitmap(dc.get(), c.width, c.height));
    if (!mem || !bmp) return c;
    {
        SelectedObject selected(mem.get(), bmp.get());
        BitBlt(mem.get(), 0, 0, c.width, c.height, dc.get(), 0, 0, SRCCOPY);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = c.width;
    // A negative height asks for rows from the top down, the order Capture::At relies on. At 32
    // bits a row has no padding, so width times height elements hold the whole picture.
    info.bmiHeader.biHeight = -c.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<RGBQUAD> quads(static_cast<size_t>(c.width) * c.height);
    GetDIBits(mem.get(), bmp.get(), 0, c.height, quads.data(), &info, DIB_RGB_COLORS);
    for (const RGBQUAD& q : quads) c.pixels.push_back(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
    return c;
}

// Allows for a dark area that is not pure black: RGB(63, 63, 63) passes, while one channel at 64
// is enough to fail.
bool IsDark(COLORREF c) { return GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64; }

std::string WindowText(HWND hwnd) {
    char buffer[4096];
    int n = GetWindowTextA(hwnd, buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? n : 0);
}

std::string ThisProgramPath() {
    char buffer[MAX_PATH * 4];
    DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    // GetModuleFileNameA returns the full buffer size when the path was cut short; an empty string
    // is returned then instead of a partial path.
    return std::string(buffer, n < sizeof buffer ? n : 0);
}

// Gives each test a fresh hidden owner, reset recordings and options that name no usable player.
// The hook is a member, so it is in place before SetUp and is removed only after TearDown.
class AboutWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(hook_);
        Watch();
        gMusicCalls.clear();
        gMusicWindow = nullptr;
        gMusicInitResult = 1;
        owner_ = MakeOwner();
        ASSERT_NE(owner_, nullptr);
        // No player library unless a test names one.
        options_.musicLibrary = "C:\\no such folder\\tesk_music.dll";
    }
    void TearDown() override {
        // One test destroys the owner itself, so the handle is checked first.
        if (IsWindow(owner_)) DestroyWindow(owner_);
        // Empties the queue, a leftover WM_QUIT or timer message included, so that the next test's
        // message loop does not start with it.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }

    // Separate from SetUp because a test that runs the window several times has to forget the
    // previous handle and counts before each run it wants to check.
    static void Watch() {
        gWatchedAbout = nullptr;
        gEnabledWhileAboutExisted = -1;
        gWorkersAtDestroy = gWorkersAtNcDestroy = -1;
    }

    // What every way of closing leaves behind. The band thread is gone before the window
    // starts to go; when the owner took the window with it, before the window is gone.
    void ExpectClosedCleanly() {
        ASSERT_NE(gWatchedAbout, nullptr) << "the about window never showed";
        EXPECT_FALSE(IsWindow(gWatchedAbout));
        EXPECT_EQ(CurrentAboutWindow().window, nullptr);
        EXPECT_EQ(LiveAboutWorkers(), 0);
        EXPECT_EQ(gWorkersAtNcDestroy, 0);
        // The owner can be asked about only if it still exists. If it was destroyed, the about
        // window went with it and only the count at WM_NCDESTROY above applies.
        if (IsWindow(owner_)) {
            EXPECT_EQ(gWorkersAtDestroy, 0);
            EXPECT_TRUE(IsWindowEnabled(owner_));
            EXPECT_EQ(gEnabledWhileAboutExisted, 1) << "owner enabled after the window went";
        }
    }

    MessageHook hook_{WH_CALLWNDPROC, WatchDestruction};
    HWND owner_ = nullptr;
    AboutOptions options_;
};

TEST_F(AboutWindowTest, ShowsAModalPopUpWithItsPartsWhileTheBandScrolls) {
    // The starting values are the opposite of what is expected where that matters, ownerEnabled
    // true and workerAlive false for instance, so a run in which tick 2 never saw the window
    // fails.
    struct Seen {
        RECT rect{};
        LONG style = 0;
        HWND ownerOfAbout = nullptr;
        bool ownerEnabled = true;
        bool focusInside = false;
        bool active = false;
        LONG textStyle = 0;
        HGDIOBJ textFont = nullptr;
        std::string text;
        std::string buttonText;
        bool workerAlive = false;
        int priority = 0;
        unsigned stepsEarly = 0, stepsLate = 0;
    } seen;
    RunWithTicks(owner_, options_, [&](int tick) {
        AboutWindowState s = CurrentAboutWindow();
        if (!s.window) return;
        // Ticks 2 and 12 are ten timer periods apart, nominally 300 ms, which gives the band time
        // to advance between the two readings of bandSteps.
        if (tick == 2) {
            GetWindowRect(s.window, &seen.rect);
            seen.style = GetWindowLongA(s.window, GWL_STYLE);
            seen.ownerOfAbout = GetWindow(s.window, GW_OWNER);
            seen.ownerEnabled = IsWindowEnabled(owner_);
            HWND focus = GetFocus();
            seen.focusInside = focus == s.window || IsChild(s.window, focus);
            // Another test program on the display may hold the activation, and the focus with it.
            seen.active = GetActiveWindow() == s.window;
            seen.textStyle = GetWindowLongA(s.text, GWL_STYLE);
            seen.textFont = reinterpret_cast<HGDIOBJ>(SendMessageA(s.text, WM_GETFONT, 0, 0));
            seen.text = WindowText(s.text);
            seen.buttonText = WindowText(s.closeButton);
            seen.workerAlive = s.workerAlive;
            seen.priority = s.workerPriority;
            seen.stepsEarly = s.bandSteps;
        } else if (tick == 12) {
            seen.stepsLate = s.bandSteps;
            HWND focus = GetFocus();
            bool inside = focus && (focus == s.window || IsChild(s.window, focus));
            // The key is posted, not sent, so it passes through the window's message loop as a
            // typed key would. If the focus lies outside the about window, the close button stands
            // in as the target.
            PostMessageA(inside ? focus : s.closeButton, WM_KEYDOWN, VK_ESCAPE, 0);
        }
    });
    EXPECT_EQ(seen.rect.left, kAboutLeft);
    EXPECT_EQ(seen.rect.top, kAboutTop);
    EXPECT_EQ(seen.rect.right - seen.rect.left, 450);
    EXPECT_EQ(seen.rect.bottom - seen.rect.top, 360);
    EXPECT_TRUE(seen.style & WS_POPUP);
    EXPECT_FALSE(seen.style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_DLGFRAME));
    EXPECT_EQ(seen.ownerOfAbout, owner_);
    EXPECT_FALSE(seen.ownerEnabled);
    // Focus is checked only when the window was active, because without the activation GetFocus
    // says nothing about the window.
    if (seen.active) {
        EXPECT_TRUE(seen.focusInside);
    }
    EXPECT_TRUE(seen.textStyle & ES_READONLY);
    EXPECT_TRUE(seen.textStyle & ES_MULTILINE);
    // GetStockObject hands out the same handle for the same stock font, so comparing handles is
    // enough.
    EXPECT_EQ(seen.textFont, GetStockObject(SYSTEM_FIXED_FONT));
    EXPECT_EQ(seen.text, AboutText());
    EXPECT_NE(seen.text.find(std::string("TESK version ") + kProductVersion), std::string::npos);
    EXPECT_FALSE(seen.buttonText.empty());
    EXPECT_TRUE(seen.workerAlive);
    EXPECT_EQ(seen.priority, THREAD_PRIORITY_ABOVE_NORMAL);
    EXPECT_GT(seen.stepsLate, seen.stepsEarly) << "the band did not move";
    ExpectClosedCleanly();
}

// All ways of closing run one after another with the same owner, so each pass also depends on the
// previous one having enabled the owner again.
TEST_F(AboutWindowTest, ClosesByEachOfItsWays) {
    enum class Way { EscOnButton, EscInText, EnterOnButton, ClickButton, CloseMessage };
    struct Case {
        const char* name;
        Way way;
    } cases[] = {
        {"Esc, button focused", Way::EscOnButton},
        {"Esc, text focused", Way::EscInText},
        {"Enter, default button", Way::EnterOnButton},
        {"button clicked", Way::ClickButton},
        {"WM_CLOSE", Way::CloseMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the handle and counts of the previous pass would be kept and checked a
        // second time.
        Watch();
        RunWithTicks(owner_, options_, [&](int tick) {
            AboutWindowState s = CurrentAboutWindow();
            // Acting on tick 3 alone makes sure the closing message is posted once. If it had no
            // effect, the give-up tick would end the run and report it.
            if (!s.window || tick != 3) return;
            switch (c.way) {
            case Way::EscOnButton:
            case Way::EnterOnButton:
                // Both key cases need the focus on the button first; the key is then posted to
                // that same control.
                SetFocus(s.closeButton);
                PostMessageA(s.closeButton, WM_KEYDOWN,
                             c.way == Way::EscOnButton ? VK_ESCAPE : VK_RETURN, 0);
                break;
            case Way::EscInText:
                SetFocus(s.text);
                PostMessageA(s.text, WM_KEYDOWN, VK_ESCAPE, 0);
                break;
            case Way::ClickButton:
                // Posted so that the tick function returns before the click is handled and the
                // window begins to close.
                PostMessageA(s.closeButton, BM_CLICK, 0, 0);
                break;
            case Way::CloseMessage:
                PostMessageA(s.window, WM_CLOSE, 0, 0);
                break;
            }
        });
        ExpectClosedCleanly();
    }
}

// A WM_QUIT taken out by the modal loop would be lost to the program's main loop. The test expects
// the window to close and the quit to be in the queue again with its exit code.
TEST_F(AboutWindowTest, AQuitArrivingWhileOpenIsPostedAgainAfterIt) {
    RunWithTicks(owner_, options_, [](int tick) {
        if (tick == 3) PostQuitMessage(7);
    });
    ExpectClosedCleanly();
    MSG msg;
    // The filter looks for WM_QUIT alone, whatever else is waiting, and removes it so that it does
    // not outlive the test.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(AboutWindowTest, AnOwnerDestroyedUnderItStopsTheBandFirst) {
    RunWithTicks(owner_, options_, [&](int tick) {
        // Destroying an owner makes the system destroy the windows it owns, so the about window
        // goes without any closing message of its own.
        if (tick == 3) DestroyWindow(owner_);
    });
    EXPECT_FALSE(IsWindow(owner_));
    ExpectClosedCleanly();
}

// Measures the controls with their own fonts while the window is up, then compares with the text's
// own line count. A wrapped line shows up as a higher count in the control.
TEST_F(AboutWindowTest, TheTextFitsItsBoxAndTheButtonItsLabel) {
    struct Seen {
        int lines = 0, lineHeight = 0, clientHeight = 0;
        int labelWidth = 0, buttonWidth = 0;
    } seen;
    RunWithTicks(owner_, options_, [&](int tick) {
        AboutWindowState s = CurrentAboutWindow();
        if (!s.window || tick != 2) return;
        seen.lines = static_cast<int>(SendMessageA(s.text, EM_GETLINECOUNT, 0, 0));
        RECT r{};
        GetClientRect(s.text, &r);
        seen.clientHeight = r.bottom;
        WindowDc dc(s.text);
        {
            // Each font is selected in its own block, so the previous one is back in the device
            // context before the next is selected and before the context is released.
            SelectedObject font(dc.get(), GetStockObject(SYSTEM_FIXED_FONT));
            TEXTMETRICA tm{};
            GetTextMetricsA(dc.get(), &tm);
            seen.lineHeight = tm.tmHeight;
        }
        {
            SelectedObject font(dc.get(), reinterpret_cast<HGDIOBJ>(
                                              SendMessageA(s.closeButton, WM_GETFONT, 0, 0)));
            std::string label = WindowText(s.closeButton);
            SIZE size{};
            GetTextExtentPoint32A(dc.get(), label.data(), static_cast<int>(label.size()), &size);
            seen.labelWidth = size.cx;
        }
        GetClientRect(s.closeButton, &r);
        seen.buttonWidth = r.right;
        PostMessageA(s.window, WM_CLOSE, 0, 0);
    });
    std::string text = AboutText();
    // Starts at 1 because the last line has no line break after it: "a\r\nb" holds one break and
    // two lines.
    int ownLines = 1;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++ownLines;
    EXPECT_EQ(seen.lines, ownLines) << "a line was wrapped: too wide for the box";
    EXPECT_LE(seen.lines * seen.lineHeight, seen.clientHeight) << "lines cut off at the bottom";
    // Asks for more than 4 pixels to spare beyond the label, so a label that just touches the
    // edges does not pass.
    EXPECT_LT(seen.labelWidth + 4, seen.buttonWidth);
}

TEST_F(AboutWindowTest, PictureAtTheTopOrADarkAreaWithoutIt) {
    // Declared outside the block, so the picture is still there after the COM scope has ended.
    LoadedImage expected;
    {
        ComScope com;
        expected = LoadImageResource(GetModuleHandleA(nullptr), "IDB_ABOUTJPG");
    }
    ASSERT_TRUE(expected) << "the program holds no about picture";
    ASSERT_LE(expected.width, 450);
    ASSERT_LE(expected.height, kAboutPicture.bottom - kAboutPicture.top);
    DIBSECTION dib{};
    ASSERT_NE(GetObjectA(expected.bitmap.get(), sizeof dib, &dib), 0);
    // Reads the bitmap's memory directly, taking it as 32-bit rows from the top down without
    // padding. The channels are put together anew because RGBQUAD stores blue first and a COLORREF
    // red first.
    auto expectedAt = [&](int x, int y) { // where the window shows picture pixel (x, y)
        const auto* row = static_cast<const RGBQUAD*>(dib.dsBm.bmBits) +
                          static_cast<size_t>(y) * expected.width;
        return RGB(row[x].rgbRed, row[x].rgbGreen, row[x].rgbBlue);
    };
    // The picture is centred in the window's width and in the picture area's height; one that is
    // 400 wide would start at (450 - 400) / 2 = 25.
    const int left = (450 - expected.width) / 2;
    const int top = kAboutPicture.top + (kAboutPicture.bottom - kAboutPicture.top - expected.height) / 2;
    // The same points serve both cases: they must match the picture when it is shown and be dark
    // when the name is unknown, so a picture left over would be noticed.
    const POINT probes[] = {{5, 5}, {expected.width / 3, expected.height / 2},
                            {expected.width / 2, expected.height - 5}, {expected.width - 40, 30}};

    struct Case {
        const char* picture;
        bool shown;
    } cases[] = {{"IDB_ABOUTJPG", true}, {"NO_SUCH_PICTURE", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        AboutOptions options = options_;
        options.picture = c.picture;
        Capture shot;
        RunWithTicks(owner_, options, [&](int tick) {
            AboutWindowState s = CurrentAboutWindow();
            if (!s.window || tick != 3) return;
            shot = CaptureWindow(s.window);
            PostMessageA(s.window, WM_CLOSE, 0, 0);
        });
        // Also catches a run in which nothing was captured: the width is 0 then, and the test
        // stops before At would index an empty vector.
        ASSERT_EQ(shot.width, 450);
        ASSERT_EQ(shot.height, 360);
        for (POINT p : probes) {
            COLORREF got = shot.At(left + p.x, top + p.y);
            if (c.shown)
                EXPECT_EQ(got, expectedAt(p.x, p.y)) << p.x << "," << p.y;
            else
                EXPECT_TRUE(IsDark(got)) << p.x << "," << p.y;
        }
    }
}

// Two captures six ticks apart are compared pixel by pixel. Inside the band only the text colour
// and pure black may occur, and some pixels have to differ between the two.
TEST_F(AboutWindowTest, TheThanksScrollInLightBlueOnBlackInsideTheBandOnly) {
    Capture first, later;
    RunWithTicks(owner_, options_, [&](int tick) {
        AboutWindowState s = CurrentAboutWindow();
        if (!s.window) return;
        // By then the line has come in from the right edge some way.
        if (tick == 8) first = CaptureWindow(s.window);
        if (tick == 14) {
            later = CaptureWindow(s.window);
            PostMessageA(s.window, WM_CLOSE, 0, 0);
        }
    });
    ASSERT_EQ(first.width, 450);
    ASSERT_EQ(later.width, 450);
    int lit = 0, black = 0, changed = 0;
    for (int y = kAboutBand.top; y < kAboutBand.bottom; ++y)
        for (int x = kAboutBand.left; x < kAboutBand.right; ++x) {
            COLORREF c = later.At(x, y);
            // Each comparison adds 1 or 0. Below, black has to outnumber lit, since the letters
            // cover less than half of the band; filled or inverted drawing would fail.
            lit += c == kAboutThanksColor;
            black += c == RGB(0, 0, 0);
            changed += c != first.At(x, y);
            EXPECT_TRUE(c == kAboutThanksColor || c == RGB(0, 0, 0)) << x << "," << y;
        }
    EXPECT_GT(lit, 0);
    EXPECT_GT(black, lit);
    EXPECT_GT(changed, 0) << "the band did not move between two looks";
    // Nothing of the band's colours leaks around it.
    for (int x = kAboutBand.left - 2; x < kAboutBand.right + 2; ++x) {
        EXPECT_NE(later.At(x, kAboutBand.top - 1), kAboutThanksColor);
        // bottom is exclusive, so this row is the first one below the band, just as top - 1 is the
        // last one above it.
        EXPECT_NE(later.At(x, kAboutBand.bottom), kAboutThanksColor);
    }
}

TEST_F(AboutWindowTest, MusicPlaysOnlyFromAFullPathWithEveryEntry) {
    char system[MAX_PATH];
    UINT n = GetSystemDirectoryA(system, sizeof system);
    // A library that certainly loads but exports none of the music functions, which separates a
    // missing entry from a missing file.
    const std::string kernel = std::string(system, n) + "\\kernel32.dll";
    const std::string self = ThisProgramPath();
    const std::string selfName = self.substr(self.rfind('\\') + 1);
    // With the program's folder as current directory the bare name could be loaded, so its
    // rejection comes from the missing folder part and not from a failed search.
    SetCurrentDirectoryA(self.substr(0, self.rfind('\\')).c_str()); // selfName would be found

    struct Case {
        const char* name;
        std::string library;
        int initResult;
        std::vector<std::string> whileOpen, afterClose;
    } cases[] = {
        {"player", self, 1, {"init", "play"}, {"init", "play", "stop", "deinit"}},
        {"player that cannot start", self, 0, {"init"}, {"init"}},
        {"name without a folder", selfName, 1, {}, {}},
        {"missing file", self + ".missing", 1, {}, {}},
        {"library without the entries", kernel, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gMusicCalls.clear();
        gMusicWindow = nullptr;
        gMusicInitResult = c.initResult;
        AboutOptions options = options_;
        options.musicLibrary = c.library;
        std::vector<std::string> whileOpen;
        bool playing = false;
        HWND about = nullptr;
        RunWithTicks(owner_, options, [&](int tick) {
            AboutWindowState s = CurrentAboutWindow();
            if (!s.window || tick != 3) return;
            // Copied while the window is open; the calls made during closing are added to
            // gMusicCalls afterwards and would otherwise blur the two stages.
            whileOpen = gMusicCalls;
            playing = s.musicPlaying;
            about = s.window;
            PostMessageA(s.window, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(whileOpen, c.whileOpen);
        EXPECT_EQ(gMusicCalls, c.afterClose);
        // Only the player that started leaves all four calls behind, so the count of 4 stands for
        // "was playing"; the failed start leaves 1 and the rejected libraries leave 0.
        EXPECT_EQ(playing, c.afterClose.size() == 4);
        // MusicInit has to be given the about window itself, which can be checked only where it
        // was called.
        if (!c.whileOpen.empty()) {
            EXPECT_EQ(gMusicWindow, about);
        }
    }
}

// One cycle lasts band plus text steps, 330 + 100 = 430, and the offset is the band width minus
// the position in the cycle: step 429 gives 330 - 429 = -99, and step 430 starts over at 330.
TEST(AboutMarquee, EntersAtTheRightAndComesAgainAfterLeavingAtTheLeft) {
    struct Case {
        unsigned step;
        int band, text, expect;
    } cases[] = {
        {0, 330, 100, 330},    // just outside the right edge
        {1, 330, 100, 329},
        {330, 330, 100, 0},    // at the left edge
        {429, 330, 100, -99},  // its last column still in
        {430, 330, 100, 330},  // gone: in again from the right
        {860, 330, 100, 330},
        {330, 330, 0, 330},    // nothing to show still cycles
        {5, 0, 0, 0},          // no band
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarqueeOffset(c.step, c.band, c.text), c.expect)
            << c.step << " " << c.band << " " << c.text;
    // Far into a long showing the line is still where it can be seen.
    int late = MarqueeOffset(0xFFFFFFFFu, 330, 100);
    EXPECT_GT(late, -100);
    EXPECT_LE(late, 330);
}

} // namespace
} // namespace tesk
