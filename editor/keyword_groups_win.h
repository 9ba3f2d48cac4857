#pragma once
// The keyword groups given to a code editor.
#include <windows.h>

#include "editor/keyword_groups.h"

namespace tesk {

// Clears the editor's groups (0x7E8 0,0), then sends each of the 14 groups with its colour word.
// The lists are those read once (CurrentKeywords), not the files anew for every editor.
void LoadKeywordsIntoEditor(HWND editor);

} // namespace tesk
