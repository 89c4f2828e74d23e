// SPDX-License-Identifier: GPL-3.0-or-later
#include "VirtualKey.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

struct KeyEventCase {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::uint16_t code;
    quint32 scanCode = 0; // XKB key code, as X11 and Wayland report it
};

constexpr auto None = Qt::NoModifier;
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Keypad = Qt::KeypadModifier;

const KeyEventCase kCases[] = {
    // Letters are themselves with or without Shift, CapsLock or Ctrl.
    {"a", Qt::Key_A, None, 65},
    {"Shift+Z", Qt::Key_Z, Shift, 90},
    {"Ctrl+Alt+M", Qt::Key_M, Qt::ControlModifier | Qt::AltModifier, 77},
    // Digits of the main block.
    {"0", Qt::Key_0, None, 48},
    {"9", Qt::Key_9, None, 57},
    {"Ctrl+1", Qt::Key_1, Qt::ControlModifier, 49},
    // Shift+1 types "!", which no label names: the key is still its digit, by its place in the row.
    {"Shift+1 on the digit row", Qt::Key_Exclam, Shift, 49, 10},
    {"Shift+0 on the digit row", Qt::Key_ParenRight, Shift, 48, 19},
    {"a digit-row symbol with no place known", Qt::Key_Exclam, Shift, 0, 0},
    // Function keys all the way up.
    {"F1", Qt::Key_F1, None, 112},
    {"F12", Qt::Key_F12, None, 123},
    {"Shift+F13", Qt::Key_F13, Shift, 124},
    {"F24", Qt::Key_F24, None, 135},
    // The keypad, NumLock on (digits) and off (cursor keys): the same codes either way.
    {"keypad 0", Qt::Key_0, Keypad, 96},
    {"keypad Insert (0, NumLock off)", Qt::Key_Insert, Keypad, 96},
    {"keypad 1", Qt::Key_1, Keypad, 97},
    {"keypad End (1)", Qt::Key_End, Keypad, 97},
    {"keypad Down (2)", Qt::Key_Down, Keypad, 98},
    {"keypad PageDown (3)", Qt::Key_PageDown, Keypad, 99},
    {"keypad Left (4)", Qt::Key_Left, Keypad, 100},
    {"keypad 5, NumLock off", Qt::Key_Clear, Keypad, 101},
    {"keypad Right (6)", Qt::Key_Right, Keypad, 102},
    {"keypad Home (7)", Qt::Key_Home, Keypad, 103},
    {"keypad Up (8)", Qt::Key_Up, Keypad, 104},
    {"keypad PageUp (9)", Qt::Key_PageUp, Keypad, 105},
    {"keypad 9", Qt::Key_9, Keypad, 105},
    {"keypad *", Qt::Key_Asterisk, Keypad, 106},
    {"keypad +", Qt::Key_Plus, Keypad, 107},
    {"keypad separator", Qt::Key_Comma, Keypad, 108},
    {"keypad -", Qt::Key_Minus, Keypad, 109},
    {"keypad .", Qt::Key_Period, Keypad, 110},
    {"keypad Delete (., NumLock off)", Qt::Key_Delete, Keypad, 110},
    {"keypad /", Qt::Key_Slash, Keypad, 111},
    {"keypad =", Qt::Key_Equal, Keypad, 146},
    {"keypad Enter is Enter", Qt::Key_Enter, Keypad, 13},
    // The same cursor keys away from the keypad are cursor keys.
    {"End", Qt::Key_End, None, 35},
    {"Down", Qt::Key_Down, None, 40},
    {"Insert", Qt::Key_Insert, None, 45},
    {"Delete", Qt::Key_Delete, None, 46},
    // The rest of the dialog's named keys.
    {"BackSpace", Qt::Key_Backspace, None, 8},
    {"Tab", Qt::Key_Tab, None, 9},
    {"Shift+Tab", Qt::Key_Backtab, Shift, 9},
    {"Clear", Qt::Key_Clear, None, 12},
    {"Enter", Qt::Key_Return, None, 13},
    {"Shift", Qt::Key_Shift, Shift, 16},
    {"Ctrl", Qt::Key_Control, Qt::ControlModifier, 17},
    {"Alt", Qt::Key_Alt, Qt::AltModifier, 18},
    {"Pause", Qt::Key_Pause, None, 19},
    {"CapsLock", Qt::Key_CapsLock, None, 20},
    {"Esc", Qt::Key_Escape, None, 27},
    {"Space", Qt::Key_Space, None, 32},
    {"PageUp", Qt::Key_PageUp, None, 33},
    {"Select", Qt::Key_Select, None, 41},
    {"Execute", Qt::Key_Execute, None, 43},
    {"PrintScreen", Qt::Key_Print, None, 44},
    {"Help", Qt::Key_Help, None, 47},
    {"NumLock", Qt::Key_NumLock, None, 144},
    {"ScrollLock", Qt::Key_ScrollLock, None, 145},
    // Punctuation by the Japanese layout's labels, however the layout in use types them.
    {":", Qt::Key_Colon, Shift, 186},
    {";", Qt::Key_Semicolon, None, 187},
    {",", Qt::Key_Comma, None, 188},
    {"-", Qt::Key_Minus, None, 189},
    {".", Qt::Key_Period, None, 190},
    {"/", Qt::Key_Slash, None, 191},
    {"@, even on the digit row", Qt::Key_At, Shift, 192, 11},
    {"[", Qt::Key_BracketLeft, None, 219},
    {"backslash", Qt::Key_Backslash, None, 220},
    {"yen, the same key", Qt::Key_yen, None, 220},
    {"]", Qt::Key_BracketRight, None, 221},
    {"^", Qt::Key_AsciiCircum, None, 222},
    {"_", Qt::Key_Underscore, Shift, 223},
    // Keys of a media remote, which a hand-edited settings file can bind.
    {"media play/pause", Qt::Key_MediaTogglePlayPause, None, 179},
    {"media next", Qt::Key_MediaNext, None, 176},
    // Keys with no code.
    {"a key the table lacks", Qt::Key_Eacute, None, 0},
    {"an unknown key", Qt::Key_unknown, None, 0},
};

