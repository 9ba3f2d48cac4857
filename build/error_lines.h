#pragma once
// Which source position a line of tool output names. Text only: the Output window hands in its
// lines, and finding and opening the file is its business.
//
// Recognised, letter case significant:
//   Error in file "NAME" at line N [tag]...        the HLA compiler
//   Macro called in file "NAME" at line N          its macro trail, N up to the line end
//   NAME [N]:   NAME [N] macro [M]:                a FASM location line; the echoed source line
//                                                  and its "error: ..." line below it point at it
//   NAME(N):   NAME(N) :                           linker and resource-compiler positions
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tesk {

// Names longer than this are not looked up: "File not found :".
inline constexpr std::size_t kErrorNameMax = 300;

struct ErrorLocation {
    std::string file; // as written, "/" turned into "\"
    int line = 1;     // from 1; 0 reads as 1, numbers past int's range as INT_MAX
};

// One line's own location, or none. The line comes without its line break.
bool MatchErrorLine(std::string_view line, ErrorLocation& location);

// Lines of the Output by index (from 0), without their line breaks.
struct OutputLines {
    std::function<int()> count;
    std::function<std::string(int line)> text;
};

// What a double click on line opens: candidates in the order to try them. The first one that
// inUserCode accepts wins; when none does, the last one is taken (for an HLA error raised
// inside a library macro the header's own line). Empty: the line names no position.
std::vector<ErrorLocation> ErrorTargetsAt(const OutputLines& lines, int line);

// A document line index from a message's line number: line 1 is index 0, and a number past
// the end is the last line.
int ErrorLineIndex(int line, int lineCount);

} // namespace tesk
