/*
 * Spells the entries of an accelerator table as readable key names and finds the first one for a
 * command, reading the table afresh on each call.
 */
#include "app/accelerator_text.h"

namespace tesk {

std::string KeyText(BYTE virtFlags, WORD key) {
    std::string text;
    if (virtFlags & FCONTROL) text += "Ctrl+";
    if (virtFlags & FSHIFT) text += "Shift+";
    if (virtFlags & FALT) text += "Alt+";
    // VK_F5 is VK_F1 + 4, so 4 + 1 gives "F5". A key that no branch knows becomes "#" and its
    // number.
    if (key >= VK_F1 && key <= VK_F24)
        text += "F" + std::to_string(key - VK_F1 + 1);
    else if (key == VK_TAB)
        text += "Tab";
    else if (key == VK_SPACE)
        text += "Space";
    else if (key == VK_DELETE)
        text += "Del";
    else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        text += static_cast<char>(key);
    else
        text += "#" + std::to_string(key);
    return text;
}

std::vector<AcceleratorKey> AcceleratorKeys(HACCEL table) {
    std::vector<AcceleratorKey> keys;
    if (!table) return keys;
    // With a null buffer the call only counts the entries, so the vector has its size before the
    // second call fills it.
    int count = CopyAcceleratorTableA(table, nullptr, 0);
    if (count <= 0) return keys;
    std::vector<ACCEL> entries(count);
    CopyAcceleratorTableA(table, entries.data(), count);
    for (const ACCEL& a : entries) keys.push_back({a.cmd, KeyText(a.fVirt, a.key)});
    return keys;
}

std::string FirstKeyOf(HACCEL table, unsigned command) {
    for (const AcceleratorKey& k : AcceleratorKeys(table))
        if (k.command == command) return k.text;
    return {};
}

} // namespace tesk
