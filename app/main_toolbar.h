#pragma once
// The main window's toolbar: one row of 38 entries (29 buttons) over three image lists.
#include <windows.h>

#include <commctrl.h>

#include <span>

#include "app/toolbar_images.h"

namespace tesk {

struct ToolbarEntry {
    unsigned short command; // 0: a separator
    short image;
};

// The entries in order, separators included.
std::span<const ToolbarEntry> ToolbarEntries();

// "ToolBarSize": 1 medium, anything else small.
int NormalisedToolbarSize(int setting);

class MainToolbar {
public:
    bool Create(HWND parent, int size);
    void Destroy();
    HWND Window() const { return hwnd_; }
    int Size() const { return size_; }
    // TTN_NEEDTEXT (either form): the command's string, then its key in parentheses.
    void FillTooltip(NMHDR* header);

private:
    HWND hwnd_ = nullptr;
    int size_ = 0;
    ToolbarImageLists images_;
    char text_[301] = {};
    wchar_t wideText_[301] = {};
};

} // namespace tesk
