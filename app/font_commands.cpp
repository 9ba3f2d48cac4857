/*
 * Changes an editor font together with its colour, and brings the Output window's editor in line
 * with the colours in force. An accepted choice goes into the settings in memory first, then to
 * the editors, and last to the user store. The colours dialog gets the same output recolouring
 * function as a callback.
 */
#include "app/font_commands.h"

#include <cstring>

#include "app/main_window.h"
#include "build/output_pane.h"
#include "editor/colours.h"
#include "editor/colours_dialog.h"
#include "editor/documents.h"
#include "platform/common_dialogs.h"
#include "platform/editor_control.h"
#include "project/document.h"
#include "store/settings.h"

namespace tesk {

namespace {
// The font is copied bytewise between the two types in both directions, so their sizes must match.
static_assert(sizeof(FontDescription) == sizeof(LogFontRecord));

void ChooseFont(HWND main, bool code) {
    Settings& s = AppSettings();
    FontDescription& font = code ? s.codeFont : s.lineNumberFont;
    const int colour = code ? kColourText : kColourLineNumbers;
    FontDialogRequest request;
    request.owner = main;
    std::memcpy(static_cast<void*>(&request.font), &font, sizeof font);
    request.colour = uint32_t(s.colors[colour]) & kColourRgbMask;
    request.flags = kFontScreenFonts | kFontEffects;
    FontDialogResult result = ShowFontDialog(request);
    // Nothing in the settings has been touched yet, so cancelling needs no undo.
    if (!result.accepted) return;
    // font refers into the settings, so this copy updates them directly. It must come before
    // RemakeEditorFonts, which builds the new fonts from there.
    std::memcpy(&font, &result.font, sizeof font);
    s.colors[colour] = int32_t(WithColour(uint32_t(s.colors[colour]), result.colour));
    // Every document's editor is configured with the new handles (and so gets the colours).
    RemakeEditorFonts();
    ApplyColoursToOutput();
    s.user.WriteFont(code ? "code" : "line", font);
    WriteColourWords(s.user.Store(), kColoursSection, "col", s.colors, kBasicColourWords);
    const Document* doc = Documents().current;
    // The keyboard focus goes back to the current document's editor, if there is one.
    if (HWND e = doc ? EditorOf(*doc) : nullptr) SetFocus(e);
}
} // namespace

void ApplyColoursToOutput() {
    HWND out = OutputPaneEditor();
    // Without an output editor there is nothing to recolour.
    if (!out) return;
    const Settings& s = AppSettings();
    EditorColours colours{};
    for (int i = 0; i < kBasicColourCount; ++i) colours.basic[i] = DWORD(s.colors[i]);
    for (int i = 0; i < kGroupColourWords; ++i) colours.groups[i] = DWORD(s.groupColors[i]);
    EditorSetColours(out, colours);
    EditorRepaint(out);
}

void CommandCodeFont(HWND main) { ChooseFont(main, true); }
void CommandLineNumberFont(HWND main) { ChooseFont(main, false); }

void CommandColoursDialog(HWND main) { RunColoursDialog(main, ApplyColoursToOutput); }

} // namespace tesk
