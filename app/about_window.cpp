/*
 * Puts up a modal about box, runs its own message loop until something closes it, and passes on a
 * WM_QUIT that arrived meanwhile. RunAboutWindow takes one AboutWindow through Create, Run and
 * Close in that order; requests to close only set a flag, which the loop in Run looks at. Run
 * starts two helpers, a thread that scrolls a line of text and an optional music library, and both
 * are ended before the window is destroyed. The thread reads the text and its measures without a
 * lock, so these must stay unchanged while it runs; stopping goes through an event and progress
 * through an atomic counter.
 */
#include "app/about_window.h"

#include <atomic>
#include <optional>
#include <string>
#include <utility>

#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/image_loader.h"
#include "platform/window_thunk.h"

namespace tesk {
namespace {

constexpr char kAboutClass[] = "TESKAboutWindow";
constexpr int kCloseId = IDCANCEL; // Esc, Enter and the button all end up here
constexpr int kTextId = 100;
constexpr DWORD kStepMs = 20;      // one pixel a step: 50 pixels a second

constexpr COLORREF kBackground = RGB(8, 24, 42);
constexpr COLORREF kFrame = RGB(36, 72, 98);
constexpr COLORREF kTextColor = RGB(208, 220, 232);
constexpr COLORREF kBandBack = RGB(0, 0, 0);

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Raised by the starting thread before CreateThread and lowered by the worker at its very end, or
// by the starter when creation fails, so it cannot fall below zero.
std::atomic<int> gLiveWorkers{0};

// Drive letter and root, or a UNC name: anything else would go through the search path.
bool IsFullPath(const std::string& path) {
    // "C:\a.dll" passes; "C:a.dll" does not, as it depends on the current folder of that drive.
    if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return true;
    return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

// The optional player. Every entry must be there and MusicInit must agree, or it stays quiet.
class MusicPlayer {
public:
    MusicPlayer() = default;
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;
    ~MusicPlayer() { End(); }

    // Members are set only once init has agreed, so after an early return End finds nothing to
    // stop.
    void Start(const std::string& path, HWND window) {
        if (!IsFullPath(path) || !FileExists(path)) return;
        DWORD oldMode = 0;
        // Keeps the system from putting up its own error box when the file cannot be loaded. The
        // mode belongs to this thread and is put back right after the load.
        SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
        // With this flag the search for the library's own dependencies begins in its folder
        // instead of the program's. The flag is defined only for an absolute path, hence the check
        // at the top.
        ModuleHandle library(LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
        SetThreadErrorMode(oldMode, nullptr);
        if (!library) return;
        auto init = Entry<InitFn>(library.get(), "MusicInit");
        auto play = Entry<VoidFn>(library.get(), "MusicPlay");
        auto stop = Entry<VoidFn>(library.get(), "MusicStop");
        auto deinit = Entry<VoidFn>(library.get(), "MusicDeinit");
        // init stands last in the chain: it runs only when the other three entries exist, so
        // whatever it sets up can be taken down again.
        if (!init || !play || !stop || !deinit || !init(window)) return;
        library_ = std::move(library);
        stop_ = stop;
        deinit_ = deinit;
        playing_ = true;
        play();
    }

    void End() {
        if (playing_) {
            // Cleared before the calls, so a further End, such as the one from the destructor,
            // does not stop the music twice.
            playing_ = false;
            stop_();
            deinit_();
        }
        // Released last, because stop_ and deinit_ point into the library's code.
        library_.reset();
    }

    bool Playing() const { return playing_; }

private:
    using InitFn = int (*)(HWND);
    using VoidFn = void (*)();

    template <typename Fn> static Fn Entry(HMODULE module, const char* name) {
        // Through the generic function pointer type, which the compiler lets any cast reach.
        return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    }

    ModuleHandle library_;
    VoidFn stop_ = nullptr;
    VoidFn deinit_ = nullptr;
    bool playing_ = false;
};

// The line of thanks with its font and measures, fixed before the worker starts and only read
// afterwards, by both threads.
struct BandText {
    Font font;
    std::string text;
    int width = 0;
    int top = 0;
};

// One frame of the band into dc at (0, 0): black, the text at x.
void DrawBandFrame(HDC dc, const BandText& band, int x) {
    RECT r{0, 0, Width(kAboutBand), Height(kAboutBand)};
    SetBkColor(dc, kBandBack);
    // An empty string with ETO_OPAQUE fills the rectangle with the background colour, without
    // needing a brush.
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kAboutThanksColor);
    SelectedObject font(dc, band.font.get());
    // x may be negative or lie at the right edge; ETO_CLIPPED cuts off whatever hangs out of the
    // band.
    ExtTextOutA(dc, x, band.top, ETO_CLIPPED, &r, band.text.data(),
                static_cast<UINT>(band.text.size()), nullptr);
}

// Draws the band on its own thread, through its own DC, one step at a time until told to stop.
// It never sends the window anything, so the window's thread can wait for it at any moment.
class BandWorker {
public:
    BandWorker() = default;
    BandWorker(const BandWorker&) = delete;
    BandWorker& operator=(const BandWorker&) = delete;
    ~BandWorker() { Stop(); }

    // The thread gets bare pointers to this object and to band, so both must stay in place until
    // Stop has returned. On false no thread is running.
    bool Start(HWND window, const BandText* band) {
        window_ = window;
        band_ = band;
        // A manual-reset event: once set it stays set, so a stop requested while a frame is being
        // drawn is still seen at the next wait.
        stop_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        if (!stop_) return false;
        ++gLiveWorkers;
        // Created suspended, so thread_ is stored and the priority set before Run executes its
        // first line.
        thread_.reset(CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, nullptr));
        if (!thread_) {
            --gLiveWorkers;
            return false;
        }
        SetThreadPriority(thread_.get(), THREAD_PRIORITY_ABOVE_NORMAL);
        ResumeThread(thread_.get());
        return true;
    }

    // Signals the thread and waits until it has ended.
    void Stop() {
        // No thread, whether never started or already stopped, means nothing to do, which lets
        // several closing paths call Stop.
        if (!thread_) return;
        SetEvent(stop_.get());
        WaitForSingleObject(thread_.get(), INFINITE);
        thread_.reset();
    }

    // A wait of zero milliseconds only asks: a thread handle becomes signalled when the thread
    // ends, so a timeout means it is still running.
    bool Alive() const { return thread_ && WaitForSingleObject(thread_.get(), 0) == WAIT_TIMEOUT; }
    int Priority() const {
        return thread_ ? GetThreadPriority(thread_.get()) : THREAD_PRIORITY_ERROR_RETURN;
    }
    unsigned Steps() const { return steps_.load(); }

private:
    static DWORD WINAPI ThreadProc(void* param) {
        auto* self = static_cast<BandWorker*>(param);
        // An exception leaving the thread function would end the whole process. Caught here it
        // costs only the animation, and the count below is still lowered.
        try {
            self->Run();
        } catch (...) {
        }
        --gLiveWorkers;
        return 0;
    }

    // Draws each frame into an off-screen bitmap and copies it over in one go, so the window does
    // not show a band with its text still missing.
    void Run() {
        const int w = Width(kAboutBand), h = Height(kAboutBand);
        MemoryDc frame;
        Bitmap pixels;
        {
            WindowDc dc(window_);
            if (!dc) return;
            frame.reset(CreateCompatibleDC(dc.get()));
            // Made from the window's DC and not from frame: a new memory DC holds a monochrome
            // bitmap, and one compatible with it would have no colours.
            pixels.reset(CreateCompatibleBitmap(dc.get(), w, h));
        }
        if (!frame || !pixels) return;
        // Declared after frame and pixels, so it is destroyed before them: a bitmap cannot be
        // deleted while it is selected into a DC.
        SelectedObject selected(frame.get(), pixels.get());
        // The wait is clock and stop check in one: a timeout means the next frame is due, any
        // other result ends the loop.
        while (WaitForSingleObject(stop_.get(), kStepMs) == WAIT_TIMEOUT) {
            unsigned step = steps_.load();
            DrawBandFrame(frame.get(), *band_, MarqueeOffset(step, w, band_->width));
            WindowDc dc(window_);
            // A step without a DC is not counted, so the same frame is tried again after the next
            // wait.
            if (!dc) continue;
            IntersectClipRect(dc.get(), kAboutBand.left, kAboutBand.top, kAboutBand.right,
                              kAboutBand.bottom);
            BitBlt(dc.get(), kAboutBand.left, kAboutBand.top, w, h, frame.get(), 0, 0, SRCCOPY);
            // This thread is the only writer, so a separate load and store lose no step; the
            // atomic serves the window's thread, which reads the counter.
            steps_.store(step + 1);
        }
    }

    HWND window_ = nullptr;
    const BandText* band_ = nullptr;
    KernelHandle stop_;
    KernelHandle thread_;
    std::atomic<unsigned> steps_{0};
};

class AboutWindow;
AboutWindow* gOpen = nullptr;

class AboutWindow {
public:
    explicit AboutWindow(const AboutOptions& options) : options_(options) {}
    AboutWindow(const AboutWindow&) = delete;
    AboutWindow& operator=(const AboutWindow&) = delete;
    ~AboutWindow() { Close(); }

