// Data\RAEdit.dll: loading it registers the "RAEDIT" window class for the whole process.
#include <windows.h>

#include "controls/code_editor/editor_window.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(instance);
        return tesk::code_editor::RegisterEditorClasses(instance) ? TRUE : FALSE;
    case DLL_PROCESS_DETACH:
        tesk::code_editor::UnregisterEditorClasses(instance);
        return TRUE;
    default:
        return TRUE;
    }
}
