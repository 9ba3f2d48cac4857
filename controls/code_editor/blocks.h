#pragma once
// Block definitions (message 0x825) and finding the blocks in the text: which lines open one,
// where each ends, which "begin" belongs to the routine above it.
//
// A line opens a block when its first word is the definition's start word (letter case
// ignored) and the same line does not also close it. Blocks whose end word is "end" are named
// (HLA: procedure p; ... end p;): the name after the start word (after the last "." for
// class.method) must match the name after "end". Other blocks nest by counting. A block
// without an end word (a declaration section such as "static") runs to the line before the
// next line that opens or closes any block.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/code_editor/syntax.h"
#include "controls/code_editor/text_model.h"

namespace tesk::code_editor {

inline constexpr uint32_t kBlockAskBeforeMarking = 1; // see BelongsToRoutine
inline constexpr uint32_t kBlockDivider = 2;
inline constexpr uint32_t kBlockSegment = 16;

struct BlockDef {
    std::string start;
    std::string end; // empty: a section without an end word
    std::string middle1;
    std::string middle2;
    uint32_t flags = 0;
    bool named = false; // the end word is "end"
    uint32_t Group() const { return flags >> 16; }
};

BlockDef MakeBlockDef(std::string_view start, std::string_view end, std::string_view middle1,
                      std::string_view middle2, uint32_t flags);

// The start and end words of the definitions, prepared once for quick tests of line heads.
struct BlockWords {
    void Build(const std::vector<BlockDef>& defs);
    // Bit n set: some word begins with this character and has n + 1 letters. Most lines stop
    // at this test.
    uint32_t firstAndLength[256] = {};
    struct Word {
        uint32_t head; // up to the first 4 letters
        uint32_t length;
        int32_t def;
        bool start;
    };
    std::vector<Word> words; // grouped by first character, in definition order within a group
    uint16_t firstWord[257] = {}; // words[firstWord[c] .. firstWord[c + 1]) begin with c
};

class BlockFinder {
public:
    BlockFinder(const TextModel& text, const CharClasses& classes,
                const std::vector<BlockDef>& defs, const BlockWords& words)
        : text_(text), classes_(classes), defs_(defs), words_(words) {}

    // What the head of a line says.
    struct LineHead {
        int32_t opens = -1;     // the definition the line opens, or -1
        bool startWord = false; // the first word is some start word (opening or not)
        bool endWord = false;   // the first word is some definition's end word
        bool blank = true;      // nothing but blanks
        uint8_t wordLength = 0;
        uint8_t nameLength = 0;
        char word[64];          // the first word, lower case (only when it may matter)
        char name[64];          // the name after it, lower case
        std::string_view Word() const { return std::string_view(word, wordLength); }
        std::string_view Name() const { return std::string_view(name, nameLength); }
    };
    LineHead Analyse(int32_t line) const;

    // Message 0x7F6: the line when its first word is startWord and it opens such a block.
    bool Opens(int32_t line, std::string_view startWord) const;
    // Message 0x819 (flag 1): a named block whose name was opened just above by another named
    // definition with the same end word is that one's body ("begin p;" after "procedure p;"),
    // not a block of its own.
    bool BelongsToRoutine(int32_t line, const BlockDef& def) const;
    // The definition the line opens and that is to be marked, or -1.
    int32_t MarkableDef(int32_t line) const;

    // The last line of the block opened at line, or -1 when the line opens none or it does
    // not end.
    int32_t FindEnd(int32_t line) const;
    // Every block of the text, in order of its start line: start, end, definition.
    void ForEachBlock(const std::function<void(int32_t, int32_t, int32_t)>& f) const;

private:
    struct Open {
        int32_t line;
        int32_t def;
        std::string name;
    };
    // One line of the scan: closes and opens blocks on the stack, reporting closed ones.
    template <typename Closed, typename Opened>
    void Step(int32_t line, std::vector<Open>& stack, Closed&& closed, Opened&& opened) const;
    int32_t LastNonBlankBefore(int32_t line, int32_t floor) const;
    bool ClosesOnSameLine(const char* p, int32_t n, int32_t from, const BlockDef& d) const;

    const TextModel& text_;
    const CharClasses& classes_;
    const std::vector<BlockDef>& defs_;
    const BlockWords& words_;
};

} // namespace tesk::code_editor
