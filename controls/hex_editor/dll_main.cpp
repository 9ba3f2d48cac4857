// Data\RAHexed.dll: loading the library is all it takes to make "RAHEXEDIT" available.
#include <windows.h>

#include "controls/hex_editor/hex_window.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(instance);
        return tesk::hex::RegisterHexEditorClass(instance) ? TRUE : FALSE;
    case DLL_PROCESS_DETACH:
        tesk::hex::UnregisterHexEditorClass(instance);
        break;
    default:
        break;
    }
    return TRUE;
}