    bool Create(HWND owner) {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        if (!RegisterClass(instance)) return false;
        // Picture, brushes and band text come before the window, since its messages start to
        // arrive inside CreateWindowExA and the handlers use these members. A missing picture is
        // no failure.
        picture_ = LoadImageResource(instance, options_.picture.c_str());
        background_.reset(CreateSolidBrush(kBackground));
        frame_.reset(CreateSolidBrush(kFrame));
        MakeBandText();
        hwnd_ = CreateWindowExA(0, kAboutClass, "About TESK", WS_POPUP | WS_CLIPCHILDREN,
                                kAboutLeft, kAboutTop, kAboutWidth, kAboutHeight, owner,
                                nullptr, instance, this);
        if (!hwnd_) return false;
        owner_ = owner;
        return true;
    }

    // Until Esc, Enter, the close button, a WM_QUIT (handed back) or the window's destruction.
    std::optional<WPARAM> Run() {
        // An owner that was disabled before stays that way: enableOwner_ records that this window
        // did the disabling and has to undo it.
        if (owner_ && IsWindowEnabled(owner_)) {
            EnableWindow(owner_, FALSE);
            enableOwner_ = true;
        }
        ShowWindow(hwnd_, SW_SHOW);
        UpdateWindow(hwnd_);
        SetFocus(close_);
        // The result is not needed: without a thread, OnPaint draws the band itself.
        worker_.Start(hwnd_, &band_);
        music_.Start(options_.musicLibrary.empty() ? DefaultMusicLibraryPath()
                                                   : options_.musicLibrary,
                     hwnd_);
        MSG msg;
        while (hwnd_ && !closing_) {
            // The null filter takes the messages of every window of this thread, so the disabled
            // owner still repaints and timers still run.
            BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            // The WM_QUIT is now out of the queue and an outer loop would never see it, so its
            // exit code goes back to the caller.
            if (got == 0) return msg.wParam;
            if (got == -1) break;
            // Tested before IsDialogMessageA, so that Esc and Enter close the window whichever of
            // its controls has the focus.
            if (IsCloseKey(msg)) {
                closing_ = true;
                break;
            }
            // Provides the Tab key between the controls, which also works for a window that is no
            // dialog. A message it has handled must not be dispatched again.
            if (!IsDialogMessageA(hwnd_, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        return std::nullopt;
    }

    // The band thread and the music end while the window still exists; the owner is enabled
    // before the window goes, so the system gives it the activation back.
    void Close() {
        StopWorkers();
        if (hwnd_) DestroyWindow(hwnd_);
    }

    AboutWindowState State() const {
        AboutWindowState s;
        s.window = hwnd_;
        s.text = text_;
        s.closeButton = close_;
        s.workerAlive = worker_.Alive();
        s.workerPriority = worker_.Priority();
        s.bandSteps = worker_.Steps();
        s.musicPlaying = music_.Playing();
        return s;
    }

    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        switch (msg) {
        case WM_CREATE:
            // A result of -1 makes CreateWindowExA destroy the window and return null, and Create
            // then fails.
            return OnCreate(hwnd) ? 0 : -1;
        case WM_ERASEBKGND:
            // Claims the background is erased: OnPaint fills the client area anyway, and erasing
            // first would flicker.
            return 1;
        case WM_PAINT:
            OnPaint(hwnd);
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
            // A read-only edit box asks for its colours with WM_CTLCOLORSTATIC. The brush returned
            // is used after this call, so background_ keeps owning it.
            if (reinterpret_cast<HWND>(lParam) != text_) break;
            SetTextColor(reinterpret_cast<HDC>(wParam), kTextColor);
            SetBkColor(reinterpret_cast<HDC>(wParam), kBackground);
            return reinterpret_cast<LRESULT>(background_.get());
        case WM_COMMAND:
            // Only the flag is set, as the button is still in the middle of its click; Close
            // destroys the window after the loop has ended.
            if (LOWORD(wParam) == kCloseId || LOWORD(wParam) == IDOK) closing_ = true;
            return 0;
        // IsDialogMessageA asks for the default button this way, and a window that is no dialog
        // has to answer for itself.
        case DM_GETDEFID:
            return MAKELRESULT(kCloseId, DC_HASDEFID);
        case WM_CLOSE:
            // Returning 0 keeps DefWindowProcA from destroying the window at once, so the helpers
            // can end first.
            closing_ = true;
            return 0;
        case WM_DESTROY: // also when the owner goes first
            // After Close this finds nothing left to do. When the owner is destroyed first, it is
            // the call that ends the thread while the window handle is still valid.
            StopWorkers();
            return 0;
        default:
            break;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }

    // Forgets handles whose windows are gone: the null hwnd_ ends the loop in Run and keeps Close
    // from destroying the window again.
    void Detached() {
        hwnd_ = nullptr;
        text_ = close_ = nullptr;
    }

private:
    static bool RegisterClass(HINSTANCE instance) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        // The class stays registered for the life of the process, so a later about window finds it
        // here.
        if (GetClassInfoExA(instance, kAboutClass, &wc)) return true;
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = WindowThunk<AboutWindow>::WindowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = kAboutClass;
        return RegisterClassExA(&wc) != 0;
    }

    bool IsCloseKey(const MSG& msg) const {
        if (msg.message != WM_KEYDOWN || (msg.wParam != VK_ESCAPE && msg.wParam != VK_RETURN))
            return false;
        // The message may be addressed to a child with the focus. Keys for other windows of the
        // thread are left alone.
        return msg.hwnd == hwnd_ || IsChild(hwnd_, msg.hwnd);
    }

    void MakeBandText() {
        band_.text = AboutThanks();
        // A negative height asks for 12 pixel characters; a positive one would count the internal
        // leading as well.
        band_.font.reset(CreateFontA(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                     NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, "Tahoma"));
        WindowDc screen(nullptr);
        // Width and top then stay 0, and the marquee repeats after the width of the band alone.
        if (!screen) return;
        // Selected before measuring, because both calls below report on the font currently in the
        // DC.
        SelectedObject font(screen.get(), band_.font ? static_cast<HGDIOBJ>(band_.font.get())
                                                     : GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{};
        GetTextExtentPoint32A(screen.get(), band_.text.data(), static_cast<int>(band_.text.size()),
                              &size);
        TEXTMETRICA tm{};
        GetTextMetricsA(screen.get(), &tm);
        band_.width = size.cx;
        // Centres the line vertically: in the band of 18 pixels a font 14 high starts at (18 - 14)
        // / 2 = 2.
        band_.top = (Height(kAboutBand) - tm.tmHeight) / 2;
    }

    bool OnCreate(HWND hwnd) {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        // For a child window the menu argument is its control id, so a click comes back as
        // WM_COMMAND with kCloseId.
        close_ = CreateWindowExA(0, "BUTTON", "x",
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                 kAboutCloseButton.left, kAboutCloseButton.top,
                                 Width(kAboutCloseButton), Height(kAboutCloseButton), hwnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCloseId)),
                                 instance, nullptr);
        text_ = CreateWindowExA(0, "EDIT", AboutText().c_str(),
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_READONLY |
                                    ES_AUTOVSCROLL,
                                kAboutText.left, kAboutText.top, Width(kAboutText),
                                Height(kAboutText), hwnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)), instance,
                                nullptr);
        // If only one of the two was made, it goes together with the parent when creation fails.
        if (!close_ || !text_) return false;
        // Stock fonts belong to the system, so nothing here has to keep or delete them.
        SendMessageA(close_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                     FALSE);
        SendMessageA(text_, WM_SETFONT,
                     reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FIXED_FONT)), FALSE);
        return true;
    }

    void OnPaint(HWND hwnd) {
        PaintScope paint(hwnd);
        if (!paint) return;
        HDC dc = paint.get();
        RECT client{};
        GetClientRect(hwnd, &client);
        // A running worker owns the band; painting it here too would flicker.
        bool workerDraws = worker_.Alive();
        if (workerDraws)
            ExcludeClipRect(dc, kAboutBand.left, kAboutBand.top, kAboutBand.right,
                            kAboutBand.bottom);
        FillRect(dc, &client, background_.get());
        PaintPicture(dc);
        if (!workerDraws) PaintStillBand(dc);
        // Drawn last, as the picture's area reaches the top, left and right edges and could cover
        // the frame.
        FrameRect(dc, &client, frame_.get());
    }

    // Centred in its area, shrunk to fit when larger; no picture leaves the area dark.
    void PaintPicture(HDC dc) {
        if (!picture_) return;
        MemoryDc source(CreateCompatibleDC(dc));
        if (!source) return;
        SelectedObject selected(source.get(), picture_.bitmap.get());
        int areaW = Width(kAboutPicture), areaH = Height(kAboutPicture);
        int w = picture_.width, h = picture_.height;
        if (w > areaW || h > areaH) {
            // Compares the two aspect ratios by cross multiplication, without rounding and in 64
            // bits. A 900 x 300 picture in the 450 x 190 area gives 171000 > 135000, so the width
            // decides: h = 300 * 450 / 900 = 150, and y becomes (190 - 150) / 2 = 20. A 500 x 500
            // one is bound by the height and becomes 190 x 190.
            if (static_cast<long long>(w) * areaH > static_cast<long long>(h) * areaW) {
                h = static_cast<int>(static_cast<long long>(h) * areaW / w);
                w = areaW;
            } else {
                w = static_cast<int>(static_cast<long long>(w) * areaH / h);
                h = areaH;
            }
        }
        int x = kAboutPicture.left + (areaW - w) / 2, y = kAboutPicture.top + (areaH - h) / 2;
        if (w == picture_.width && h == picture_.height) {
            BitBlt(dc, x, y, w, h, source.get(), 0, 0, SRCCOPY);
        } else {
            SetStretchBltMode(dc, HALFTONE);
            // Windows asks for the brush origin to be set again after switching to HALFTONE.
            SetBrushOrgEx(dc, 0, 0, nullptr);
            StretchBlt(dc, x, y, w, h, source.get(), 0, 0, picture_.width, picture_.height,
                       SRCCOPY);
        }
    }

    // Used before the worker starts and after it has ended, showing the step it reached. At step 0
    // the offset is 330, the band's full width, so the text is still outside and the band is plain
    // black.
    void PaintStillBand(HDC dc) {
        const int w = Width(kAboutBand), h = Height(kAboutBand);
        MemoryDc frame(CreateCompatibleDC(dc));
        Bitmap pixels(CreateCompatibleBitmap(dc, w, h));
        if (!frame || !pixels) return;
        SelectedObject selected(frame.get(), pixels.get());
        DrawBandFrame(frame.get(), band_, MarqueeOffset(worker_.Steps(), w, band_.width));
        BitBlt(dc, kAboutBand.left, kAboutBand.top, w, h, frame.get(), 0, 0, SRCCOPY);
    }

    // Reached from both Close and WM_DESTROY, so each part does nothing the second time.
    void StopWorkers() {
        worker_.Stop();
        music_.End();
        if (enableOwner_) {
            enableOwner_ = false;
            EnableWindow(owner_, TRUE);
        }
    }

    AboutOptions options_;
    HWND hwnd_ = nullptr;
    HWND owner_ = nullptr;
    HWND close_ = nullptr;
    HWND text_ = nullptr;
    bool enableOwner_ = false;
    // Never goes back to false, so one object serves a single Run.
    bool closing_ = false;
    LoadedImage picture_;
    Brush background_;
    Brush frame_;
    // Declared before worker_ and thus destroyed after it, as the thread reads it until it has
    // been joined.
    BandText band_;
    BandWorker worker_;
    MusicPlayer music_;
};

} // namespace

