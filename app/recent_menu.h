#pragma once
// "Open Recent" in the File menu: the lines of "Recent Files" as commands 1600 + line.
#include <cstdint>

namespace tesk {

// The File menu's item at this position carries the pop-up.
inline constexpr int kRecentMenuPosition = 4;

// The pop-up made anew from the list (at most 10 lines shown) and the menu bar redrawn.
void RebuildRecentMenu();

// Entry n: a project opens as the project; a file opens, or its tab is selected when one has
// exactly that path; a missing one is reported and stays listed.
void OpenRecentEntry(uint32_t n);

} // namespace tesk
