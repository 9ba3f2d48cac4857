#include "app/main_placement.h"

namespace tesk {

namespace {
RECT DefaultRectangle() {
    RECT work{0, 0, 1024, 768};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    int w = (work.right - work.left) * 3 / 4, h = (work.bottom - work.top) * 3 / 4;
    int x = work.left + (work.right - work.left - w) / 2, y = work.top + (work.bottom - work.top - h) / 2;
    return {x, y, x + w, y + h};
}

// The offset between workspace coordinates (GetWindowPlacement) and screen coordinates on the
// window's monitor: the taskbar may sit at the top or the left.
POINT WorkspaceOffset(HWND hwnd) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &mi)) return {0, 0};
    return {mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top};
}
} // namespace

RECT StartRectangle(const WindowPlacementBlock& saved) {
    if (saved.width <= 0 || saved.height <= 0) return DefaultRectangle();
    // 64-bit sums: a damaged record may hold values near the limits.
    long long right = static_cast<long long>(saved.left) + saved.width;
    long long bottom = static_cast<long long>(saved.top) + saved.height;
    if (right > 0x3FFFFFFF || bottom > 0x3FFFFFFF || saved.left < -0x3FFFFFFF || saved.top < -0x3FFFFFFF)
        return DefaultRectangle();
    RECT r{saved.left, saved.top, static_cast<LONG>(right), static_cast<LONG>(bottom)};
    // The caption must be reachable: the top strip of the window has to touch a monitor.
    RECT caption{r.left, r.top, r.right, r.top + 24};
    if (!MonitorFromRect(&caption, MONITOR_DEFAULTTONULL)) return DefaultRectangle();
    return r;
}

void PlaceMainWindow(HWND hwnd, const WindowPlacementBlock& saved) {
    RECT r = StartRectangle(saved);
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void RecordMainPlacement(HWND hwnd, WindowPlacementBlock& record) {
    if (IsIconic(hwnd)) return;
    if (IsZoomed(hwnd)) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        record.maximized = 1;
        if (GetWindowPlacement(hwnd, &wp)) {
            POINT off = WorkspaceOffset(hwnd);
            record.left = wp.rcNormalPosition.left + off.x;
            record.top = wp.rcNormalPosition.top + off.y;
            record.width = wp.rcNormalPosition.right - wp.rcNormalPosition.left;
            record.height = wp.rcNormalPosition.bottom - wp.rcNormalPosition.top;
        }
        return;
    }
    RECT r{};
    if (!GetWindowRect(hwnd, &r)) return;
    record.maximized = 0;
    record.left = r.left;
    record.top = r.top;
    record.width = r.right - r.left;
    record.height = r.bottom - r.top;
}

} // namespace tesk
