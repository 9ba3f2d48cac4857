/*
 * Splits a line into coloured runs and works out whether a block comment is still open at its end,
 * which is the state the next line starts in. LineScanner does the full reading with runs and
 * keyword lookups in a KeywordTable. ScanCommentState follows the same comment and string rules
 * without runs, ScanCommentRuns applies it over a whole text, and FindRestart uses them to find a
 * place in a long line to begin from. These readers must agree on what opens, closes or hides a
 * comment, so a rule changed in one has to change in all. StateChars has to be prepared again
 * whenever the classes or the opening comment word change.
 */
#include "controls/code_editor/syntax.h"

#include <algorithm>
#include <cstring>

#include "controls/code_editor/byte_scan.h"

namespace tesk::code_editor {

namespace {

inline unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline bool IsAlnum(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Letters are lowered before they are mixed in, so spellings that differ only in ASCII case land
// in the same slot.
inline uint32_t HashLower(const char* s, int32_t n) {
    uint32_t h = 2166136261u;
    for (int32_t i = 0; i < n; ++i) {
        h ^= Lower(static_cast<unsigned char>(s[i]));
        h *= 16777619u;
    }
    return h;
}

// Only s is lowered here; the first argument must be lowercase already, as the arena text is.
inline bool EqualLower(const char* lowered, const char* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(lowered[i]) != Lower(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

} // namespace

// Sets the word, blank, quote and operator classes only; the comment and joining classes have to
// be assigned afterwards. Bytes from 0x80 up count as word characters, so a multibyte character
// does not break a word.
void CharClasses::Reset() {
    for (int c = 0; c < 256; ++c) {
        uint8_t k = kClassOperator;
        if (IsAlnum(char(c)) || c == '_' || c == '@' || c == '#' || c == '?' || c >= 0x80)
            k = kClassWord;
        else if (c == ' ' || c == '\t')
            k = kClassBlank;
        else if (c == '"' || c == '\'')
            k = kClassQuote;
        cls_[c] = k;
    }
}

void KeywordTable::Clear() {
    slots_.clear();
    arena_.clear();
    count_ = 0;
}

// The size is a power of two, starting at 256 and doubling, so hash & mask can stand in for a
// modulo. Slots move by their stored hash without reading the arena, and a length of 0 marks a
// free slot.
void KeywordTable::Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{});
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.length == 0) continue;
        size_t i = s.hash & mask;
        while (slots_[i].length != 0) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

void KeywordTable::AddOne(uint32_t colourWord, const char* s, int32_t n) {
    if (n <= 0 || n > 255) return;
    // Keeps the table at most half full, so a probe always meets a free slot and ends. 128 words
    // fit in 256 slots; adding the next gives 129 * 2 = 258 and grows the table to 512. The mask
    // must be taken after this.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const uint32_t h = HashLower(s, n);
    const size_t mask = slots_.size() - 1;
    size_t i = h & mask;
    while (slots_[i].length != 0) {
        Slot& slot = slots_[i];
        if (slot.hash == h && slot.length == uint32_t(n) &&
            EqualLower(arena_.data() + slot.offset, s, n)) {
            // A word added again keeps its slot and takes the newer colour, so the last group to
            // list it wins.
            slot.colour = colourWord;
            return;
        }
        i = (i + 1) & mask;
    }
    Slot& slot = slots_[i];
    slot.hash = h;
    // An offset rather than a pointer, because the arena may move as it grows.
    slot.offset = uint32_t(arena_.size());
    slot.length = uint32_t(n);
    slot.colour = colourWord;
    for (int32_t k = 0; k < n; ++k) arena_.push_back(char(Lower(static_cast<unsigned char>(s[k]))));
    ++count_;
}

// Every byte up to the space separates words, line breaks included. The comparison is unsigned so
// that bytes from 0x80 up belong to words.
void KeywordTable::AddWords(uint32_t colourWord, std::string_view words) {
    size_t i = 0;
    const size_t n = words.size();
    while (i < n) {
        while (i < n && static_cast<unsigned char>(words[i]) <= ' ') ++i;
        size_t j = i;
        while (j < n && static_cast<unsigned char>(words[j]) > ' ') ++j;
        if (j > i) AddOne(colourWord, words.data() + i, int32_t(j - i));
        i = j;
    }
}

bool KeywordTable::Find(const char* s, int32_t n, uint32_t* colourWord) const {
    // The count test also covers a table without slots, where size() - 1 would wrap round and the
    // probe would read out of bounds. The length limits match those in AddOne.
    if (count_ == 0 || n <= 0 || n > 255) return false;
    const uint32_t h = HashLower(s, n);
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask; slots_[i].length != 0; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.hash == h && slot.length == uint32_t(n) &&
            EqualLower(arena_.data() + slot.offset, s, n)) {
            *colourWord = slot.colour;
            return true;
        }
    }
    return false;
}

