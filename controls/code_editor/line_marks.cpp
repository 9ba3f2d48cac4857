/*
 * Keeps markers, bookmarks and folds attached to their lines while lines come and go, and maps
 * between lines and the rows left on screen by folding. Marker bits live in the attribute bytes,
 * while bookmarks_ and folds_ are sorted lists that are searched by halving. Whatever changes a
 * fold or shifts lines sets hiddenDirty_, and HiddenRanges rebuilds the merged ranges at the next
 * question about visibility. Line edits must be reported through LinesInserted and LinesRemoved,
 * or the line numbers held in the lists go stale.
 */
#include "controls/code_editor/line_marks.h"

#include <algorithm>

namespace tesk::code_editor {

// There is at least one line, so 0 lines still get one attribute byte. For 1600 lines the reserve
// is 1600 + 100 + 64 = 1764 bytes.
void LineMarks::Reset(int32_t lines) {
    attrs_.Clear();
    // Spare room, so that the first line break typed into a big text copies nothing.
    attrs_.Reserve(std::max(lines, 1) + lines / 16 + 64);
    attrs_.InsertValue(0, std::max(lines, 1), 0);
    bookmarks_.clear();
    folds_.clear();
    hiddenDirty_ = true;
}

// Only the known bit goes; the old marker, divider and segment bits stay readable until they are
// written again.
void LineMarks::ForgetBlocks() {
    for (int32_t l = 0; l < attrs_.Length(); ++l) attrs_[l] &= uint8_t(~kKnownBit);
}

// Writes to the stored halves in place, so a long run needs no gap move and no bounds test per
// line. A run reaching past the last line is cut there.
void LineMarks::SetCommentOpen(int32_t first, int32_t count, bool on) {
    first = std::max(first, 0);
    count = std::min(count, Lines() - first);
    if (count <= 0) return;
    attrs_.ForEachPiece(first, count, [on](uint8_t* p, int32_t n) {
        if (on)
            for (int32_t i = 0; i < n; ++i) p[i] |= kCommentBit;
        else
            for (int32_t i = 0; i < n; ++i) p[i] &= uint8_t(~kCommentBit);
    });
}

void LineMarks::SetMarker(int32_t line, int marker) {
    if (line < 0 || line >= Lines()) return;
    // 8 must be mapped before the mask, since 8 & 3 is 0 and would clear the marker.
    if (marker == 8) marker = kMarkerFoldedBlock;
    marker &= kMarkerBits;
    // The old marker decides whether the sorted list changes, so it is read before the byte is
    // overwritten. Setting a bookmark twice adds no second entry.
    int old = Marker(line);
    if (old == kMarkerBookmark && marker != kMarkerBookmark) {
        auto it = std::lower_bound(bookmarks_.begin(), bookmarks_.end(), line);
        if (it != bookmarks_.end() && *it == line) bookmarks_.erase(it);
    } else if (marker == kMarkerBookmark && old != kMarkerBookmark) {
        bookmarks_.insert(std::lower_bound(bookmarks_.begin(), bookmarks_.end(), line), line);
    }
    Put(line, uint8_t((Get(line) & ~kMarkerBits) | marker));
}

// New lines get a zero byte, so their blocks count as not known. A bookmark on line at moves down
// with its line.
void LineMarks::LinesInserted(int32_t at, int32_t count) {
    if (count <= 0) return;
    attrs_.InsertValue(at, count, 0);
    for (auto it = std::lower_bound(bookmarks_.begin(), bookmarks_.end(), at);
         it != bookmarks_.end(); ++it)
        *it += count;
    // A fold starting at or after the insertion moves whole; one that spans it grows. For fold
    // 10..20 and 2 new lines, at 10 gives 12..22, at 15 gives 10..22 and at 21 changes nothing.
    for (FoldRange& f : folds_) {
        if (f.start >= at) {
            f.start += count;
            f.end += count;
        } else if (f.end >= at) {
            f.end += count;
        }
    }
    hiddenDirty_ = true;
}

void LineMarks::LinesRemoved(int32_t at, int32_t count) {
    count = std::min(count, Lines() - at);
    if (count <= 0) return;
    const int32_t end = at + count;
    attrs_.DeleteRange(at, count);
    // Removing every line leaves one blank line, the same minimum that Reset keeps.
    if (attrs_.Length() == 0) attrs_.Insert(0, 0);
    auto first = std::lower_bound(bookmarks_.begin(), bookmarks_.end(), at);
    auto last = std::lower_bound(first, bookmarks_.end(), end);
    // The later bookmarks are shifted before the erase, which invalidates last.
    for (auto it = last; it != bookmarks_.end(); ++it) *it -= count;
    bookmarks_.erase(first, last);
    std::vector<FoldRange> kept;
    kept.reserve(folds_.size());
    for (FoldRange f : folds_) {
        if (f.start >= at && f.start < end) continue; // its first line went
        if (f.start >= end) {
            f.start -= count;
            f.end -= count;
        } else {
            // The removed lines that lay in the fold. Fold 10..20 losing 5 lines from 18 has end
            // 23, so the overlap is min(20, 22) - 18 + 1 = 3 and the fold becomes 10..17.
            int32_t overlap = std::max(0, std::min(f.end, end - 1) - at + 1);
            f.end -= overlap;
            if (f.end <= f.start) {
                Put(f.start, uint8_t((Get(f.start) & ~kMarkerBits) | kMarkerOpenBlock));
                continue;
            }
        }
        kept.push_back(f);
    }
    folds_.swap(kept);
    hiddenDirty_ = true;
}

int32_t LineMarks::NextWithMarker(int32_t from, int marker) const {
    if (marker == 8) marker = kMarkerFoldedBlock;
    if (from < -1) from = -1;
    if (marker == kMarkerBookmark) {
        auto it = std::upper_bound(bookmarks_.begin(), bookmarks_.end(), from);
        return it == bookmarks_.end() ? -1 : *it;
    }
    // Other markers have no list, so this search costs a walk over the lines.
    for (int32_t l = from + 1; l < Lines(); ++l)
        if (Marker(l) == marker) return l;
    return -1;
}

int32_t LineMarks::PreviousWithMarker(int32_t from, int marker) const {
    if (marker == 8) marker = kMarkerFoldedBlock;
    // A from outside the text means its end, so -1 starts the backward search at the last line.
    if (from < 0 || from > Lines()) from = Lines();
    if (marker == kMarkerBookmark) {
        auto it = std::lower_bound(bookmarks_.begin(), bookmarks_.end(), from);
        return it == bookmarks_.begin() ? -1 : *(it - 1);
    }
    for (int32_t l = from - 1; l >= 0; --l)
        if (Marker(l) == marker) return l;
    return -1;
}

bool LineMarks::AnyWithMarker(int marker) const {
    if (marker == kMarkerBookmark) return !bookmarks_.empty();
    return NextWithMarker(-1, marker) >= 0;
}

std::vector<int32_t> LineMarks::RemoveAllMarkers(int marker) {
    std::vector<int32_t> touched;
    if (marker == 8) marker = kMarkerFoldedBlock;
    if (marker == kMarkerBookmark) {
        // The swap empties the list at once and leaves the result in line order. Put is enough for
        // the bytes, as there is no list entry left to erase.
        touched.swap(bookmarks_);
        for (int32_t l : touched) Put(l, uint8_t(Get(l) & ~kMarkerBits));
        return touched;
    }
    for (int32_t l = 0; l < Lines(); ++l) {
        if (Marker(l) == marker) {
            Put(l, uint8_t(Get(l) & ~kMarkerBits));
            touched.push_back(l);
        }
    }
    return touched;
}

bool LineMarks::IsFoldStart(int32_t line) const { return FoldAt(line) != nullptr; }

// The pointer goes into folds_, so it holds only until the folds next change.
const FoldRange* LineMarks::FoldAt(int32_t line) const {
    auto it = std::lower_bound(folds_.begin(), folds_.end(), line,
                               [](const FoldRange& f, int32_t l) { return f.start < l; });
    return it != folds_.end() && it->start == line ? &*it : nullptr;
}

void LineMarks::AddFold(int32_t start, int32_t end) {
    if (start < 0 || end <= start || start >= Lines()) return;
    end = std::min(end, Lines() - 1);
    // A fold must hide at least one line: in 10 lines, start 9 with end 12 is cut to 9..9 and
    // dropped.
    if (end <= start) return;
    auto it = std::lower_bound(folds_.begin(), folds_.end(), start,
                               [](const FoldRange& f, int32_t l) { return f.start < l; });
    if (it != folds_.end() && it->start == start)
        it->end = end;
    else
        folds_.insert(it, FoldRange{start, end});
    // A bookmark on the start line wins over the folded marker; the fold exists all the same.
    if (Marker(start) != kMarkerBookmark) SetMarker(start, kMarkerFoldedBlock);
    hiddenDirty_ = true;
}

bool LineMarks::RemoveFold(int32_t start) {
    auto it = std::lower_bound(folds_.begin(), folds_.end(), start,
                               [](const FoldRange& f, int32_t l) { return f.start < l; });
    if (it == folds_.end() || it->start != start) return false;
    folds_.erase(it);
    if (Marker(start) == kMarkerFoldedBlock) SetMarker(start, kMarkerOpenBlock);
    hiddenDirty_ = true;
    return true;
}

void LineMarks::SetFolds(std::vector<FoldRange> folds) {
    // The old starts are reopened before the new ones are marked. The other way round, a line
    // starting both an old and a new fold would end up marked open.
    for (const FoldRange& f : folds_)
        if (Marker(f.start) == kMarkerFoldedBlock) SetMarker(f.start, kMarkerOpenBlock);
    folds_.clear();
    for (const FoldRange& f : folds) {
        if (f.start < 0 || f.start >= Lines() || f.end <= f.start) continue;
        FoldRange g{f.start, std::min(f.end, Lines() - 1)};
        if (g.end <= g.start) continue;
        if (!folds_.empty() && folds_.back().start >= g.start) continue; // unsorted or twice
        folds_.push_back(g);
        if (Marker(g.start) != kMarkerBookmark) SetMarker(g.start, kMarkerFoldedBlock);
    }
    hiddenDirty_ = true;
}

void LineMarks::RemoveAllFolds() {
    for (const FoldRange& f : folds_)
        if (Marker(f.start) == kMarkerFoldedBlock) SetMarker(f.start, kMarkerOpenBlock);
    folds_.clear();
    hiddenDirty_ = true;
}

std::vector<int32_t> LineMarks::FoldsHiding(int32_t line) const {
    std::vector<int32_t> starts;
    for (const FoldRange& f : folds_) {
        // Sorted by start, so no later fold can hide line either.
        if (f.start >= line) break;
        if (line <= f.end) starts.push_back(f.start);
    }
    return starts;
}

// Rebuilds the cache from the sorted folds. Folds 2..5, 3..4 and 5..8 merge into the range 3..8,
// and fold 10..12 adds 11..12 with before 6. Touching ranges merge too, so at least one shown line
// lies between any two.
const std::vector<LineMarks::Hidden>& LineMarks::HiddenRanges() const {
    if (!hiddenDirty_) return hidden_;
    hidden_.clear();
    int32_t before = 0;
    for (const FoldRange& f : folds_) {
        int32_t first = f.start + 1, last = f.end;
        if (!hidden_.empty() && first <= hidden_.back().last + 1) {
            Hidden& h = hidden_.back();
            if (last > h.last) h.last = last;
            continue;
        }
        // Added only now because the previous range could still grow until a fold failed to join
        // it.
        if (!hidden_.empty()) before += hidden_.back().last - hidden_.back().first + 1;
        hidden_.push_back(Hidden{first, last, before});
    }
    hiddenDirty_ = false;
    return hidden_;
}

bool LineMarks::IsHidden(int32_t line) const {
    const auto& h = HiddenRanges();
    // Finds the first range beginning after line; the one before it is the only range that can
    // hold line.
    auto it = std::upper_bound(h.begin(), h.end(), line,
                               [](int32_t l, const Hidden& r) { return l < r.first; });
    if (it == h.begin()) return false;
    --it;
    return line <= it->last;
}

int32_t LineMarks::HiddenCount() const {
    const auto& h = HiddenRanges();
    if (h.empty()) return 0;
    return h.back().before + h.back().last - h.back().first + 1;
}

int32_t LineMarks::RowOfLine(int32_t line) const {
    const auto& h = HiddenRanges();
    auto it = std::upper_bound(h.begin(), h.end(), line,
                               [](int32_t l, const Hidden& r) { return l < r.first; });
    if (it == h.begin()) return line;
    --it;
    if (line <= it->last) return it->first - 1 - it->before;
    return line - it->before - (it->last - it->first + 1);
}

int32_t LineMarks::LineOfRow(int32_t row) const {
    const auto& h = HiddenRanges();
    if (row < 0) return 0;
    auto it = std::upper_bound(h.begin(), h.end(), row, [](int32_t r, const Hidden& x) {
        return r < x.first - x.before;
    });
    int32_t line = row;
    if (it != h.begin()) {
        --it;
        line = row + it->before + (it->last - it->first + 1);
    }
    return std::min(line, Lines() - 1);
}

int32_t LineMarks::ShownAtOrAfter(int32_t line) const {
    const auto& h = HiddenRanges();
    auto it = std::upper_bound(h.begin(), h.end(), line,
                               [](int32_t l, const Hidden& r) { return l < r.first; });
    if (it == h.begin()) return line;
    --it;
    if (line > it->last) return line;
    if (it->last + 1 < Lines()) return it->last + 1;
    // The range runs to the end of the text, so the shown line just above it is the nearest left.
    // It exists because a fold's start line is never part of its own range.
    return it->first - 1;
}

int32_t LineMarks::ShownAtOrBefore(int32_t line) const {
    const auto& h = HiddenRanges();
    auto it = std::upper_bound(h.begin(), h.end(), line,
                               [](int32_t l, const Hidden& r) { return l < r.first; });
    if (it == h.begin()) return line;
    --it;
    if (line > it->last) return line;
    return it->first - 1;
}

} // namespace tesk::code_editor
