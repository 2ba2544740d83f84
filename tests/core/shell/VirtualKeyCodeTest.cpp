/*
 * Tests conversion between an integer hotkey, a key code ORed with VirtualKeyCode's Shift, Ctrl
 * and Alt flags, and a QKeySequence. Every row of the main table must convert both ways. A second
 * table holds keys Qt reports under another name, which only need to map back to their key cap's
 * code. Codes and sequences with no counterpart give an empty sequence or 0.
 */
#include "core/shell/VirtualKeyCode.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using tessel::VirtualKeyCode;

namespace {

// Short names keep the table rows readable; the flag values come from VirtualKeyCode while the key
// codes are written out.
constexpr int S = VirtualKeyCode::Shift;
constexpr int C = VirtualKeyCode::Ctrl;
constexpr int A = VirtualKeyCode::Alt;

// One table row: a hotkey and the Qt key combination it must match.
struct KeyCase
{
    // Key code with modifier flags ORed in.
    int hotkey;
    QKeyCombination keys;
};

// Values as the Windows headers define them, so the table is an independent oracle.
const KeyCase BothWays[] = {
    {0x41, QKeyCombination(Qt::Key_A)},
    {C | 0x5A, Qt::CTRL | Qt::Key_Z},
    {C | S | 0x53, Qt::CTRL | Qt::SHIFT | Qt::Key_S},
    {A | 0x46, Qt::ALT | Qt::Key_F},
    {C | A | S | 0x30, Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_0},
    {0x39, QKeyCombination(Qt::Key_9)},
    {0x70, QKeyCombination(Qt::Key_F1)},
    {C | 0x7B, Qt::CTRL | Qt::Key_F12},
    {0x87, QKeyCombination(Qt::Key_F24)},
    {0x25, QKeyCombination(Qt::Key_Left)},
    {0x26, QKeyCombination(Qt::Key_Up)},
    {0x27, QKeyCombination(Qt::Key_Right)},
    {S | 0x28, Qt::SHIFT | Qt::Key_Down},
    {0x24, QKeyCombination(Qt::Key_Home)},
    {0x23, QKeyCombination(Qt::Key_End)},
    {0x21, QKeyCombination(Qt::Key_PageUp)},
    {0x22, QKeyCombination(Qt::Key_PageDown)},
    {0x2D, QKeyCombination(Qt::Key_Insert)},
    {C | 0x2E, Qt::CTRL | Qt::Key_Delete},
    {0x08, QKeyCombination(Qt::Key_Backspace)},
    {0x09, QKeyCombination(Qt::Key_Tab)},
    {C | 0x0D, Qt::CTRL | Qt::Key_Return},
    {0x1B, QKeyCombination(Qt::Key_Escape)},
    {0x20, QKeyCombination(Qt::Key_Space)},
    {0x60, Qt::KeypadModifier | Qt::Key_0},
    {C | 0x69, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_9)},
    {0x6A, Qt::KeypadModifier | Qt::Key_Asterisk},
    {0x6B, Qt::KeypadModifier | Qt::Key_Plus},
    {0x6D, Qt::KeypadModifier | Qt::Key_Minus},
    {0x6E, Qt::KeypadModifier | Qt::Key_Period},
    {0x6F, Qt::KeypadModifier | Qt::Key_Slash},
    {0xBA, QKeyCombination(Qt::Key_Semicolon)},
    {C | 0xBB, Qt::CTRL | Qt::Key_Equal},
    {0xBC, QKeyCombination(Qt::Key_Comma)},
    {C | 0xBD, Qt::CTRL | Qt::Key_Minus},
    {0xBE, QKeyCombination(Qt::Key_Period)},
    {0xBF, QKeyCombination(Qt::Key_Slash)},
    {0xC0, QKeyCombination(Qt::Key_QuoteLeft)},
    {0xDB, QKeyCombination(Qt::Key_BracketLeft)},
    {0xDC, QKeyCombination(Qt::Key_Backslash)},
    {0xDD, QKeyCombination(Qt::Key_BracketRight)},
    {0xDE, QKeyCombination(Qt::Key_Apostrophe)},
};

} // namespace

TEST(VirtualKeyCode, ConvertsBothWays)
{
    for (const KeyCase &c : BothWays) {
        SCOPED_TRACE(QKeySequence(c.keys).toString().toStdString() + " / 0x" + std::to_string(c.hotkey));
        // Both directions are checked, so every row must be a one-to-one pair.
        EXPECT_EQ(VirtualKeyCode::toKeySequence(c.hotkey), QKeySequence(c.keys));
        EXPECT_EQ(VirtualKeyCode::fromKeySequence(QKeySequence(c.keys)), c.hotkey);
    }
}

TEST(VirtualKeyCode, KeysQtReportsDifferentlyMapBackToTheirKeyCap)
{
    // Several Qt reports share one code, for example Ctrl+Plus and Ctrl+Equal both give C | 0xBB,
    // so only the direction to the code is checked.
    const KeyCase cases[] = {
        {S | 0xBA, Qt::SHIFT | Qt::Key_Colon},      {C | 0xBB, Qt::CTRL | Qt::Key_Plus},
        {S | 0x31, Qt::SHIFT | Qt::Key_Exclam},     {S | 0x09, Qt::SHIFT | Qt::Key_Backtab},
        {0x0D, Qt::KeypadModifier | Qt::Key_Enter}, {0x25, Qt::KeypadModifier | Qt::Key_Left},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(QKeySequence(c.keys).toString().toStdString());
        EXPECT_EQ(VirtualKeyCode::fromKeySequence(QKeySequence(c.keys)), c.hotkey);
    }
}

TEST(VirtualKeyCode, UnknownGivesNothing)
{
    // Zero, a negative value, codes with no key, Ctrl alone, Ctrl with an unmapped code, a bit
    // outside the flags and a high bit above them all give an empty sequence.
    for (const int hotkey : {0, -1, 0x07, 0xFF, C, C | 0x0A, 0x1041 /* stray bit */, 0x10000 | 0x41}) {
        SCOPED_TRACE(hotkey);
        EXPECT_TRUE(VirtualKeyCode::toKeySequence(hotkey).isEmpty());
    }
    EXPECT_EQ(VirtualKeyCode::fromKeySequence(QKeySequence()), 0);
    // A key with no code and a Meta modifier both give 0.
    EXPECT_EQ(VirtualKeyCode::fromKeySequence(QKeySequence(Qt::Key_VolumeUp)), 0);
    EXPECT_EQ(VirtualKeyCode::fromKeySequence(QKeySequence(Qt::META | Qt::Key_A)), 0);
    EXPECT_EQ(VirtualKeyCode::fromKeySequence(QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_C)), 0)
        << "a two-chord sequence has no single code";
}
