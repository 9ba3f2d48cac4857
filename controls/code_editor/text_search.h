#pragma once
// Finding text (message 0x44F), with the rich-edit meaning of the range: searching down, the
// match lies in [from, to) (to -1: the end); searching up, it lies in [to, from) (from -1: the
// end) and the last such match is taken.
#include <cstdint>
#include <string_view>

#include "controls/code_editor/syntax.h"
#include "controls/code_editor/text_model.h"

namespace tesk::code_editor {

inline constexpr uint32_t kFindDown = 1;
inline constexpr uint32_t kFindWholeWord = 2;
inline constexpr uint32_t kFindMatchCase = 4;

// The start of the match, or -1.
int32_t FindText(const TextModel& text, const CharClasses& classes, std::string_view needle,
                 int32_t from, int32_t to, uint32_t flags);

// Letter case folding used when case does not matter (ASCII and Latin-1 letters).
unsigned char FoldCase(unsigned char c);

} // namespace tesk::code_editor
