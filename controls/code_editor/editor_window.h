#pragma once
// The "RAEDIT" window: an outer control window (messages from the program, children layout)
// and its text area child (painting, keyboard and mouse; the window a 0x805 hook sits on).
#include <windows.h>

#include <string>
#include <vector>

#include "controls/code_editor/editor_core.h"
#include "platform/editor_control.h"
#include "platform/handles.h"

namespace tesk::code_editor {

bool RegisterEditorClasses(HINSTANCE instance);
void UnregisterEditorClasses(HINSTANCE instance);

class EditorWindow {
public:
    EditorWindow(HWND hwnd, DWORD style);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    bool Create(); // children, default font and colours
    LRESULT ControlMessage(UINT msg, WPARAM w, LPARAM l);
    LRESULT TextMessage(UINT msg, WPARAM w, LPARAM l);

    EditorCore& Core() { return core_; }
    // An edit or request refused for want of memory, nothing changed: the parent gets
    // EN_ERRSPACE, as from an edit control.
    void ReportNoMemory();

    static constexpr UINT_PTR kIdleTimer = 2; // comment states of a big text, worked out ahead

private:
    // --- messages of the program (editor_window.cpp)
    LRESULT StreamIn(WPARAM flags, EDITSTREAM* es);
    LRESULT StreamOut(WPARAM flags, EDITSTREAM* es);
    LRESULT GetLine(int32_t line, char* buf);
    LRESULT FindWordBreak(int op, int32_t pos);
    LRESULT FindTextEx(WPARAM flags, FINDTEXTEXA* ft);
    LRESULT PosFromChar(WPARAM w, LPARAM l);
    LRESULT CopyWord(const std::string& word, WPARAM size, char* buf);
    void SetSelectionFromMessage(LONG start, LONG end);
    void SetFonts(const EditorFonts* fonts);
    void SetStyle(DWORD style);
    void Command(WPARAM w, LPARAM l);
    void ShowCaretLine();

    // --- clipboard
    void Copy();
    void Cut();
    void Paste();

    // --- input (editor_window.cpp)
    void KeyDown(WPARAM vk);
    void Char(WPARAM c);
    void MouseDown(int x, int y, bool doubleClick);
    void MouseMove(int x, int y);
    void MouseUp();
    void AutoScrollTick();
    void Wheel(int delta, bool horizontal);
    void MoveCaret(int32_t pos, bool extend, int direction);
    void MoveRows(int rows, bool extend);
    void ExtendMouseSelection(int32_t pos);
    int32_t LineAtY(int y) const;
    int32_t PosFromPoint(int x, int y) const;
    void NotifyMarkerClick(int32_t line);

    // --- view (editor_paint.cpp)
    void MakeDefaultFont();
    void MakeFonts(const LOGFONTA& text, const LOGFONTA& italic, const LOGFONTA& line);
    void Measure();
    void Layout();      // children of the control
    void ViewResized(); // the text area's size
    void ComputeMargins();
    void Paint();
    void PaintRow(HDC dc, int32_t line, int y);
    void PaintMargin(HDC dc, int32_t line, int y);
    void RenderMarkers();
    void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF c) const;
    int XOfPos(int32_t pos) const; // logical x within the line (no margin, no scroll)
    int AdvanceX(const char* p, int32_t n, int x) const;
    int TabPixels() const;
    int32_t PosOfX(int32_t line, int x) const;
    int PageRows() const;
    int32_t TopRow() const { return core_.Marks().RowOfLine(topLine_); }
    void ScrollToRow(int32_t row);
    void ScrollX(int x);
    void EnsureCaretVisible();
    void UpdateScrollBars();
    // The caret follows the text at the next paint when one is due (moving it costs more than
    // a keystroke under some systems), else at once.
    void PlaceCaret();
    void PlaceCaretNow();
    void MakeCaret();
    void InvalidateAll();
    void InvalidateLines(int32_t first, int32_t last, bool toEnd);
    void InvalidateRows(int first, int last);
    void ForgetBackRows();
    void ShiftBackRows(int32_t delta);
    bool PaintPending() const { return invalidAll_ || invalidFirst_ >= 0; }
    void IdleWork();
    // After every operation: repaint what changed, keep the caret in view when asked, tell the
    // parent.
    void Update(bool scrollToCaret);
    void Notify();
    COLORREF Colour(int index) const { return colours_.basic[index] & 0xFFFFFF; }

    HWND hwnd_;
    HWND text_ = nullptr;
    HWND hscroll_ = nullptr;
    HWND buttonLines_ = nullptr;
    HWND buttonUnfold_ = nullptr;
    HWND buttonFold_ = nullptr;
    DWORD style_;
    EditorStateRecord record_{};
    EditorCore core_;

