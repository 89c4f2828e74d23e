// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyTable.h"

// Scans the table by code: 13 gives "Enter", 7 gives "7".
std::string KeyBoxText(std::int32_t code) {
    if (const auto row = KeyRowOfCode(code))
        return std::string(KeyTable[*row].name);
    return std::to_string(code);
}
