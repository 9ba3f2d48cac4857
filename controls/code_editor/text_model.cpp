#include "controls/code_editor/text_model.h"

#include <algorithm>

#include "controls/code_editor/byte_scan.h"

namespace tesk::code_editor {

std::string TextModel::Text(int32_t pos, int32_t len) const {
    pos = std::clamp(pos, 0, Length());
    len = std::clamp(len, 0, Length() - pos);
    std::string s(size_t(len), '\0');
    if (len > 0) text_.GetRange(s.data(), pos, len);
    return s;
}

int32_t TextModel::LineEnd(int32_t line) const {
    if (line < 0) line = 0;
    if (line >= lines_.Lines() - 1) return text_.Length();
    int32_t next = lines_.Start(line + 1); // just after the LF
    int32_t end = next - 1;
    if (end > lines_.Start(line) && text_.ValueAt(end - 1) == '\r') --end;
    return end;
}

std::string TextModel::LineText(int32_t line) const {
    int32_t start = LineStart(line);
    return Text(start, LineEnd(line) - start);
}

LineChange TextModel::Insert(int32_t pos, const char* s, int32_t len) {
    LineChange change;
    if (len <= 0) return change;
    pos = std::clamp(pos, 0, Length());
    change.line = lines_.LineFromPosition(pos);
    text_.InsertFromArray(pos, s, len);
    lines_.InsertText(change.line, len);
    int32_t lineInsert = change.line + 1;
    ForEachByte(s, len, '\n', [&](int32_t i) { lines_.InsertLine(lineInsert++, pos + i + 1); });
    change.linesAdded = lineInsert - change.line - 1;
    return change;
}

LineChange TextModel::Delete(int32_t pos, int32_t len) {
    LineChange change;
    pos = std::clamp(pos, 0, Length());
    len = std::clamp(len, 0, Length() - pos);
    if (len <= 0) return change;
    change.line = lines_.LineFromPosition(pos);
    if (pos == 0 && len == Length()) {
        change.linesRemoved = LineCount() - 1;
        Clear();
        return change;
    }
    int32_t breaks = 0;
    int32_t n1 = std::clamp(text_.Part1Length() - pos, 0, len);
    if (n1 > 0) breaks += CountByte(text_.Part1() + pos, n1, '\n');
    if (len > n1) {
        int32_t at2 = pos + n1 - text_.Part1Length();
        breaks += CountByte(text_.Part2() + at2, len - n1, '\n');
    }
    lines_.InsertText(change.line, -len);
    for (int32_t i = 0; i < breaks; ++i) lines_.RemoveLine(change.line + 1);
    text_.DeleteRange(pos, len);
    change.linesRemoved = breaks;
    return change;
}

void TextModel::Clear() {
    // A small buffer is kept for the text that usually follows; a big one goes back.
    if (text_.Capacity() > (1 << 20))
        text_.Clear();
    else
        text_.DeleteRange(0, text_.Length());
    lines_.Reset();
}

void TextModel::BeginLoad(int64_t sizeHint) {
    text_.Clear();
    lines_.Reset();
    loadStarts_.clear();
    loadHint_ = sizeHint;
    if (sizeHint > 0 && sizeHint < INT32_MAX - (1 << 20)) {
        int64_t room = sizeHint + sizeHint / 16 + 65536;
        if (room < INT32_MAX) text_.Reserve(int32_t(room));
    }
}

char* TextModel::LoadSpace(int32_t want) {
    int32_t len = text_.Length();
    if (text_.GapLength() < want) {
        // Double while loading; EndLoad gives the excess back.
        int64_t cap = std::max<int64_t>(int64_t(len) + want, int64_t(text_.Capacity()) * 2);
        if (cap >= INT32_MAX) cap = int64_t(len) + want;
        if (cap >= INT32_MAX) throw std::bad_alloc();
        text_.Reserve(int32_t(cap));
    }
    return text_.AppendSpace(want);
}

void TextModel::CommitLoad(int32_t n) {
    if (n <= 0) return;
    int32_t base = text_.Length();
    const char* p = text_.Part1() + base; // the gap is at the end while loading
    loadStarts_.clear();
    ForEachByte(p, n, '\n', [&](int32_t i) { loadStarts_.push_back(base + i + 1); });
    text_.CommitAppend(n);
    if (loadHint_ > 0 && base == 0 && !loadStarts_.empty()) {
        // Room for the lines the whole stream will likely have, judged by its first chunk,
        // so the index is not copied over and over as it grows.
        const int64_t estimate = int64_t(double(loadStarts_.size()) / n * double(loadHint_) * 1.05) + 1024;
        if (estimate < INT32_MAX / 8) lines_.Reserve(int32_t(estimate));
    }
    lines_.AppendStarts(loadStarts_.data(), int32_t(loadStarts_.size()));
    lines_.SetTextLength(text_.Length());
}

void TextModel::EndLoad() {
    int32_t len = text_.Length();
    int32_t spare = std::max(len / 16, 4096);
    if (text_.Capacity() > int64_t(len) + spare * 2) text_.Compact(spare);
    // The index may keep up to an eighth spare (4.5 bytes a line); more goes back.
    if (lines_.MemoryBytes() > int64_t(LineCount()) * 4 + int64_t(LineCount()) / 2 + 4096)
        lines_.Compact(std::max(LineCount() / 32, 64));
    loadStarts_.clear();
    loadStarts_.shrink_to_fit();
}

} // namespace tesk::code_editor