    // Fonts: 0 plain, 1 italic, 2 bold, 3 bold italic; owned copies of what the program gave.
    GdiObject fonts_[4];
    GdiObject lineFont_;
    int widths_[256] = {};       // advance widths of the plain font, used for all layout
    bool variantNeedsDx_[4] = {}; // a variant whose glyphs are not as wide as the plain ones
    int lineHeight_ = 16;
    int ascent_ = 12;
    int lineAscent_ = 12;
    int charWidth_ = 8;
    int digitWidth_ = 8;
    bool fixedPitch_ = false; // every character as wide as the next (tabs aside)
    struct XCache {
        uint32_t version;
        int32_t lineStart;
        int32_t pos;
        int x;
    };
    mutable XCache xCache_{~0u, -1, 0, 0};
    EditorColours colours_{};

    // View.
    int32_t topLine_ = 0;
    int xOffset_ = 0;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int lineMargin_ = 0;   // width of the line numbers
    int markerMargin_ = 0; // width of the marker margin
    int marginEnd_ = 0;    // right edge of the margins (their border)
    int textLeft_ = 0;     // where text starts
    int lineDigits_ = 0;
    bool lineNumbers_ = false;
    bool hideSelection_ = false;
    bool redraw_ = true;
    int wheelLines_ = 3;
    int wheelRest_ = 0;
    int maxWidth_ = 0;
    int preferredX_ = -1;
    int scrollRows_ = -1, scrollPage_ = -1, scrollPos_ = -1; // what the scroll bar shows
    int hscrollMax_ = -1, hscrollPage_ = -1, hscrollPos_ = -1;
    uint64_t vscrollLook_ = ~uint64_t(0), hscrollLook_ = ~uint64_t(0); // thumbs as last drawn
    bool hasFocus_ = false;
    int caretWidth_ = 0;

    // Mouse selection.
    bool selecting_ = false;
    int selectUnit_ = 0; // 0 characters, 1 words, 2 lines
    int32_t selectAnchorStart_ = 0, selectAnchorEnd_ = 0;
    bool timer_ = false;
    bool idleTimer_ = false;

    // Painted selection and notification state.
    int32_t paintedAnchor_ = 0, paintedCaret_ = 0;
    int32_t notifiedAnchor_ = -1, notifiedCaret_ = -1;
    COLORREF textColour_ = CLR_INVALID;
    bool textChangedPending_ = false;
    int32_t changedLinePending_ = -1;
    bool notifying_ = false;

    // What is invalidated and not painted since: the whole area, or these rows (the last
    // invalidation; asking again for rows inside it costs no call).
    bool invalidAll_ = false;
    int invalidFirst_ = -1, invalidLast_ = -1;
    bool caretPending_ = false;
    DWORD lastInputTick_ = 0;
    // The back buffer keeps the last screen as a ring of rows: view row k is drawn at ring row
    // (k + backOrigin_) mod the ring's size, so a scroll moves no pixels, and rows that still
    // show the view as it is need no drawing again.
    std::vector<uint8_t> backRowValid_;
    int32_t backOrigin_ = 0;
    int BackY(int row) const {
        const int n = int(backRowValid_.size());
        return n > 0 ? ((row + backOrigin_) % n) * lineHeight_ : row * lineHeight_;
    }
    // f(top, bottom) for the pieces of the ring that view rows first..last lie in (two at most).
    template <typename F> void ForRingPieces(int first, int last, F&& f) const {
        for (int k = first; k <= last;) {
            int e = k;
            while (e + 1 <= last && BackY(e + 1) == BackY(e) + lineHeight_) ++e;
            f(BackY(k), BackY(e) + lineHeight_);
            k = e + 1;
        }
    }

    // Back buffer and scratch space for painting.
    MemoryDc backDc_;
    GdiObject backBitmap_;
    HGDIOBJ backOldBitmap_ = nullptr;
    MemoryDc markerDc_; // the three markers, drawn ahead
    GdiObject markerBitmap_;
    HGDIOBJ markerOldBitmap_ = nullptr;
    int markerSize_ = 9;
    int backWidth_ = 0, backHeight_ = 0;
    std::string lineText_;
    std::vector<StyleRun> runs_;
    std::vector<int> xs_;
    struct TextCommand {
        int x, y;
        uint32_t text;   // offset in textPool_
        uint32_t length;
        COLORREF colour;
        uint8_t variant; // the face
        int32_t dx;      // offset in dxPool_, or -1
    };
    std::vector<TextCommand> textCommands_;
    std::string textPool_;
    std::vector<INT> dxPool_;
};

} // namespace tesk::code_editor
