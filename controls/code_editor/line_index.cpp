#include "controls/code_editor/line_index.h"

#include <algorithm>

namespace tesk::code_editor {

void LineIndex::Reset() {
    starts_.Clear();
    starts_.Insert(0, 0);
    starts_.Insert(1, 0);
    stepLine_ = 0;
    stepLength_ = 0;
    lastLine_ = 0;
}

void LineIndex::ApplyStep(int32_t lineUpTo) {
    if (stepLength_ != 0) starts_.RangeAddDelta(stepLine_ + 1, lineUpTo - stepLine_, stepLength_);
    stepLine_ = lineUpTo;
    if (stepLine_ >= starts_.Length() - 1) {
        stepLine_ = starts_.Length() - 1;
        stepLength_ = 0;
    }
}

void LineIndex::BackStep(int32_t lineDownTo) {
    if (stepLength_ != 0)
        starts_.RangeAddDelta(lineDownTo + 1, stepLine_ - lineDownTo, -stepLength_);
    stepLine_ = lineDownTo;
}

void LineIndex::InsertText(int32_t line, int32_t delta) {
    if (stepLength_ != 0) {
        if (line >= stepLine_) {
            ApplyStep(line);
            stepLength_ += delta;
        } else if (line >= stepLine_ - starts_.Length() / 10) {
            // Close behind the step: undoing the few lines between is cheaper than applying
            // the step to the end.
            BackStep(line);
            stepLength_ += delta;
        } else {
            ApplyStep(starts_.Length() - 1);
            stepLine_ = line;
            stepLength_ = delta;
        }
    } else {
        stepLine_ = line;
        stepLength_ = delta;
    }
}

void LineIndex::InsertLine(int32_t line, int32_t pos) {
    if (stepLine_ < line) ApplyStep(line);
    starts_.Insert(line, pos);
    stepLine_++;
}

void LineIndex::RemoveLine(int32_t line) {
    if (line > stepLine_) ApplyStep(line);
    stepLine_--;
    starts_.Delete(line);
    if (lastLine_ >= Lines()) lastLine_ = 0;
}

void LineIndex::AppendStarts(const int32_t* starts, int32_t count) {
    if (count <= 0) return;
    // The end sentinel is rewritten by SetTextLength; new starts go in front of it.
    int32_t at = starts_.Length() - 1;
    if (starts_.GapLength() < count) // double while loading; Compact trims afterwards
        starts_.Reserve(std::max(starts_.Length() + count, starts_.Capacity() * 2));
    starts_.InsertFromArray(at, starts, count);
    stepLine_ = Lines();
    stepLength_ = 0;
}

void LineIndex::SetTextLength(int32_t length) {
    ApplyStep(starts_.Length() - 1);
    starts_.SetValueAt(starts_.Length() - 1, length);
}

int32_t LineIndex::LineFromPosition(int32_t pos) const {
    const int32_t lines = Lines();
    if (lines <= 1 || pos <= 0) return 0;
    const int32_t end = Start(lines);
    if (pos >= end) return lines - 1;

    int32_t c = lastLine_;
    if (c < lines && Start(c) <= pos) {
        if (pos < Start(c + 1)) return c;
        if (c + 2 <= lines && pos < Start(c + 2)) return lastLine_ = c + 1;
    }

    // Interpolation search: guess from the density of lines between the bounds, then check a
    // few lines beyond the guess to close the other bound too (plain interpolation creeps up on
    // one side when line lengths drift). Ordinary text takes a handful of probes.
    int32_t lower = 0, upper = lines; // Start(lower) <= pos < Start(upper)
    for (int round = 0; round < 8 && upper - lower > 16; ++round) {
        const int32_t lp = Start(lower), up = Start(upper);
        int32_t g = lower + int32_t(int64_t(pos - lp) * (upper - lower) / std::max(up - lp, 1));
        g = std::clamp(g, lower + 1, upper - 1);
        if (Start(g) <= pos) {
            lower = g;
            const int32_t h = std::min(upper - 1, g + 16);
            if (h <= lower) break;
            if (Start(h) > pos) {
                upper = h;
                break;
            }
            lower = h;
        } else {
            upper = g;
            const int32_t h = std::max(lower + 1, g - 16);
            if (h >= upper) break;
            if (Start(h) <= pos) {
                lower = h;
                break;
            }
            upper = h;
        }
    }
    while (upper - lower > 1) {
        int32_t mid = lower + (upper - lower) / 2;
        if (Start(mid) <= pos)
            lower = mid;
        else
            upper = mid;
    }
    lastLine_ = lower;
    return lower;
}

} // namespace tesk::code_editor
