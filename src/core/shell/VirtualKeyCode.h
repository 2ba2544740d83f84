#pragma once

#include <QKeySequence>

namespace tessel {

/**
 * Converts the shortcut integers of hotkey.xml to key sequences and back. Such an integer is a
 * Windows virtual-key code in the low byte plus Shift (0x2000), Ctrl (0x4000) and Alt (0x8000);
 * 0 means no shortcut. Keys are named as on a US keyboard (VK_OEM_1 is ";"). A code or key
 * without a counterpart gives an empty sequence or 0, never a wrong key.
 */
class VirtualKeyCode
{
public:
    static constexpr int Shift = 0x2000;
    static constexpr int Ctrl = 0x4000;
    static constexpr int Alt = 0x8000;

    static QKeySequence toKeySequence(int hotkey);
    // Only a sequence of exactly one key combination can be expressed.
    static int fromKeySequence(const QKeySequence &sequence);
    static int fromKeyCombination(QKeyCombination combination);
};

} // namespace tessel