namespace {

// Reads one line into runs. Run sets keywords_ before any word is looked up; with a null runs only
// the returned comment state matters. It keeps a reference to the settings and a pointer to the
// text, so both must outlive it.
class LineScanner {
public:
    LineScanner(const SyntaxSettings& s, const char* p, int32_t n, std::vector<StyleRun>* runs,
                int32_t emitFrom)
        : s_(s), p_(p), n_(n), runs_(runs), emitFrom_(emitFrom) {}

    void Emit(int32_t start, int32_t len, TokenKind kind, uint32_t colour = 0) {
        // A token ending at or before emitFrom is dropped, but one that straddles it is emitted
        // whole, so the first run may start before emitFrom.
        if (!runs_ || len <= 0 || start + len <= emitFrom_) return;
        if (!runs_->empty()) {
            StyleRun& b = runs_->back();
            // Adjoining tokens of the same kind and colour become one run, so two operators in a
            // row give a single run of length 2.
            if (b.kind == kind && b.colour == colour && b.start + b.length == start) {
                b.length += len;
                return;
            }
        }
        runs_->push_back(StyleRun{start, len, kind, colour});
    }

    bool Keyword(int32_t a, int32_t len, uint32_t* colour) const {
        if (!keywords_) return false;
        if (!s_.keywords->Find(p_ + a, len, colour)) return false;
        // Resource-script groups colour resource scripts only, the others everything else.
        bool rcGroup = (*colour & kGroupResource) != 0;
        return rcGroup == (s_.parseMode == kParseResource);
    }

    // Tries the whole name first, then the pieces between joining characters. If the dot has the
    // joining class, a.b is looked up as a.b, then as a and b, with the dot itself as plain text.
    // Lookups are skipped when nothing would be emitted.
    void Word(int32_t a, int32_t b) {
        uint32_t colour = 0;
        if (!runs_ || b <= emitFrom_) return;
        if (Keyword(a, b - a, &colour)) {
            Emit(a, b - a, TokenKind::Keyword, colour);
            return;
        }
        // A joined name that is not a keyword as a whole: colour its parts.
        int32_t i = a;
        while (i < b) {
            int32_t j = i;
            while (j < b && s_.classes.Of(p_[j]) != kClassWordJoin) ++j;
            if (j > i) {
                if (Keyword(i, j - i, &colour))
                    Emit(i, j - i, TokenKind::Keyword, colour);
                else
                    Emit(i, j - i, TokenKind::Text);
            }
            if (j < b) Emit(j, 1, TokenKind::Text);
            i = j + 1;
        }
    }

    bool MatchAt(int32_t i, const std::string& w) const {
        // The length test comes first so that memcmp stays within the line.
        return int32_t(w.size()) <= n_ - i && std::memcmp(p_ + i, w.data(), w.size()) == 0;
    }
    int32_t FindFrom(int32_t i, const std::string& w) const {
        for (; i + int32_t(w.size()) <= n_; ++i)
            if (p_[i] == w[0] && MatchAt(i, w)) return i;
        return -1;
    }

