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
    sample_.clear();
    driftLines_ = 1 << 30;
}

void LineIndex::BuildSample() const {
    sample_.clear();
    const int32_t lines = Lines();
    sample_.reserve(size_t(lines / kSampleStep + 2));
    for (int32_t l = 0; l < lines; l += kSampleStep) sample_.push_back(Start(l));
    driftBytes_ = 0;
    driftLines_ = 0;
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
    Drifted(delta, 0);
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
    Drifted(0, 1);
    if (stepLine_ < line) ApplyStep(line);
    starts_.Insert(line, pos);
    stepLine_++;
}

void LineIndex::RemoveLine(int32_t line) {
    Drifted(0, 1);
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
    driftLines_ = 1 << 30;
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

    // The sample gives a first guess a few lines off; neighbouring starts share a cache line.
    if (driftLines_ > 16 || driftBytes_ > 4096) BuildSample();
    if (sample_.size() > 1) {
        const size_t k =
            size_t(std::upper_bound(sample_.begin(), sample_.end(), pos) - sample_.begin()) - 1;
        const int32_t lo = int32_t(k) * kSampleStep;
        const int32_t hi = std::min(lo + kSampleStep, lines);
        const int32_t sp = sample_[k], ep = k + 1 < sample_.size() ? sample_[k + 1] : end;
        int32_t g = lo + (ep > sp ? int32_t(int64_t(pos - sp) * (hi - lo) / (ep - sp)) : 0);
        g = std::clamp(g, 0, lines - 1);
        if (Start(g) <= pos) {
            for (int step = 0; step < 32 && g + 1 < lines; ++step, ++g)
                if (Start(g + 1) > pos) return lastLine_ = g;
        } else {
            for (int step = 0; step < 32 && g > 0; ++step, --g)
                if (Start(g - 1) <= pos) return lastLine_ = g - 1;
        }
    }

    // Interpolation: a guess from the density of lines between the bounds, a second one from
    // the first's miss at that density, then a short walk over neighbouring starts, which share
    // a cache line. Ordinary text takes two or three cache misses; text whose line lengths
    // drift falls back on bisecting what the probes left.
    int32_t lower = 0, upper = lines; // Start(lower) <= pos < Start(upper)
    for (int round = 0; round < 4 && upper - lower > 1; ++round) {
        const int32_t lp = Start(lower), up = Start(upper);
        const int64_t span = std::max(up - lp, 1);
        const int64_t count = upper - lower;
        int32_t g = lower + int32_t(int64_t(pos - lp) * count / span);
        g = std::clamp(g, lower, upper - 1);
        const int32_t sg = Start(g);
        if (sg <= pos)
            lower = g;
        else
            upper = g;
        if (upper - lower <= 1) break;
        int32_t h = g + int32_t(int64_t(pos - sg) * count / span);
        h = std::clamp(h, lower, upper - 1);
        if (Start(h) <= pos) {
            lower = h;
            for (int step = 0; step < 24 && lower + 1 < upper; ++step) {
                if (Start(lower + 1) > pos) return lastLine_ = lower;
                ++lower;
            }
        } else {
            upper = h;
            for (int step = 0; step < 24 && upper - 1 > lower; ++step) {
                if (Start(upper - 1) <= pos) return lastLine_ = upper - 1;
                --upper;
            }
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
