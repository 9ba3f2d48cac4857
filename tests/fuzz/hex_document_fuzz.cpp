// The hex editor's document under arbitrary sequences of typing in both panes and both modes,
// deletes, replacements, undo and redo, bookmarks and searches, checked against a plain byte
// string: the bytes each edit must leave, the caret inside the bytes, bookmarks on real rows,
// undo then redo coming back to the same bytes, undoing everything giving back what was
// loaded and redoing it all the final bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/hex_editor/hex_document.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using tesk::hex::HexDocument;

// Compares the document with the expected bytes and checks what must hold after any operation,
// whether or not it edits.
void CheckConsistent(const HexDocument& d, const std::string& expect) {
    Check(d.Size() == expect.size());
    Check(d.Bytes(0, d.Size()) == expect);
    Check(d.Caret() <= d.Size() && d.Anchor() <= d.Size());
    Check(d.Nibble() == 0 || d.Nibble() == 1);
    // Rounding down and adding one gives an empty document one row, and a full last row is
    // followed by an empty one, so a caret at Size() still has a row.
    Check(d.RowCount() == d.Size() / tesk::hex::kBytesPerRow + 1);
    // The search starts after the given row, so -1 lets row 0 be found. Each result must be larger
    // than the last, which also makes this loop end.
    int64_t row = d.NextBookmark(-1, false);
    while (row != HexDocument::kNone) {
        Check(row >= 0 && static_cast<size_t>(row) < d.RowCount() && d.IsBookmarked(size_t(row)));
        int64_t next = d.NextBookmark(row, false);
        Check(next == HexDocument::kNone || next > row);
        row = next;
    }
}