std::string AboutText() {
    return std::string("TESK version ") + kProductVersion +
           " for 32-bit Windows\r\n"
           "A development environment for HLA, the High\r\n"
           "Level Assembly language: edit, build, run.\r\n"
           "\r\n"
           "Code and hex editor controls: made for TESK.\r\n"
           "HLA, fasm, polink and the other tools are\r\n"
           "your own tool chain, kept in the bin folder.";
}

const char* AboutThanks() {
    return "Thanks to Randall Hyde for HLA, to the authors of the assemblers and linkers it "
           "drives, and to everyone who tests TESK, reports bugs and shares code.";
}

std::string DefaultMusicLibraryPath() {
    return JoinPath(ExecutableFolder(), "Data\\tesk_music.dll");
}

// With a band of 330 and a text of 900 the period is 1230: step 0 gives 330, step 1229 gives -899
// with one pixel left to see, and step 1230 starts over at 330.
int MarqueeOffset(unsigned step, int bandWidth, int textWidth) {
    long long period = static_cast<long long>(bandWidth) + (textWidth > 0 ? textWidth : 0);
    // Keeps the remainder below from dividing by zero when both widths are 0.
    if (period <= 0) return 0;
    return static_cast<int>(bandWidth - static_cast<long long>(step % period));
}

void RunAboutWindow(HWND owner, const AboutOptions& options) {
    if (gOpen) { // the owner is disabled, so only another path could get here
        SetForegroundWindow(gOpen->State().window);
        return;
    }
    ComScope com; // the picture is decoded through COM
    AboutWindow about(options);
    if (!about.Create(owner)) return;
    // Declared after about, so gOpen is null again before the object it points to is destroyed.
    struct Registration {
        explicit Registration(AboutWindow* w) { gOpen = w; }
        ~Registration() { gOpen = nullptr; }
    } registration(&about);
    std::optional<WPARAM> quit = about.Run();
    about.Close();
    // Posted once the window has gone, for the message loop that called us to find.
    if (quit) PostQuitMessage(static_cast<int>(*quit));
}

void ShowAboutWindow(HWND owner) { RunAboutWindow(owner, AboutOptions()); }

AboutWindowState CurrentAboutWindow() { return gOpen ? gOpen->State() : AboutWindowState(); }

int LiveAboutWorkers() { return gLiveWorkers.load(); }

} // namespace tesk
