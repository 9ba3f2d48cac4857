#pragma once

namespace tesk {

// Connects the modules that meet only through hooks: the macros' view of the open project
// and the current document, and what the command line opens. Both run modes need it.
void InstallModuleHooks();

} // namespace tesk
