// The code editor's core under arbitrary sequences of edits, undo and redo, folds, markers and
// searches. After every step the line index agrees with the text, the selection is inside it
// and never splits a CR LF, folds cover real lines; the comment states and block markers
// worked out along the way (the text stored in chunks of a few bytes or of the usual size)
// equal those of a fresh editor given the same text (and the comment
// states those of a line-by-line reading, however far ahead they were asked for); a match-case
// search agrees with a plain one. At the end, undoing everything gives back the starting
// text, redoing everything the final one, and the modified flag follows the save point. With a
// limit on the undo text, an edit refused for want of room changes nothing at all.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/code_editor/editor_core.h"
#include "controls/code_editor/text_search.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using tesk::code_editor::EditorCore;
using tesk::code_editor::MakeBlockDef;

// Pieces that make the interesting texts: line breaks of every kind, block and comment words.
const char* const kPieces[] = {"\r\n", "\n",     "\r",       " ",     "\t",        "x",
                               "if",   "endif;", "while",    "endwhile;", "begin p;", "end p;",
                               "procedure p;", "/*", "*/",   "//",    "\"",        "static"};

std::string MakeText(FuzzedDataProvider& in, std::size_t maxPieces) {
    std::string s;
    std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, maxPieces);
    for (std::size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
        if (in.ConsumeIntegralInRange<int>(0, 5) == 0) {
            s += in.ConsumeRandomLengthString(6);
        } else {
            s += kPieces[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kPieces) - 1)];
        }
    }
    return s;
}

// Definitions whose marking depends only on their own line (no flag 1: whether a line opens a
// block of its own or belongs to a routine above is the program's to work out again after
// edits above it, so the editor's own marker may lag there).
void AddBlocks(EditorCore& e) {
    e.ClearBlockDefs();
    e.AddBlockDef(MakeBlockDef("procedure", "end", "-", "-", 2));
    e.AddBlockDef(MakeBlockDef("if", "endif", "elseif", "else", 0));
    e.AddBlockDef(MakeBlockDef("while", "endwhile", "-", "-", 0));
    e.AddBlockDef(MakeBlockDef("begin", "end", "-", "-", 0));
    e.AddBlockDef(MakeBlockDef("static", "-", "-", "-", 18));
    e.RescanBlocks();
}

void SetComments(EditorCore& e) {
    e.Syntax().blockOpen = "/*";
    e.Syntax().blockClose = "*/";
    e.SyntaxChanged();
}

void CheckConsistent(const EditorCore& e) {
    const std::string all = e.Text().All();
    Check(int32_t(all.size()) == e.Length());
    int32_t line = 0;
    Check(e.Text().LineStart(0) == 0);
    for (std::size_t i = 0; i < all.size(); ++i) {
        Check(e.LineOf(int32_t(i)) == line);
        if (all[i] == '\n') {
            ++line;
            Check(e.Text().LineStart(line) == int32_t(i + 1));
        }
    }
    Check(e.LineOf(e.Length()) == line);
    Check(e.LineCount() == line + 1);
    Check(e.Marks().Lines() == e.LineCount());

    for (int32_t p : {e.Anchor(), e.Caret()}) {
        Check(p >= 0 && p <= e.Length());
        Check(!(p > 0 && p < e.Length() && all[p - 1] == '\r' && all[p] == '\n'));
    }
    int32_t previous = -1;
    for (const auto& f : e.Marks().Folds()) {
        Check(f.start > previous && f.start < f.end && f.end < e.LineCount());
        previous = f.start;
    }
}

