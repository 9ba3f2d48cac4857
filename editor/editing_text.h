#pragma once
// The text decisions of the editing commands, free of any window: what Enter after an opening
// line writes, how a line prefix is added or removed over a block of lines, the Goto number, the
// line part of the status bar and the bracket pairs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tesk {

// Text to insert at the caret after Enter, and where the caret goes in it.
struct StructureInsertion {
    std::string text;
    std::size_t caret = 0; // offset into text
};

// previousLine: the line before the new caret line as read (at most 299 characters);
// indentation: what the control already put on the new line is not repeated here, the
// indentation is taken from previousLine. None when the line opens nothing.
std::optional<StructureInsertion> StructureAfter(std::string_view previousLine);

// The name a block heading gives its "end": for unit/begin/program the text after the word,
// for method/procedure also after the class part ("c.m;" gives "m;"); cut at the first ";",
// "(", blank or tab, which becomes ";".
std::string BlockName(std::string_view afterWord, bool routine);

enum class PrefixKind { Tab, Slashes, Semicolon };

// Each line of block (lines split at LF; a CR before the LF is part of the break) with the
// prefix added at its start, or removed where present. For Tab removal, up to tabWidth leading
// blanks, or blanks followed by one tab, up to one tab width in all. firstDelta: what the first
// line gained (negative: lost); the result's size minus block's size is the total.
struct PrefixedBlock {
    std::string text;
    long firstDelta = 0;
    bool changed = false;
};
PrefixedBlock ChangeLinePrefixes(std::string_view block, PrefixKind kind, bool add, int tabWidth);
std::string_view PrefixText(PrefixKind kind);

// Digits only, not 0; numbers too large for 32 bits read as the largest (past any end).
std::optional<uint32_t> ParseGotoLine(std::string_view text);

// "Ln: 12   Lines: 300" from the caret line and the last line index (both from 0).
std::string LineStatusText(int32_t caretLine, int32_t lastLine);

// The other bracket of "(" "[" "{" ")" "]" "}", 0 for any other character.
char MatchingBracket(char c);
bool IsOpeningBracket(char c);
bool IsClosingBracket(char c);

} // namespace tesk