    // Reads from start, which must be a token boundary, with inComment giving the state there.
    // Returns true only when a block comment is still open at the end of the line; strings and
    // line comments end with the line. The order of the tests below decides what a character means
    // when several could match.
    bool Run(bool inComment, int32_t start = 0) {
        const bool syntax = s_.colourSyntax && s_.parseMode != kParsePlain;
        keywords_ = s_.colourKeywords && s_.parseMode != kParsePlain && s_.keywords &&
                    !s_.keywords->Empty();
        if (!syntax && !keywords_) {
            Emit(start, n_ - start, TokenKind::Text);
            return false;
        }
        const bool block = s_.TracksBlockComments();
        int32_t i = start;
        if (inComment) {
            if (!block) {
                inComment = false;
            } else {
                int32_t j = FindFrom(start, s_.blockClose);
                if (j < 0) {
                    Emit(start, n_ - start, TokenKind::Comment);
                    return true;
                }
                i = j + int32_t(s_.blockClose.size());
                Emit(start, i - start, TokenKind::Comment);
                inComment = false;
            }
        }
        const CharClasses& cc = s_.classes;
        while (i < n_) {
            const char c = p_[i];
            const uint8_t cls = cc.Of(c);
            // Space and tab are blanks whatever class they have been given.
            if (c == ' ' || c == '\t' || cls == kClassBlank) {
                int32_t j = i + 1;
                while (j < n_ && (p_[j] == ' ' || p_[j] == '\t' || cc.Of(p_[j]) == kClassBlank))
                    ++j;
                Emit(i, j - i, TokenKind::Blank);
                i = j;
                continue;
            }
            if (syntax) {
                if (block && c == s_.blockOpen[0] && MatchAt(i, s_.blockOpen)) {
                    int32_t j = FindFrom(i + int32_t(s_.blockOpen.size()), s_.blockClose);
                    if (j < 0) {
                        Emit(i, n_ - i, TokenKind::Comment);
                        return true;
                    }
                    j += int32_t(s_.blockClose.size());
                    Emit(i, j - i, TokenKind::Comment);
                    i = j;
                    continue;
                }
                // The rest of the line is comment, so an opening word in it does not count and the
                // next line starts outside.
                if (cls == kClassLineComment ||
                    (cls == kClassDoubledComment && i + 1 < n_ && p_[i + 1] == c)) {
                    Emit(i, n_ - i, TokenKind::Comment);
                    return false;
                }
                if (cls == kClassQuote) {
                    int32_t j = i + 1;
                    while (j < n_) {
                        if (p_[j] == c) {
                            if (j + 1 < n_ && p_[j + 1] == c) { // a doubled quote stays inside
                                j += 2;
                                continue;
                            }
                            ++j;
                            break;
                        }
                        ++j;
                    }
                    // Without a closing quote j has reached the end of the line, and the string
                    // takes all the rest.
                    Emit(i, j - i, TokenKind::String);
                    i = j;
                    continue;
                }
                // Must come before the word test, because digits have the word class by default. A
                // digit inside a name such as x1 never gets here, since the word loop has already
                // taken it.
                if (IsDigit(c) || (c == '$' && i + 1 < n_ && IsHexDigit(p_[i + 1])) ||
                    (c == '%' && i + 1 < n_ && (p_[i + 1] == '0' || p_[i + 1] == '1'))) {
                    int32_t j = i + 1;
                    // A dot belongs to the number only when a digit follows: 12.5 is one number,
                    // while 12..20 gives 12, two dots and 20.
                    while (j < n_ && (IsAlnum(p_[j]) || p_[j] == '_' ||
                                      (p_[j] == '.' && j + 1 < n_ && IsDigit(p_[j + 1]))))
                        ++j;
                    Emit(i, j - i, TokenKind::Number);
                    i = j;
                    continue;
                }
            }
            if (cls == kClassWord || cls == kClassWordJoin) {
                int32_t j = i + 1;
                while (j < n_ && cc.IsWord(p_[j])) ++j;
                Word(i, j);
                i = j;
                continue;
            }
            // One character at a time is enough, as Emit joins neighbours of the same kind.
            Emit(i, 1, syntax ? TokenKind::Operator : TokenKind::Text);
            ++i;
        }
        return false;
    }

private:
    const SyntaxSettings& s_;
    const char* p_;
    int32_t n_;
    std::vector<StyleRun>* runs_;
    int32_t emitFrom_;
    bool keywords_ = false;
};

} // namespace

