#include "platform/text_input_layout.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

bool Inside(const LayoutBox& b, const TextInputLayout& l) {
    return b.x >= 0 && b.y >= 0 && b.x + b.w <= l.clientWidth && b.y + b.h <= l.clientHeight;
}

// Dialog units at a 6 x 13 pixel dialog font.
const TextInputMetrics kMetrics{.margin = 10, .gap = 6, .fieldHeight = 23, .buttonWidth = 75,
                                .buttonHeight = 23, .minWidth = 330, .maxWidth = 1100};

TEST(TextInputLayout, WidthFollowsTheCaptionWithinBounds) {
    struct Case {
        int captionWidth;
        int expected;
    };
    const Case cases[] = {
        {0, 330},     // a short caption: the least width
        {500, 500},   // a long one widens the dialog
        {5000, 1100}, // but not past the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextInputClientWidth(kMetrics, c.captionWidth), c.expected) << c.captionWidth;

    // A screen narrower than the two buttons still gets them side by side.
    TextInputMetrics tiny = kMetrics;
    tiny.maxWidth = 50;
    EXPECT_EQ(TextInputClientWidth(tiny, 0), 2 * 10 + 2 * 75 + 6);
}

TEST(TextInputLayout, PartsStackWithoutOverlapInsideTheClientArea) {
    for (int promptHeight : {0, 13, 52}) {
        SCOPED_TRACE(promptHeight);
        const TextInputLayout l = LayoutTextInput(kMetrics, 400, promptHeight);
        for (const LayoutBox* b : {&l.field, &l.ok, &l.cancel}) EXPECT_TRUE(Inside(*b, l));
        EXPECT_EQ(l.field.w, 400 - 2 * 10);
        EXPECT_EQ(l.ok.y, l.cancel.y);
        EXPECT_LE(l.ok.x + l.ok.w, l.cancel.x);
        EXPECT_EQ(l.cancel.x + l.cancel.w, 400 - 10); // buttons at the right margin
        EXPECT_GT(l.ok.y, l.field.y + l.field.h);
        if (promptHeight) {
            EXPECT_TRUE(Inside(l.prompt, l));
            EXPECT_EQ(l.prompt.h, promptHeight);
            EXPECT_GT(l.field.y, l.prompt.y + l.prompt.h);
        } else {
            EXPECT_EQ(l.field.y, 10); // no room kept for a missing prompt
        }
    }
}

} // namespace
} // namespace tesk
