// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class QKeyEvent;

// The Windows virtual-key code that the settings file binds, for a key event from Qt; 0 for a key that has
// none. Modifiers play no part, except that a key of the numeric keypad is a keypad key: "[10] 1" is the
// keypad's 1 whether NumLock makes it type "1" or move the cursor. Letters and digits are themselves,
// whatever Shift or CapsLock do; a digit-row key typed with Shift still is its digit when the symbol it
// types is none of the punctuation labels. Punctuation goes by the label of the Japanese layout that the
// options dialog names: the key that types ":" is 186, "@" is 192 and so on.
std::uint16_t VirtualKeyCode(const QKeyEvent& event);

// The same, saying whether the event's native scan codes are XKB key codes (X11 and Wayland), which place
// the digit row; the one above asks the running platform.
std::uint16_t VirtualKeyCode(const QKeyEvent& event, bool xkbScanCodes);