bool ScanLine(const SyntaxSettings& s, const char* p, int32_t n, bool inComment,
              std::vector<StyleRun>* runs, int32_t emitFrom) {
    LineScanner scanner(s, p, n, runs, emitFrom);
    return scanner.Run(inComment);
}

// The positions in the runs still count from p, not from start, and inComment is the state at
// start.
bool ScanLineFrom(const SyntaxSettings& s, const char* p, int32_t n, int32_t start, bool inComment,
                  std::vector<StyleRun>* runs, int32_t emitFrom) {
    LineScanner scanner(s, p, n, runs, emitFrom);
    return scanner.Run(inComment, start);
}

Restart FindRestart(const SyntaxSettings& s, const StateChars& chars, const char* p, int32_t n,
                    int32_t at, bool inComment) {
    at = std::min(at, n);
    // The last blank before at will do, since only words need to stay whole here. Without one,
    // reading begins at 0.
    if (!s.TracksBlockComments() && !(s.colourSyntax && s.parseMode != kParsePlain)) {
        // No strings or comments: any blank is a boundary.
        const char* b = FindEitherByteReverse(p, at, ' ', '\t');
        return Restart{b ? int32_t(b - p) : 0, false};
    }
    // Walk the characters that matter, as ScanCommentState does, up to at. tokenStart is where
    // the string or comment being read began; clean is the first position of the current stretch
    // of plain text (a token boundary).
    const std::string& open = s.blockOpen;
    const std::string& close = s.blockClose;
    const bool block = s.TracksBlockComments();
    const int32_t no = int32_t(open.size()), nc = int32_t(close.size());
    int32_t i = 0, clean = 0;
    // The line starts inside a comment. If it does not close by at, the whole line has to be read
    // again from 0 in that state.
    if (inComment && block) {
        for (;;) {
            const char* hit = FindByte(p + i, n - i, close[0]);
            if (!hit) return Restart{0, true};
            i = int32_t(hit - p);
            if (i + nc <= n && std::memcmp(p + i, close.data(), size_t(nc)) == 0) break;
            ++i;
        }
        i += nc;
        if (i > at) return Restart{0, true};
        clean = i;
    }
    for (;;) {
        while (i < at && !chars.is[static_cast<unsigned char>(p[i])]) ++i;
        if (i >= at) break;
        const int32_t tokenStart = i;
        const char c = p[i];
        const uint8_t cls = s.classes.Of(c);
        int32_t end = -1; // where the string or comment starting here ends
        if (block && c == open[0] && i + no <= n && std::memcmp(p + i, open.data(), size_t(no)) == 0) {
            int32_t j = i + no;
            for (;;) {
                const char* hit = FindByte(p + j, n - j, close[0]);
                if (!hit) {
                    j = n;
                    break;
                }
                j = int32_t(hit - p);
                if (j + nc <= n && std::memcmp(p + j, close.data(), size_t(nc)) == 0) {
                    j += nc;
                    break;
                }
                ++j;
            }
            end = j;
        } else if (cls == kClassLineComment || (cls == kClassDoubledComment && i + 1 < n && p[i + 1] == c)) {
            // Whatever follows is comment, so the walk need not look further.
            end = n;
        } else if (cls == kClassQuote) {
            int32_t j = i + 1;
            for (;;) {
                const char* hit = FindByte(p + j, n - j, c);
                if (!hit) {
                    j = n;
                    break;
                }
                j = int32_t(hit - p) + 1;
                if (j < n && p[j] == c) {
                    ++j;
                    continue;
                }
                break;
            }
            end = j;
        } else {
            // A character that may begin a comment but does not, such as a single one of the
            // doubled kind, is plain text.
            ++i;
            continue;
        }
        if (end > at) return Restart{tokenStart, false}; // at lies inside it: read it whole
        i = clean = end;
    }
    // In plain text: the last blank before at, or where the plain text began.
    const char* b = at > clean ? FindEitherByteReverse(p + clean, at - clean, ' ', '\t') : nullptr;
    // The restart is at the blank itself. In "foo bar" with at 5, inside bar, it is 3, so bar is
    // read whole from its first letter.
    return Restart{b ? int32_t(b - p) : clean, false};
}

