#pragma once
// The Output window's editor under the name the older tests know it by.
#include "build/output_pane.h"

namespace tesk {

inline HWND OutputView() { return OutputPaneEditor(); }

} // namespace tesk