// What a fresh editor works out from the text alone.
void CheckAgainstFresh(EditorCore& e, bool blocks, bool comments, bool markersByHand) {
    EditorCore fresh;
    fresh.SetText(e.Text().All());
    if (comments) SetComments(fresh);
    if (blocks) AddBlocks(fresh);
    // The fresh editor is asked for the last line first (its states in one pass); both must
    // agree with the line-by-line reading of the text.
    if (comments) fresh.CommentOpenAt(fresh.LineCount() - 1);
    bool byLine = false;
    for (int32_t l = 0; l < e.LineCount(); ++l) {
        if (comments) {
            Check(fresh.CommentOpenAt(l) == byLine);
            const std::string t = fresh.Text().LineText(l);
            byLine = tesk::code_editor::ScanCommentState(fresh.Syntax(), fresh.StateCharacters(), t.data(),
                                                         int32_t(t.size()), byLine);
        }
        if (comments && std::getenv("TESK_FUZZ_TRACE"))
            std::fprintf(stderr, "line %d comment open %d, fresh %d\n", l, e.CommentOpenAt(l),
                         fresh.CommentOpenAt(l));
        if (comments) Check(e.CommentOpenAt(l) == fresh.CommentOpenAt(l));
        if (blocks && !markersByHand) {
            // A folded block shows its own marker; otherwise the scan's.
            const int m = e.Marker(l);
            Check((m == tesk::code_editor::kMarkerFoldedBlock) == (e.Marks().FoldAt(l) != nullptr));
            Check((m == tesk::code_editor::kMarkerFoldedBlock ? tesk::code_editor::kMarkerOpenBlock : m) ==
                  fresh.Marker(l));
            Check(e.Divider(l) == fresh.Divider(l));
            Check(e.Segment(l) == fresh.Segment(l));
        }
    }
}

