#pragma once
// Which program file a captured command line runs. The system would look in the current
// directory first, which during a build is the project's folder: a downloaded project could
// ship its own hlaparse.exe or polink.exe there. So the build finds its tools itself.
#include <optional>
#include <string>
#include <string_view>

namespace tesk {

// The first token of a command line, without its quotes.
std::string ProgramOf(std::string_view commandLine);

// The program file for program (a command line's first token). A bare name is looked for in
// homeBin first, then in each folder of path (";"-separated) in order; folders that are not
// absolute, and the current directory itself, are passed over, since both mean the folder the
// build runs in. A name without extension is looked for as it is and with ".exe". A name with
// a folder part is the file it names (made absolute against currentDirectory). None when no
// such file exists.
std::optional<std::string> FindProgram(std::string_view program, std::string_view homeBin,
                                       std::string_view path, std::string_view currentDirectory);

} // namespace tesk
