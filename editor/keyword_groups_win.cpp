/*
 * Hands one editor the cached keyword lists, each group paired by index with its colour from the
 * settings; a null handle is ignored.
 */
#include "editor/keyword_groups_win.h"

#include "platform/editor_control.h"
#include "store/settings.h"

namespace tesk {

void LoadKeywordsIntoEditor(HWND editor) {
    if (!editor) return;
    EditorClearKeywords(editor);
    const KeywordSet& set = CurrentKeywords();
    const Settings& s = AppSettings();
    for (int g = 0; g < kKeywordGroupCount; ++g)
        EditorAddKeywords(editor, static_cast<DWORD>(s.groupColors[g]), set.groups[g].c_str());
}

} // namespace tesk
