#pragma once
// The command line: splitting into arguments and choosing the run mode.
#include <string>
#include <string_view>
#include <vector>

#include "store/process_state.h"

namespace tesk {

constexpr std::size_t kMaxArguments = 256;

// Splits at blanks; a double-quoted argument may hold blanks and loses its quotes. At most
// kMaxArguments arguments are kept. The result includes the program name when the text does.
std::vector<std::string> SplitCommandLine(std::string_view text);

// Decides the run mode from the arguments (the program's own name not included), showing the
// fatal boxes "unrecognized switch" and "Must specify a project for building" as needed.
RunMode ParseRunMode(const std::vector<std::string>& args);

bool HasProjectExtension(std::string_view path); // "hpr", any letter case

} // namespace tesk
