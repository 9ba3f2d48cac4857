#pragma once
// The images beside menu items: the 30 medium toolbar images shrunk to the menu check-mark
// size on the menu colour, set as both the checked and unchecked bitmap of their items.
#include <windows.h>

#include <array>

#include "platform/handles.h"

namespace tesk {

inline constexpr int kMenuImageCount = 30;

// The command whose menu item carries image i of the strip; 0 where none does.
extern const std::array<UINT, kMenuImageCount> kMenuImageCommands;

// Owned by the main window, which releases it at WM_DESTROY.
class MenuImages {
public:
    // Makes the bitmaps once (from "TBR_MEDIUM" of module; nullptr: the program) and sets them
    // on the items of menu and its pop-ups; items not in the menu are skipped. Returns how many
    // items got an image (0 also when the strip could not be loaded). COM must be initialised.
    int Apply(HMENU menu, HINSTANCE module = nullptr);
    // Frees the bitmaps; the menu must not be shown afterwards.
    void Release();
    // Image i, or null before Apply, after Release, or when loading failed.
    HBITMAP Image(int i) const;

private:
    bool Make(HINSTANCE module);

    std::array<Bitmap, kMenuImageCount> images_;
    bool made_ = false;
};

} // namespace tesk
