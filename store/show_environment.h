#pragma once

namespace tesk {

// Help > Show Environment (command 1084): the folders, the macros' values and the tool-chain
// variables, written piece by piece through Append.
void ShowEnvironment();

} // namespace tesk
