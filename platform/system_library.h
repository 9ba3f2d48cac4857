#pragma once
// Functions of system libraries the program needs only now and then (the common dialogs, the
// shell's drop handling). Importing them would load those libraries, and all they depend on,
// before the first window; this loads one from the system folder - never the program's
// folder or the search path - when its function is first wanted. A loaded library stays.
#include <windows.h>

namespace tesk {

// The function, or nullptr when the library or the function is missing.
template <typename Function> Function SystemFunction(const char* library, const char* name) {
    HMODULE module = GetModuleHandleA(library);
    if (!module) module = LoadLibraryExA(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

} // namespace tesk
