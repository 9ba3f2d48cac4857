#pragma once
// Messages of the code editor control that only tests send: they reach state inside the
// control's own DLL that no window message of the program touches.
#include <windows.h>

namespace tesk::code_editor {

// 0, most bytes the undo text may hold (-1: no limit, the default). An undoable edit that
// would need more is refused as when memory runs out, which a test cannot bring about cheaply.
inline constexpr UINT kEditorTestLimitUndo = WM_USER + 0x4FF;

// 0, 0 -> the control's EditCounters (edit_counters.h), read in-process by the benchmark.
inline constexpr UINT kEditorTestCounters = WM_USER + 0x4FE;

} // namespace tesk::code_editor