// Marks the characters that can change the state outside a comment, so the scans skip the others
// with one table lookup. The closing word needs no entry, as it is searched for directly.
void StateChars::Prepare(const SyntaxSettings& s) {
    for (int c = 0; c < 256; ++c) {
        const uint8_t k = s.classes.Of(static_cast<unsigned char>(c));
        is[c] = k == kClassQuote || k == kClassLineComment || k == kClassDoubledComment;
    }
    if (!s.blockOpen.empty()) is[static_cast<unsigned char>(s.blockOpen[0])] = true;
}

// ScanCommentRuns cuts lines at the breaks by itself, so a break may neither have a meaning of its
// own nor be part of a comment word. Check this before calling it.
bool CanScanCommentRuns(const SyntaxSettings& s, const StateChars& chars) {
    if (!s.TracksBlockComments() || chars.is[unsigned('\n')] || chars.is[unsigned('\r')]) return false;
    for (const std::string* w : {&s.blockOpen, &s.blockClose})
        if (w->find_first_of("\r\n") != std::string::npos) return false;
    return true;
}

bool ScanCommentRuns(const SyntaxSettings& s, const StateChars& chars, const char* p, int32_t n,
                     bool inComment, const std::function<void(int32_t, int32_t, bool)>& run) {
    const std::string& open = s.blockOpen;
    const std::string& close = s.blockClose;
    const int32_t no = int32_t(open.size()), nc = int32_t(close.size());
    // lines: the line breaks before i; the starts of the first told lines have been told.
    int32_t lines = 0, told = 0;
    bool state = inComment;
    // Reports the lines counted so far in the current state, so it must be called before state
    // changes. Nothing is reported when no line was added.
    auto tell = [&] {
        if (lines > told) run(told + 1, lines - told, state);
        told = lines;
    };
    // The end of the line through at without its break; next is the start of the next line.
    auto lineEnd = [&](int32_t at, int32_t* next) {
        const char* lf = FindByte(p + at, n - at, '\n');
        const int32_t e = lf ? int32_t(lf - p) : n;
        *next = lf ? e + 1 : n;
        // Drops the carriage return of a CR LF pair, but never steps back before at.
        return e > at && p[e - 1] == '\r' ? e - 1 : e;
    };
    auto nextLine = [&](int32_t next) {
        // Text ending without a break comes here with next == n and must not count one more line.
        if (next > 0 && p[next - 1] == '\n') ++lines;
        return next;
    };
    int32_t i = 0; // a line start, or where a comment closed
    while (i < n) {
        if (state) {
            int32_t j = i;
            for (;;) {
                j += FindByteCountingLines(p + j, n - j, close[0], &lines);
                if (j >= n) {
                    tell();
                    return true;
                }
                if (j + nc <= n && std::memcmp(p + j, close.data(), size_t(nc)) == 0) break;
                ++j;
            }
            // Lines up to here began inside the comment. They are told before the rest of this
            // line sets a new state.
            tell();
            // The rest of that line as a line scan reads it; its break counts in the state it
            // leaves.
            int32_t next = 0;
            const int32_t e = lineEnd(j + nc, &next);
            state = ScanCommentState(s, chars, p + j + nc, e - (j + nc), false);
            i = nextLine(next);
            continue;
        }
        // Only a line holding the comment word's first character can open a comment.
        const int32_t x = i + FindByteCountingLines(p + i, n - i, open[0], &lines);
        if (x >= n) break;
        // Most such lines hold no whole comment word ("//" comments): nothing opens there.
        const char o0 = open[0], o1 = no > 1 ? open[1] : open[0];
        // Starts at x because nothing before it on the line can begin the opening word. The second
        // character is compared first to spare most memcmp calls.
        int32_t k = x;
        for (; k < n && p[k] != '\n'; ++k)
            if (p[k] == o0 && (no == 1 || (k + 1 < n && p[k + 1] == o1)) && k + no <= n &&
                std::memcmp(p + k, open.data(), size_t(no)) == 0)
                break;
        if (k >= n || p[k] == '\n') {
            i = nextLine(k < n ? k + 1 : n);
            continue;
        }
        // The search may have passed several breaks, so the start of the line holding x is looked
        // up backwards. The line is read from there because an earlier quote or line comment can
        // hide the opening word.
        const char* lf = FindByteReverse(p + i, x - i, '\n');
        const int32_t ls = lf ? int32_t(lf - p) + 1 : i;
        int32_t next = 0;
        const int32_t e = lineEnd(x, &next);
        if (ScanCommentState(s, chars, p + ls, e - ls, false)) {
            // The opening line itself began outside, so it is told with the old state. Its own
            // break is counted only afterwards by nextLine, which puts the next line inside the
            // comment.
            tell();
            state = true;
        }
        i = nextLine(next);
    }
    tell();
    return state;
}

