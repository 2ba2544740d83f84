/*
 * Converts between the stored shortcut integers and Qt key sequences through a single table built
 * at compile time. toKeySequence() validates the integer, looks up its low byte with
 * byVirtualKey() and rebuilds the modifiers. fromKeyCombination() works the other way: it rejects
 * Meta and group-switch modifiers, finds the entry with byQtKey() and ORs the modifier bits onto
 * the code. The lookups scan the table in order, so where entries repeat, the order of the table
 * decides which entry is found.
 */
#include "core/shell/VirtualKeyCode.h"

#include <array>

namespace tessel {

namespace {

// keypad marks entries that match only with Qt::KeypadModifier and that get it back when
// converted.
struct KeyEntry
{
    int vk;
    Qt::Key key;
    bool keypad;
};

constexpr KeyEntry entry(int vk, Qt::Key key, bool keypad = false)
{
    return {vk, key, keypad};
}

// One table for both directions: a virtual-key code maps to its first entry; a Qt key maps
// to any entry with that key. The entries after "aliases" only serve the way back: keys that
// Qt reports under their shifted glyph or under a second name.
// clang-format off
constexpr auto Keys = [] {
    // The size is the sum of the blocks below; the filled entries must add up to it exactly, since
    // any slot left over stays an all-zero entry.
    std::array<KeyEntry, 26 + 10 + 24 + 21 + 16 + 11 + 23> table{};
    std::size_t n = 0;
    for (int i = 0; i < 26; ++i)
        table[n++] = entry(0x41 + i, Qt::Key(Qt::Key_A + i));
    for (int i = 0; i < 10; ++i)
        table[n++] = entry(0x30 + i, Qt::Key(Qt::Key_0 + i));
    for (int i = 0; i < 24; ++i)
        table[n++] = entry(0x70 + i, Qt::Key(Qt::Key_F1 + i));
    for (const KeyEntry &e : {
             entry(0x08, Qt::Key_Backspace), entry(0x09, Qt::Key_Tab),     entry(0x0D, Qt::Key_Return),
             entry(0x13, Qt::Key_Pause),     entry(0x14, Qt::Key_CapsLock), entry(0x1B, Qt::Key_Escape),
             entry(0x20, Qt::Key_Space),     entry(0x21, Qt::Key_PageUp),  entry(0x22, Qt::Key_PageDown),
             entry(0x23, Qt::Key_End),       entry(0x24, Qt::Key_Home),    entry(0x25, Qt::Key_Left),
             entry(0x26, Qt::Key_Up),        entry(0x27, Qt::Key_Right),   entry(0x28, Qt::Key_Down),
             entry(0x2C, Qt::Key_Print),     entry(0x2D, Qt::Key_Insert),  entry(0x2E, Qt::Key_Delete),
             entry(0x90, Qt::Key_NumLock),   entry(0x91, Qt::Key_ScrollLock), entry(0x5D, Qt::Key_Menu),
         })
        table[n++] = e;
    for (int i = 0; i < 10; ++i)
        table[n++] = entry(0x60 + i, Qt::Key(Qt::Key_0 + i), true);
    for (const KeyEntry &e : {
             entry(0x6A, Qt::Key_Asterisk, true), entry(0x6B, Qt::Key_Plus, true),
             entry(0x6D, Qt::Key_Minus, true),    entry(0x6E, Qt::Key_Period, true),
             entry(0x6F, Qt::Key_Slash, true),    entry(0x0D, Qt::Key_Enter, true),
         })
        table[n++] = e;
    // OEM punctuation as on a US keyboard.
    for (const KeyEntry &e : {
             entry(0xBA, Qt::Key_Semicolon), entry(0xBB, Qt::Key_Equal),       entry(0xBC, Qt::Key_Comma),
             entry(0xBD, Qt::Key_Minus),     entry(0xBE, Qt::Key_Period),      entry(0xBF, Qt::Key_Slash),
             entry(0xC0, Qt::Key_QuoteLeft), entry(0xDB, Qt::Key_BracketLeft), entry(0xDC, Qt::Key_Backslash),
             entry(0xDD, Qt::Key_BracketRight), entry(0xDE, Qt::Key_Apostrophe),
         })
        table[n++] = e;
    // Aliases.
    for (const KeyEntry &e : {
             // Each alias repeats an earlier code; byVirtualKey never reaches these entries
             // because it stops at the first match.
             entry(0x0D, Qt::Key_Enter),       entry(0x09, Qt::Key_Backtab),    entry(0xBA, Qt::Key_Colon),
             entry(0xBB, Qt::Key_Plus),        entry(0xBC, Qt::Key_Less),       entry(0xBD, Qt::Key_Underscore),
             entry(0xBE, Qt::Key_Greater),     entry(0xBF, Qt::Key_Question),   entry(0xC0, Qt::Key_AsciiTilde),
             entry(0xDB, Qt::Key_BraceLeft),   entry(0xDC, Qt::Key_Bar),        entry(0xDD, Qt::Key_BraceRight),
             entry(0xDE, Qt::Key_QuoteDbl),    entry(0x31, Qt::Key_Exclam),     entry(0x32, Qt::Key_At),
             entry(0x33, Qt::Key_NumberSign),  entry(0x34, Qt::Key_Dollar),     entry(0x35, Qt::Key_Percent),
             entry(0x36, Qt::Key_AsciiCircum), entry(0x37, Qt::Key_Ampersand),  entry(0x38, Qt::Key_Asterisk),
             entry(0x39, Qt::Key_ParenLeft),   entry(0x30, Qt::Key_ParenRight),
         })
        table[n++] = e;
    return table;
}();
// clang-format on

const KeyEntry *byVirtualKey(int vk)
{
    // The first match wins, so 0x0D gives Key_Return and 0x6D gives the keypad minus.
    for (const KeyEntry &e : Keys) {
        if (e.vk == vk)
            return &e;
    }
    return nullptr;
}

const KeyEntry *byQtKey(Qt::Key key, bool keypad)
{
    for (const KeyEntry &e : Keys) {
        // The keypad flag must match too: Key_Minus gives 0xBD without it and 0x6D with it, and a
        // shifted "*" finds the alias 0x38 while the keypad "*" finds 0x6A.
        if (e.key == key && e.keypad == keypad)
            return &e;
    }
    return nullptr;
}

} // namespace

QKeySequence VirtualKeyCode::toKeySequence(int hotkey)
{
    // Anything outside the key byte and the three modifier bits is not a shortcut.
    if (hotkey <= 0 || (hotkey & ~(0xFF | Shift | Ctrl | Alt)) != 0)
        return {};
    const KeyEntry *e = byVirtualKey(hotkey & 0xFF);
    if (!e)
        return {};
    Qt::KeyboardModifiers modifiers;
    if (hotkey & Shift)
        modifiers |= Qt::ShiftModifier;
    if (hotkey & Ctrl)
        modifiers |= Qt::ControlModifier;
    if (hotkey & Alt)
        modifiers |= Qt::AltModifier;
    if (e->keypad)
        modifiers |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, e->key));
}

int VirtualKeyCode::fromKeySequence(const QKeySequence &sequence)
{
    if (sequence.count() != 1)
        return 0;
    return fromKeyCombination(sequence[0]);
}

int VirtualKeyCode::fromKeyCombination(QKeyCombination combination)
{
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    // Such modifiers have no bit in the stored integer, so the combination cannot be stored.
    if (modifiers & (Qt::MetaModifier | Qt::GroupSwitchModifier))
        return 0;
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    const KeyEntry *e = byQtKey(combination.key(), keypad);
    // Some platforms flag arrows and other keys of the number block as keypad keys.
    if (!e && keypad)
        e = byQtKey(combination.key(), false);
    if (!e)
        return 0;
    int hotkey = e->vk;
    if (modifiers & Qt::ShiftModifier)
        hotkey |= Shift;
    if (modifiers & Qt::ControlModifier)
        hotkey |= Ctrl;
    if (modifiers & Qt::AltModifier)
        hotkey |= Alt;
    return hotkey;
}

} // namespace tessel
