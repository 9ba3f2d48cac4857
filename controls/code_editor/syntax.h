#pragma once
// Character classes, keyword groups and the line scanner that splits a line into colour runs.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tesk::code_editor {

// Classes a character can be given (message 0x810).
enum CharClass : uint8_t {
    kClassOperator = 0,       // punctuation, painted in the operator colour
    kClassWord = 1,           // letters, digits, "_" ...
    kClassWordJoin = 2,       // part of a word that joins names: "." in stdout.put
    kClassQuote = 3,          // opens and closes a string
    kClassLineComment = 4,    // starts a comment to the end of the line: ";" in assembler
    kClassBlank = 5,          // space and tab
    kClassDoubledComment = 6, // doubled it starts a line comment: "//"
};

class CharClasses {
public:
    CharClasses() { Reset(); }
    void Reset();
    void Set(unsigned char c, uint8_t cls) { cls_[c] = cls; }
    uint8_t Of(unsigned char c) const { return cls_[c]; }
    uint8_t Of(char c) const { return cls_[static_cast<unsigned char>(c)]; }
    bool IsWord(char c) const {
        uint8_t k = Of(c);
        return k == kClassWord || k == kClassWordJoin;
    }
    bool IsBlank(char c) const { return Of(c) == kClassBlank; }

private:
    uint8_t cls_[256];
};

// Keyword group colour words: RGB in the low 24 bits, flags in the top byte.
inline constexpr uint32_t kGroupBold = 0x01000000;
inline constexpr uint32_t kGroupItalic = 0x02000000;
inline constexpr uint32_t kGroupResource = 0x10000000;

// Words to colours, compared without regard to ASCII letter case. A word given again takes
// the newer colour.
class KeywordTable {
public:
    void Clear();
    void AddWords(uint32_t colourWord, std::string_view words);
    bool Find(const char* s, int32_t n, uint32_t* colourWord) const;
    bool Empty() const { return count_ == 0; }
    size_t Count() const { return count_; }

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t offset = 0;
        uint32_t length = 0; // 0: empty slot
        uint32_t colour = 0;
    };
    void AddOne(uint32_t colourWord, const char* s, int32_t n);
    void Grow();

    std::vector<Slot> slots_;
    std::string arena_; // the words, in lower case
    size_t count_ = 0;
};

enum class TokenKind : uint8_t { Text, Comment, String, Operator, Number, Keyword, Blank };

struct StyleRun {
    int32_t start;
    int32_t length;
    TokenKind kind;
    uint32_t colour; // the group colour word of a keyword
};

// Parse modes (message 0x812).
inline constexpr int kParseSource = 0;
inline constexpr int kParseResource = 1;
inline constexpr int kParsePlain = 15;

struct SyntaxSettings {
    CharClasses classes;
    std::string blockOpen;  // block comment words (message 0x811); empty: none
    std::string blockClose;
    int parseMode = kParseSource;
    bool colourSyntax = true;   // comments, strings, numbers, operators
    bool colourKeywords = true; // keyword groups
    const KeywordTable* keywords = nullptr;

    bool TracksBlockComments() const {
        return colourSyntax && parseMode != kParsePlain && !blockOpen.empty() &&
               !blockClose.empty();
    }
};

// Splits one line (without its break) into runs; returns whether a block comment is still
// open at its end. With runs null only the comment state is followed. Runs that end before
// emitFrom are left out (the part of a long line left of the view).
bool ScanLine(const SyntaxSettings& s, const char* p, int32_t n, bool inComment,
              std::vector<StyleRun>* runs, int32_t emitFrom = 0);

// ScanLine from a restart point: lexing begins at start, where a block comment is open or not.
bool ScanLineFrom(const SyntaxSettings& s, const char* p, int32_t n, int32_t start, bool inComment,
                  std::vector<StyleRun>* runs, int32_t emitFrom);

// The characters that can change the comment state of a line: quotes, comment characters and
// the first character of the block comment word.
struct StateChars {
    bool is[256] = {};
    void Prepare(const SyntaxSettings& s);
};
// Whether a block comment is open at the end of the line: the same answer as ScanLine, found
// by looking only at the characters that matter.
bool ScanCommentState(const SyntaxSettings& s, const StateChars& chars, const char* p, int32_t n,
                      bool inComment);

// Comment states of many lines at once, for a run of whole lines: p is the start of a line in
// state inComment and p + n follows a line break. Only lines holding the first character of the
// block comment word (or lying in a comment) are looked at closely; the rest cost a byte search.
// run(first, count, open) is told the states of the line starts after p, counted from 1, in
// order and each once. Returns the state at p + n. The same answers as ScanCommentState line by
// line, for settings where CanScanCommentRuns holds.
bool CanScanCommentRuns(const SyntaxSettings& s, const StateChars& chars);
bool ScanCommentRuns(const SyntaxSettings& s, const StateChars& chars, const char* p, int32_t n,
                     bool inComment, const std::function<void(int32_t, int32_t, bool)>& run);

// A point at or before at where ScanLineFrom can start and colour everything from at on as a
// scan of the whole line would: a token boundary, found by the quick scan. On a long line the
// part far left of the view then costs only the quick scan.
struct Restart {
    int32_t pos;
    bool inComment;
};
Restart FindRestart(const SyntaxSettings& s, const StateChars& chars, const char* p, int32_t n,
                    int32_t at, bool inComment);

} // namespace tesk::code_editor