// Gives the same answer as a full line scan but stops only at characters marked in chars, so chars
// must have been prepared from the same settings. Returns true when a block comment is open after
// n characters.
bool ScanCommentState(const SyntaxSettings& s, const StateChars& chars, const char* p, int32_t n,
                      bool inComment) {
    if (!s.TracksBlockComments()) return false;
    const std::string& open = s.blockOpen;
    const std::string& close = s.blockClose;
    const int32_t no = int32_t(open.size()), nc = int32_t(close.size());
    int32_t i = 0;
    for (;;) {
        if (inComment) {
            for (;;) {
                const char* hit = FindByte(p + i, n - i, close[0]);
                if (!hit) return true;
                i = int32_t(hit - p);
                if (i + nc <= n && std::memcmp(p + i, close.data(), size_t(nc)) == 0) break;
                ++i;
            }
            i += nc;
            inComment = false;
        }
        while (i < n && !chars.is[static_cast<unsigned char>(p[i])]) ++i;
        if (i >= n) return false;
        const char c = p[i];
        const uint8_t cls = s.classes.Of(c);
        // Tested before the line comment and the quote, in the order the full scan uses, so that
        // both read a shared first character alike.
        if (c == open[0] && i + no <= n && std::memcmp(p + i, open.data(), size_t(no)) == 0) {
            inComment = true;
            i += no;
            continue;
        }
        // Nothing after a line comment can open a block, so the next line starts outside.
        if (cls == kClassLineComment || (cls == kClassDoubledComment && i + 1 < n && p[i + 1] == c))
            return false;
        if (cls == kClassQuote) {
            int32_t j = i + 1;
            for (;;) {
                const char* hit = FindByte(p + j, n - j, c);
                if (!hit) return false; // the string runs to the end of the line
                j = int32_t(hit - p) + 1;
                if (j < n && p[j] == c) {
                    ++j; // a doubled quote stays inside
                    continue;
                }
                break;
            }
            i = j;
            continue;
        }
        // Only looked like a start, such as a single slash; step over it or the loop would stay
        // here.
        ++i;
    }
}

} // namespace tesk::code_editor
