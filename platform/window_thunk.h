#pragma once
// One thunk per window kind: the object behind a window is stored with the window when it is
// created and cleared when it goes, and its Handle member sees every message in between. No
// exception crosses into the system: one that escapes a handler gets the default handling.
#include <windows.h>

namespace tesk {

// T has: LRESULT Handle(HWND, UINT, WPARAM, LPARAM), which calls Default for what it leaves,
// and void Detached() (called at WM_NCDESTROY, after which the object no longer hears
// anything).
template <typename T> class WindowThunk {
public:
    // A window created with CreateWindowEx, the object as its creation parameter.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_NCCREATE)
            Attach(hwnd, static_cast<T*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        return Dispatch(hwnd, msg, wParam, lParam, DefWindowProcA);
    }

    // The class procedure of a window made from a dialog template that names its class: the
    // object arrives with WM_INITDIALOG (CreateDialogParam's parameter); messages before it
    // get the dialog defaults.
    static LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_INITDIALOG && !From(hwnd)) Attach(hwnd, reinterpret_cast<T*>(lParam));
        return Dispatch(hwnd, msg, wParam, lParam, DefDlgProcA);
    }

    // A plain dialog procedure (DialogBoxParam / CreateDialogParam with the object).
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_INITDIALOG) Attach(hwnd, reinterpret_cast<T*>(lParam));
        return static_cast<INT_PTR>(Dispatch(hwnd, msg, wParam, lParam, NoDefault));
    }

    static T* From(HWND hwnd) { return reinterpret_cast<T*>(GetPropA(hwnd, kProp)); }

private:
    static constexpr const char* kProp = "TESK.object";

    static LRESULT CALLBACK NoDefault(HWND, UINT, WPARAM, LPARAM) { return 0; }

    static void Attach(HWND hwnd, T* self) {
        if (self) SetPropA(hwnd, kProp, self);
    }

    using DefaultProc = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
    static LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DefaultProc def) {
        T* self = From(hwnd);
        if (!self) return def(hwnd, msg, wParam, lParam);
        LRESULT result = 0;
        try {
            result = self->Handle(hwnd, msg, wParam, lParam);
        } catch (...) {
            result = def(hwnd, msg, wParam, lParam);
        }
        if (msg == WM_NCDESTROY) {
            RemovePropA(hwnd, kProp);
            self->Detached();
        }
        return result;
    }
};

} // namespace tesk