// The reference search for exact matches within lo to hi. Limits are clamped first, so lo above hi
// gives an empty range, and an empty needle finds nothing. In "abcab", looking for "ab" down from
// 1 to 5 searches "bcab", finds it at 2 and returns 1 + 2 = 3.
int64_t PlainFind(const std::string& all, const std::string& what, size_t lo, size_t hi, bool down) {
    hi = std::min(hi, all.size());
    lo = std::min(lo, hi);
    if (what.empty() || hi - lo < what.size()) return HexDocument::kNone;
    const std::string range = all.substr(lo, hi - lo);
    size_t at = down ? range.find(what) : range.rfind(what);
    return at == std::string::npos ? HexDocument::kNone : int64_t(lo + at);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    HexDocument d;
    const std::string start = in.ConsumeRandomLengthString(80);
    d.Load(start);
    std::string bytes = start; // what the document must hold
    Check(!d.Modified() && !d.CanUndo() && !d.CanRedo());
    CheckConsistent(d, bytes);

    for (int step = 0; step < 48 && in.remaining_bytes() > 0; ++step) {
        // The size before the step. Positions are drawn up to n + 2, so ones past the end are
        // tried too, and the check after the step needs the caret back inside the bytes.
        const size_t n = d.Size();
        const int op = in.ConsumeIntegralInRange<int>(0, 14);
        if (std::getenv("TESK_FUZZ_TRACE"))
            std::fprintf(stderr, "op %d sel %zu-%zu nibble %d overwrite %d on [%s]\n", op,
                         d.Anchor(), d.Caret(), d.Nibble(), d.Overwrite(),
                         tesk::fuzz::Shown(bytes).c_str());
        switch (op) {
        case 0:
            d.SetSelection(in.ConsumeIntegralInRange<size_t>(0, n + 2),
                           in.ConsumeIntegralInRange<size_t>(0, n + 2));
            break;
        case 1:
            d.MoveCaret(in.ConsumeIntegralInRange<size_t>(0, n + 2), in.ConsumeBool());
            break;
        case 2:
            d.SetPane(in.ConsumeBool() ? tesk::hex::Pane::Hex : tesk::hex::Pane::Text);
            break;
        case 3:
            d.SetOverwrite(!d.Overwrite());
            break;
        case 4: {
            const uint8_t c = in.ConsumeIntegral<uint8_t>();
            const size_t p = d.SelStart();
            const bool had = d.HasSelection();
            // Insert mode replaces the whole selection, overwrite mode just the byte at its start,
            // and at the end of the bytes overwriting appends. With 1 to 3 selected in "abcd",
            // typing X gives "aXd" when inserting and "aXcd" when overwriting.
            size_t remove = had && !d.Overwrite() ? d.SelEnd() - p : 0;
            if (d.Overwrite() && p < n) remove = 1;
            d.TypeCharacter(c);
            bytes.replace(p, remove, 1, static_cast<char>(c));
            Check(d.Caret() == p + 1 && !d.HasSelection());
            break;
        }
        case 5: {
            // A high then a low digit makes one byte.
            const int hi = in.ConsumeIntegralInRange<int>(0, 15);
            const int lo = in.ConsumeIntegralInRange<int>(0, 15);
            // If a digit was already pending, hi would complete that byte and lo would begin
            // another, so the result is predicted only from a whole byte with no selection.
            const bool fresh = d.Nibble() == 0;
            const bool had = d.HasSelection();
            const size_t p = d.SelStart();
            d.TypeHexDigit(hi);
            d.TypeHexDigit(lo);
            // The expected bytes are taken from the document here, so for this step the check
            // below is what tests the typed value: digits 4 and 1 must give 0x41.
            bytes = d.Bytes(0, d.Size());
            if (fresh && !had) {
                Check(d.Size() > p && uint8_t(bytes[p]) == uint8_t(hi << 4 | lo));
                Check(d.Caret() == p + 1 && d.Nibble() == 0);
            }
            break;
        }
        case 6: {
            const bool had = d.HasSelection();
            const size_t p = d.SelStart(), e = d.SelEnd();
            d.DeleteForward();
            // A selection goes first, otherwise the byte at the caret; at the end nothing is
            // removed. The caret ends at p in all three cases.
            if (had) {
                bytes.erase(p, e - p);
            } else if (p < n) {
                bytes.erase(p, 1);
            }
            Check(d.Caret() == p);
            break;
        }
        case 7: {
            const bool had = d.HasSelection();
            const size_t p = d.SelStart(), e = d.SelEnd();
            // Read before the call, which may change it. Between two digits, or in overwrite mode,
            // going back without a selection removes no byte.
            const bool midByte = d.Nibble() == 1;
            d.DeleteBackward();
            if (had) {
                bytes.erase(p, e - p);
            } else if (!midByte && p > 0 && !d.Overwrite()) {
                bytes.erase(p - 1, 1);
            }
            break;
        }
        case 8: {
            const std::string with = in.ConsumeRandomLengthString(12);
            const size_t p = d.SelStart(), e = d.SelEnd();
            d.ReplaceSelection(with);
            // Without a selection p equals e and this is a plain insertion. The mode plays no
            // part, unlike in typing.
            bytes.replace(p, e - p, with);
            Check(d.Caret() == p + with.size() && !d.HasSelection());
            break;
        }
        case 9: {
            const std::string before = bytes;
            if (d.Undo()) {
                Check(d.CanRedo() && d.Redo());
                Check(d.Bytes(0, d.Size()) == before);
                // Leaves the document one step back, so later steps also edit while a redo is
                // waiting. The bytes are then read again, as the string keeps no history of its
                // own.
                d.Undo();
            }
            bytes = d.Bytes(0, d.Size());
            break;
        }
        case 10:
            d.Redo();
            bytes = d.Bytes(0, d.Size());
            break;
        case 11:
            // Rows past the last are tried as well; a bookmark left on one would fail the next
            // consistency check.
            d.ToggleBookmark(in.ConsumeIntegralInRange<size_t>(0, d.RowCount() + 1));
            break;
        case 12: {
            const int64_t from = in.ConsumeIntegralInRange<int64_t>(-1, int64_t(d.RowCount()));
            const bool wrap = in.ConsumeBool();
            const int64_t next = d.NextBookmark(from, wrap);
            const int64_t previous = d.PreviousBookmark(from, wrap);
            Check(next == HexDocument::kNone || d.IsBookmarked(size_t(next)));
            Check(previous == HexDocument::kNone || d.IsBookmarked(size_t(previous)));
            // With wrapping the next bookmark may lie at or before the starting row, so the order
            // is checked only without it.
            if (!wrap) Check(next == HexDocument::kNone || next > from);
            break;
        }
        case 13: {
            const std::string what = in.ConsumeRandomLengthString(4);
            tesk::hex::FindRequest r;
            r.what = what;
            r.lo = in.ConsumeIntegralInRange<size_t>(0, n + 1);
            r.hi = in.ConsumeIntegralInRange<size_t>(0, n + 1);
            r.down = in.ConsumeBool();
            r.matchCase = true;
            Check(d.Find(r) == PlainFind(bytes, what, r.lo, r.hi, r.down));
            r.matchCase = false;
            r.wholeWord = in.ConsumeBool();
            const int64_t at = d.Find(r);
            // The plain search knows neither case folding nor whole words, so these results are
            // only held to the range. The smaller limit serves as the lower bound because lo may
            // be above hi.
            Check(at == HexDocument::kNone ||
                  (at >= int64_t(std::min(r.lo, r.hi)) && size_t(at) + what.size() <= std::min(r.hi, n)));
            break;
        }
        default:
            d.SetModified(in.ConsumeBool());
            break;
        }
        CheckConsistent(d, bytes);
    }

    const std::string end = bytes;
    // Counting the undos matters: steps undone earlier may still wait for redo beyond the final
    // state, and redoing until nothing is left would run past it.
    size_t undone = 0;
    while (d.Undo()) ++undone;
    Check(d.Bytes(0, d.Size()) == start);
    for (; undone > 0; --undone) Check(d.Redo());
    Check(d.Bytes(0, d.Size()) == end);
    Check(d.Caret() <= d.Size() && d.Anchor() <= d.Size());
    return 0;
}
