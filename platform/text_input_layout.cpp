/*
 * Plain arithmetic without any window: the width is settled first, then the parts are stacked from
 * the top down, and where the stack ends gives the client height.
 */
#include "platform/text_input_layout.h"

#include <algorithm>

namespace tesk {

int TextInputClientWidth(const TextInputMetrics& m, int captionWidth) {
    // Two buttons side by side must fit whatever the screen says.
    int least = 2 * m.margin + 2 * m.buttonWidth + m.gap;
    // std::clamp needs its lower bound not above its upper one, so a narrow screen gives way to
    // the buttons: least 175 with maxWidth 100 makes both bounds 175.
    int most = std::max(least, m.maxWidth);
    return std::clamp(std::max(m.minWidth, captionWidth), least, most);
}

TextInputLayout LayoutTextInput(const TextInputMetrics& m, int clientWidth, int promptHeight) {
    TextInputLayout l;
    l.clientWidth = clientWidth;
    const int inner = clientWidth - 2 * m.margin;
    int y = m.margin;
    if (promptHeight > 0) {
        l.prompt = {m.margin, y, inner, promptHeight};
        y += promptHeight + m.gap;
    }
    l.field = {m.margin, y, inner, m.fieldHeight};
    y += m.fieldHeight + 2 * m.gap;
    const int cancelX = clientWidth - m.margin - m.buttonWidth;
    l.cancel = {cancelX, y, m.buttonWidth, m.buttonHeight};
    l.ok = {cancelX - m.gap - m.buttonWidth, y, m.buttonWidth, m.buttonHeight};
    l.clientHeight = y + m.buttonHeight + m.margin;
    return l;
}

} // namespace tesk
