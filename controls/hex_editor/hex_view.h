#pragma once
// One hex editor window: the document, how it is shown (fonts, colours, scroll position) and
// the handlers of its messages. Window procedure and class registration are in hex_window.cpp.
#include <windows.h>

#include <string>

#include "controls/hex_editor/hex_document.h"
#include "controls/hex_editor/hex_layout.h"
#include "platform/handles.h"
#include "platform/hex_control.h"

namespace tesk::hex {

// A memory DC with a bitmap of the window's size, kept between paints.
class BackBuffer {
  public:
    BackBuffer() = default;
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;
    ~BackBuffer() { Release(); }
    // A DC of at least w x h pixels compatible with `like`, or null when GDI refuses.
    HDC Prepare(HDC like, int w, int h);

  private:
    void Release();
    MemoryDc dc_;
    GdiObject bitmap_;
    HGDIOBJ original_ = nullptr;
    int w_ = 0;
    int h_ = 0;
};

class HexView {
  public:
    explicit HexView(HWND hwnd);
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    HexSharedState* Shared() { return &shared_; }

  private:
    // Content and selection messages.
    LRESULT StreamIn(WPARAM flags, HexStream* stream);
    LRESULT StreamOut(WPARAM flags, HexStream* stream);
    LRESULT SetRowMarker(WPARAM row, LPARAM marker);
    LRESULT SetSelection(LONG start, LONG end);
    LRESULT GetSelection(WPARAM startOut, LPARAM endOut);
    LRESULT FindText(WPARAM flags, HexFind* find);
    LRESULT CopyRow(WPARAM row, char* buffer);
    LRESULT CopySelectedBytes(char* buffer);
    void ReplaceSelectionWith(const char* text);

    // Clipboard.
    bool Copy();
    void Cut();
    void Paste();
    bool CanPaste() const;

    // Look.
    void SetFonts(const HexFonts* fonts);
    void SetColors(const HexColors* colors);
    void Measure();
    void Paint(HDC target, const RECT& area);
    void PaintRows(HDC dc, const RECT& area);

    // Input.
    void OnKeyDown(WPARAM key);
    void OnChar(WPARAM ch);
    void OnMouseDown(int x, int y, bool shift);
    void OnMouseMove(int x, int y);
    void OnMouseUp();
    void OnDragTimer();
    void OnWheel(int delta);
    void OnScroll(int bar, int request);
    bool OnSetCursor();

    // View state.
    int PageRows() const;
    void ScrollToRow(int64_t row);
    void ScrollToX(int x);
    void EnsureCaretVisible();
    void UpdateScrollBars();
    void UpdateCaret();
    void RecreateCaret();
    size_t PositionAt(int x, int y, Area* area, Pane* pane) const;
    // After anything changed: keep the caret visible, repaint, tell the parent. The parent may
    // destroy the window from its handler, so callers read nothing of this after it.
    void Changed(bool contentChanged, bool scrollToCaret = true);
    void Notify(bool contentChanged);
    void Invalidate() { InvalidateRect(hwnd_, nullptr, FALSE); }

    HWND hwnd_;
    HexSharedState shared_{};
    HexDocument doc_;
    HexLayout layout_;
    HFONT textFont_;
    HFONT lineFont_;
    int ascent_ = 12;
    INT cellDx_[kBytesPerRow * 4]{}; // the advance of each character in a text call
    INT offsetDx_[8]{};
    HexColors colors_{};
    GdiObject backBrush_, selBrush_, mirrorBrush_, barBrush_, barPenBrush_, markBrush_, frameBrush_;
    BackBuffer back_;
    UINT rawFormat_ = 0;

    size_t topRow_ = 0;
    int left_ = 0; // horizontal scroll, pixels
    int clientW_ = 0;
    int clientH_ = 0;
    bool redraw_ = true;
    bool focused_ = false;
    bool caretShown_ = false;
    bool hideSelection_ = false;
    int wheelRest_ = 0;

    bool dragging_ = false;
    size_t dragAnchor_ = 0; // the byte the drag started on
    POINT dragPoint_{};
};

} // namespace tesk::hex
