#pragma once
// Linker switches of a ".link" section (or "default link") as the "Polink Options" dialog shows
// them, and the section text it writes back. Text only: the dialog applies these values.
#include <string>
#include <string_view>
#include <vector>

namespace tesk {

struct LinkOptions {
    std::string heapReserve, heapCommit;
    std::string stackReserve, stackCommit;
    std::string base;
    bool entry = false;
    std::string entryText;
    bool debug = false, cv = false, coff = false;
    bool fixedYes = true, fixedNo = false;
    std::vector<std::string> sections;
    std::string align = "4";
    // Tokens the dialog has no control for, verbatim and in order; written back before the
    // last line so a hand-added "-map" or "-libpath:..." survives the dialog.
    std::vector<std::string> kept;
};

// What the job is, as far as reading and writing care.
struct LinkJobTraits {
    bool dll = false;
    bool hasDef = false; // the build writes "-def:" itself
};

// Tokens end at a blank, tab, CR or LF; a double-quoted run keeps blanks and tabs inside the
// token, never a line break.
std::vector<std::string> LinkTokens(std::string_view text);

LinkOptions ReadLinkOptions(std::string_view text, LinkJobTraits job);
// The new section text, one switch a line, CR LF each. A switch whose value is empty is left
// out: "-heap:," or "-base:" alone would fail the link.
std::string WriteLinkOptions(const LinkOptions& options, LinkJobTraits job);

// Align shows 2 << e for e in 0..12; the up-down starts at the shown value's place among
// 2 .. 4096, or 12 when it is none of them.
inline constexpr int kMaxAlignExponent = 12;
int AlignExponentOf(std::string_view shown);
std::string AlignTextOf(int exponent); // clamped to 0..12

} // namespace tesk
