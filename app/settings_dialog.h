#pragma once
// "TESK Settings" (template 8500) and "Set Paths" (template 6100), both modal and owned by the
// main window.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace tesk {

void ShowSettingsDialog(HWND owner);
void ShowPathsDialog(HWND owner);

// A field of digits (blanks around them allowed) within [least, most]; none otherwise.
std::optional<uint32_t> ParseSettingsNumber(std::string_view text, uint32_t least, uint32_t most);

// Both numbers are stored in one byte, so the dialog refuses what a byte cannot hold, and a
// tab width of 0 the editor cannot draw.
inline constexpr uint32_t kMaxTabSize = 255;
inline constexpr uint32_t kMaxBackups = 255;

} // namespace tesk