int32_t PlainFind(const std::string& all, const std::string& needle, int32_t from, int32_t to) {
    if (needle.empty()) return -1;
    const int32_t n = int32_t(all.size());
    from = std::max(from, 0);
    if (to < 0 || to > n) to = n;
    std::size_t at = all.find(needle, std::size_t(from));
    if (at == std::string::npos || int32_t(at + needle.size()) > to) return -1;
    return int32_t(at);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Most inputs store their text in chunks of a few bytes, so edits, searches and scans all
    // cross chunk boundaries (taken from the size, so the seeds keep their meaning).
    tesk::code_editor::SetTextChunkBytesForTests(size % 4 == 0 ? 0 : 4 << (size % 4));
    FuzzedDataProvider in(data, size);
    EditorCore e;
    const bool blocks = in.ConsumeBool();
    const bool comments = in.ConsumeBool();
    const std::string start = MakeText(in, 40);
    if (in.ConsumeBool()) {
        e.SetText(start);
    } else {
        // Streamed in chunks, as a file is loaded.
        e.BeginStreamIn(int64_t(start.size()));
        std::size_t at = 0;
        while (at < start.size()) {
            int32_t n = std::min<int32_t>(int32_t(start.size() - at),
                                          in.ConsumeIntegralInRange<int32_t>(1, 16));
            char* space = e.StreamSpace(n);
            std::copy(start.data() + at, start.data() + at + n, space);
            e.StreamCommit(n);
            at += std::size_t(n);
        }
        e.EndStreamIn();
    }
    if (comments) SetComments(e);
    if (blocks) AddBlocks(e);
    Check(e.Text().All() == start);
    Check(!e.Modified());

    bool undoComplete = true;   // the history reaches back to the starting text
    bool markersByHand = false; // markers set by hand are not what a scan finds
    for (int step = 0; step < 40 && in.remaining_bytes() > 0; ++step) {
        const int32_t length = e.Length();
        const std::string textBefore = e.Text().All();
        const int32_t anchorBefore = e.Anchor(), caretBefore = e.Caret();
        const bool modifiedBefore = e.Modified();
        const bool undoBefore = e.CanUndo(), redoBefore = e.CanRedo();
        const int op = in.ConsumeIntegralInRange<int>(0, 25);
        if (std::getenv("TESK_FUZZ_TRACE"))
            std::fprintf(stderr, "op %d sel %d-%d undo %d redo %d on [%s]\n", op, e.Anchor(),
                         e.Caret(), e.CanUndo(), e.CanRedo(), tesk::fuzz::Shown(e.Text().All()).c_str());
        switch (op) {
        case 0:
            e.SetSelection(in.ConsumeIntegralInRange<int32_t>(-2, length + 2),
                           in.ConsumeIntegralInRange<int32_t>(-2, length + 2));
            break;
        case 1:
            e.ReplaceSelection(MakeText(in, 4));
            break;
        case 2: {
            const bool undoable = in.ConsumeIntegralInRange<int>(0, 7) != 0;
            if (!undoable) undoComplete = false;
            e.ReplaceRange(in.ConsumeIntegralInRange<int32_t>(-2, length + 2),
                           in.ConsumeIntegralInRange<int32_t>(-2, 12), MakeText(in, 4), undoable);
            break;
        }
        case 3:
            e.TypeChar(in.ConsumeIntegral<char>());
            break;
        case 4:
            e.NewLine();
            break;
        case 5:
            e.Backspace();
            break;
        case 6:
            e.DeleteForward();
            break;
        case 7:
            e.DeleteWordLeft();
            break;
        case 8:
            e.DeleteWordRight();
            break;
        case 9:
            e.Tab(in.ConsumeBool());
            break;
        case 10:
            e.IndentLines(in.ConsumeBool());
            break;
        case 11: {
            // Undo then redo comes back to the same text.
            const std::string before = e.Text().All();
            if (e.Undo()) {
                Check(e.CanRedo());
                Check(e.Redo());
                Check(e.Text().All() == before);
            }
            if (in.ConsumeBool()) e.Undo();
            break;
        }
        case 12:
            e.Redo();
            break;
        case 13:
            e.BreakUndoCoalescing();
            break;
        case 14:
            e.SetModified(false);
            Check(!e.Modified());
            break;
        case 15:
            e.Fold(in.ConsumeIntegralInRange<int32_t>(-1, e.LineCount()));
            break;
        case 16:
            e.Unfold(in.ConsumeIntegralInRange<int32_t>(-1, e.LineCount()));
            break;
        case 17:
            if (in.ConsumeBool()) e.FoldAll(); else e.UnfoldAll();
            break;
        case 18: {
            const int32_t l = in.ConsumeIntegralInRange<int32_t>(0, e.LineCount() - 1);
            e.ShowLine(l);
            Check(!e.IsHidden(l));
            break;
        }
        case 19: {
            const int32_t l = in.ConsumeIntegralInRange<int32_t>(0, e.LineCount() - 1);
            const int marker = in.ConsumeIntegralInRange<int>(0, 3);
            e.SetMarker(l, marker);
            markersByHand = true;
            const int32_t next = e.NextMarker(in.ConsumeIntegralInRange<int32_t>(-1, e.LineCount()), marker);
            Check(next == -1 || (next >= 0 && next < e.LineCount() && e.Marker(next) == marker));
            break;
        }
        case 20: {
            const std::string needle = MakeText(in, 2);
            const int32_t from = in.ConsumeIntegralInRange<int32_t>(-1, length + 1);
            const int32_t to = in.ConsumeIntegralInRange<int32_t>(-1, length + 1);
            const uint32_t flags = tesk::code_editor::kFindDown | tesk::code_editor::kFindMatchCase;
            Check(e.Find(needle, from, to, flags) == PlainFind(e.Text().All(), needle, from, to));
            // Every other combination stays inside the text.
            const int32_t at = e.Find(needle, from, to, in.ConsumeIntegralInRange<uint32_t>(0, 7));
            Check(at == -1 || (at >= 0 && at + int32_t(needle.size()) <= length));
            break;
        }
        case 21:
            e.overwrite = !e.overwrite;
            break;
        case 22:
            e.expandTabs = !e.expandTabs;
            e.tabWidth = in.ConsumeIntegralInRange<int>(0, 9);
            break;
        case 23:
            e.AdvanceCommentStates(in.ConsumeIntegralInRange<int32_t>(0, 8));
            e.EnsureMarkers(0, e.LineCount() - 1);
            break;
        case 24:
            e.autoIndent = !e.autoIndent;
            break;
        default:
            e.LimitUndoBytes(in.ConsumeBool() ? -1 : in.ConsumeIntegralInRange<int64_t>(0, 200));
            break;
        }
        if (e.TakeRefusedEdits() > 0) {
            Check(e.Text().All() == textBefore);
            Check(e.Anchor() == anchorBefore && e.Caret() == caretBefore);
            Check(e.Modified() == modifiedBefore);
            Check(e.CanUndo() == undoBefore && e.CanRedo() == redoBefore);
        }
        e.TakeDamage();
        CheckConsistent(e);
    }
    CheckAgainstFresh(e, blocks, comments, markersByHand);

    // Back to the start and forward to the end again.
    const std::string end = e.Text().All();
    const bool modifiedAtEnd = e.Modified();
    int undone = 0;
    while (e.Undo()) {
        ++undone;
        CheckConsistent(e);
    }
    if (undoComplete) Check(e.Text().All() == start);
    // Redo brings back as many steps as were undone (steps undone before are beyond them).
    for (; undone > 0; --undone) {
        Check(e.Redo());
        CheckConsistent(e);
    }
    Check(e.Text().All() == end);
    Check(e.Modified() == modifiedAtEnd);
    CheckAgainstFresh(e, blocks, comments, markersByHand);
    return 0;
}