void PrintTo(const KeyEventCase& c, std::ostream* os) {
    *os << c.what;
}

class VirtualKeyTest : public testing::TestWithParam<KeyEventCase> {};

TEST_P(VirtualKeyTest, CodeOfAKeyEvent) {
    const KeyEventCase& c = GetParam();
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        const QKeyEvent event(type, c.key, c.modifiers, c.scanCode, 0, 0);
        EXPECT_EQ(VirtualKeyCode(event, true), c.code);
    }
    const QKeyEvent repeat(QEvent::KeyPress, c.key, c.modifiers, c.scanCode, 0, 0, QString(), true);
    EXPECT_EQ(VirtualKeyCode(repeat, true), c.code) << "auto-repeat";
}

INSTANTIATE_TEST_SUITE_P(Table, VirtualKeyTest, testing::ValuesIn(kCases), [](const auto& param) {
    std::string name = param.param.what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name + "_" + std::to_string(param.index);
});

// Scan codes place the digit row only where they are XKB key codes; elsewhere a symbol is only a symbol.
TEST(VirtualKey, DigitRowOnlyWithXkbScanCodes) {
    const QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, 10, 0, 0);
    EXPECT_EQ(VirtualKeyCode(shifted, true), 49);
    EXPECT_EQ(VirtualKeyCode(shifted, false), 0);
    const QKeyEvent equals(QEvent::KeyPress, Qt::Key_Equal, Qt::NoModifier, 21, 0, 0);
    EXPECT_EQ(VirtualKeyCode(equals, true), 0) << "the key right of the digit row is no digit";
}

} // namespace
