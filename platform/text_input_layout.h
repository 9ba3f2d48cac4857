#pragma once
// Where the parts of the text-input dialog go, in pixels of its client area: the prompt (when
// there is one) over the full width, the field under it, OK and Cancel at the bottom right.
namespace tesk {

struct LayoutBox {
    int x = 0, y = 0, w = 0, h = 0;
};

// Sizes from the dialog font (dialog units mapped to pixels).
struct TextInputMetrics {
    int margin = 0;
    int gap = 0;
    int fieldHeight = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;
    int minWidth = 0; // client width at least
    int maxWidth = 0; // and at most (the screen)
};

struct TextInputLayout {
    int clientWidth = 0;
    int clientHeight = 0;
    LayoutBox prompt, field, ok, cancel;
};

// Wide enough for a caption of captionWidth pixels (its text and the close box), within the
// metrics' bounds.
int TextInputClientWidth(const TextInputMetrics& m, int captionWidth);

// The prompt's text measured at the prompt's width (clientWidth less the margins) is
// promptHeight high; 0 leaves the prompt out.
TextInputLayout LayoutTextInput(const TextInputMetrics& m, int clientWidth, int promptHeight);

} // namespace tesk
