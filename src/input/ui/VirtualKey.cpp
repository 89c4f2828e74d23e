// SPDX-License-Identifier: GPL-3.0-or-later
#include "VirtualKey.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <array>

namespace {

// A run of Qt keys that map onto a run of codes; most runs are one key long.
struct KeyRun {
    int firstKey;
    int lastKey;
    std::uint16_t firstCode;
};

// Keys away from the keypad: the options dialog's key table, plus the keys a media remote or a full
// keyboard sends whose codes a hand-edited settings file may bind.
constexpr KeyRun kKeys[] = {
    {Qt::Key_Backspace, Qt::Key_Backspace, 8},
    {Qt::Key_Tab, Qt::Key_Tab, 9},
    {Qt::Key_Backtab, Qt::Key_Backtab, 9}, // Shift+Tab
    {Qt::Key_Clear, Qt::Key_Clear, 12},
    {Qt::Key_Return, Qt::Key_Return, 13},
    {Qt::Key_Enter, Qt::Key_Enter, 13},
    {Qt::Key_Shift, Qt::Key_Shift, 16},
    {Qt::Key_Control, Qt::Key_Control, 17},
    {Qt::Key_Alt, Qt::Key_Alt, 18},
    {Qt::Key_AltGr, Qt::Key_AltGr, 18},
    {Qt::Key_Pause, Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, Qt::Key_Escape, 27},
    {Qt::Key_Space, Qt::Key_Space, 32},
    {Qt::Key_PageUp, Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, Qt::Key_PageDown, 34},
    {Qt::Key_End, Qt::Key_End, 35},
    {Qt::Key_Home, Qt::Key_Home, 36},
    {Qt::Key_Left, Qt::Key_Left, 37},
    {Qt::Key_Up, Qt::Key_Up, 38},
    {Qt::Key_Right, Qt::Key_Right, 39},
    {Qt::Key_Down, Qt::Key_Down, 40},
    {Qt::Key_Select, Qt::Key_Select, 41},
    {Qt::Key_Execute, Qt::Key_Execute, 43},
    {Qt::Key_Print, Qt::Key_Print, 44},
    {Qt::Key_Insert, Qt::Key_Insert, 45},
    {Qt::Key_Delete, Qt::Key_Delete, 46},
    {Qt::Key_Help, Qt::Key_Help, 47},
    {Qt::Key_0, Qt::Key_9, 48},
    {Qt::Key_A, Qt::Key_Z, 65},
    {Qt::Key_Meta, Qt::Key_Meta, 91},
    {Qt::Key_Menu, Qt::Key_Menu, 93},
    {Qt::Key_F1, Qt::Key_F24, 112},
    {Qt::Key_NumLock, Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, Qt::Key_ScrollLock, 145},
    {Qt::Key_VolumeMute, Qt::Key_VolumeMute, 173},
    {Qt::Key_VolumeDown, Qt::Key_VolumeDown, 174},
    {Qt::Key_VolumeUp, Qt::Key_VolumeUp, 175},
    {Qt::Key_MediaNext, Qt::Key_MediaNext, 176},
    {Qt::Key_MediaPrevious, Qt::Key_MediaPrevious, 177},
    {Qt::Key_MediaStop, Qt::Key_MediaStop, 178},
    {Qt::Key_MediaPlay, Qt::Key_MediaPlay, 179},
    {Qt::Key_MediaTogglePlayPause, Qt::Key_MediaTogglePlayPause, 179},
    {Qt::Key_MediaPause, Qt::Key_MediaPause, 179},
    // The Japanese layout's punctuation labels.
    {Qt::Key_Colon, Qt::Key_Colon, 186},
    {Qt::Key_Semicolon, Qt::Key_Semicolon, 187},
    {Qt::Key_Comma, Qt::Key_Comma, 188},
    {Qt::Key_Minus, Qt::Key_Minus, 189},
    {Qt::Key_Period, Qt::Key_Period, 190},
    {Qt::Key_Slash, Qt::Key_Slash, 191},
    {Qt::Key_At, Qt::Key_At, 192},
    {Qt::Key_BracketLeft, Qt::Key_BracketLeft, 219},
    {Qt::Key_Backslash, Qt::Key_Backslash, 220},
    {Qt::Key_yen, Qt::Key_yen, 220}, // the same key on a Japanese keyboard
    {Qt::Key_BracketRight, Qt::Key_BracketRight, 221},
    {Qt::Key_AsciiCircum, Qt::Key_AsciiCircum, 222},
    {Qt::Key_Underscore, Qt::Key_Underscore, 223},
};

// Keys of the numeric keypad, as Qt names them with NumLock on and with it off.
constexpr KeyRun kKeypadKeys[] = {
    {Qt::Key_0, Qt::Key_9, 96},
    {Qt::Key_Insert, Qt::Key_Insert, 96},
    {Qt::Key_End, Qt::Key_End, 97},
    {Qt::Key_Down, Qt::Key_Down, 98},
    {Qt::Key_PageDown, Qt::Key_PageDown, 99},
    {Qt::Key_Left, Qt::Key_Left, 100},
    {Qt::Key_Clear, Qt::Key_Clear, 101}, // the 5, which has no cursor meaning
    {Qt::Key_Right, Qt::Key_Right, 102},
    {Qt::Key_Home, Qt::Key_Home, 103},
    {Qt::Key_Up, Qt::Key_Up, 104},
    {Qt::Key_PageUp, Qt::Key_PageUp, 105},
    {Qt::Key_Asterisk, Qt::Key_Asterisk, 106},
    {Qt::Key_Plus, Qt::Key_Plus, 107},
    {Qt::Key_Comma, Qt::Key_Comma, 108}, // the separator
    {Qt::Key_Minus, Qt::Key_Minus, 109},
    {Qt::Key_Period, Qt::Key_Period, 110},
    {Qt::Key_Delete, Qt::Key_Delete, 110},
    {Qt::Key_Slash, Qt::Key_Slash, 111},
    {Qt::Key_Equal, Qt::Key_Equal, 146},
};

// The digit row by the key's place (XKB key codes, which X11 and Wayland share): when Shift makes a digit
// key type a symbol that no label names ("!", "#", "(" ...), the key is still its digit.
constexpr int kFirstDigitRowScanCode = 10; // the key of "1"; the row runs 1..9, 0
constexpr std::array<std::uint16_t, 10> kDigitRow{49, 50, 51, 52, 53, 54, 55, 56, 57, 48};

template <std::size_t N> std::uint16_t Lookup(const KeyRun (&runs)[N], int key) {
    for (const KeyRun& run : runs)
        if (key >= run.firstKey && key <= run.lastKey)
            return static_cast<std::uint16_t>(run.firstCode + (key - run.firstKey));
    return 0;
}

std::uint16_t DigitRow(quint32 scanCode) {
    const auto place = static_cast<std::int64_t>(scanCode) - kFirstDigitRowScanCode;
    if (place < 0 || place >= static_cast<std::int64_t>(kDigitRow.size()))
        return 0;
    return kDigitRow[static_cast<std::size_t>(place)];
}

} // namespace

std::uint16_t VirtualKeyCode(const QKeyEvent& event) {
    static const bool xkb = QGuiApplication::platformName() == QLatin1String("xcb") ||
                            QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return VirtualKeyCode(event, xkb);
}

std::uint16_t VirtualKeyCode(const QKeyEvent& event, bool xkbScanCodes) {
    const int key = event.key();
    if (event.modifiers() & Qt::KeypadModifier)
        if (const std::uint16_t code = Lookup(kKeypadKeys, key))
            return code;
    if (const std::uint16_t code = Lookup(kKeys, key))
        return code;
    return xkbScanCodes ? DigitRow(event.nativeScanCode()) : 0;
}
