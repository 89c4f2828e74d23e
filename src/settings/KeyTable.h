// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AsciiCase.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The keys the options dialog offers for a binding: the name each key box lists and the virtual-key code
// the settings file stores for it. Row i of every key box is row i here. "[10]" marks the numeric keypad;
// the punctuation names are the labels of the Japanese layout. Saved files and users' habits depend on the
// names and codes, spelling included ("[10] Saparrotor"), so they are written here once.
struct KeyRow {
    std::string_view name;
    std::int32_t code;
};

inline constexpr std::array<KeyRow, 117> KeyTable{{
    {"None", 0},     {"BackSpace", 8}, {"Tab", 9},          {"Clear", 12},       {"Enter", 13},
    {"Shift", 16},   {"Ctrl", 17},     {"Alt", 18},         {"Pause", 19},       {"CapsLock", 20},
    {"Esc", 27},     {"Space", 32},    {"PageUp", 33},      {"PageDown", 34},    {"End", 35},
    {"Home", 36},    {"Left", 37},     {"Up", 38},          {"Right", 39},       {"Down", 40},
    {"Select", 41},  {"Execute", 43},  {"PrintScreen", 44}, {"Ins", 45},         {"Del", 46},
    {"Help", 47},    {"0", 48},        {"1", 49},           {"2", 50},           {"3", 51},
    {"4", 52},       {"5", 53},        {"6", 54},           {"7", 55},           {"8", 56},
    {"9", 57},       {"A", 65},        {"B", 66},           {"C", 67},           {"D", 68},
    {"E", 69},       {"F", 70},        {"G", 71},           {"H", 72},           {"I", 73},
    {"J", 74},       {"K", 75},        {"L", 76},           {"M", 77},           {"N", 78},
    {"O", 79},       {"P", 80},        {"Q", 81},           {"R", 82},           {"S", 83},
    {"T", 84},       {"U", 85},        {"V", 86},           {"W", 87},           {"X", 88},
    {"Y", 89},       {"Z", 90},        {"[10] 0", 96},      {"[10] 1", 97},      {"[10] 2", 98},
    {"[10] 3", 99},  {"[10] 4", 100},  {"[10] 5", 101},     {"[10] 6", 102},     {"[10] 7", 103},
    {"[10] 8", 104}, {"[10] 9", 105},  {"[10] *", 106},     {"[10] +", 107},     {"[10] Saparrotor", 108},
    {"[10] -", 109}, {"[10] .", 110},  {"[10] /", 111},     {"F1", 112},         {"F2", 113},
    {"F3", 114},     {"F4", 115},      {"F5", 116},         {"F6", 117},         {"F7", 118},
    {"F8", 119},     {"F9", 120},      {"F10", 121},        {"F11", 122},        {"F12", 123},
    {"F13", 124},    {"F14", 125},     {"F15", 126},        {"F16", 127},        {"F17", 128},
    {"F18", 129},    {"F19", 130},     {"F20", 131},        {"F21", 132},        {"F22", 133},
    {"F23", 134},    {"F24", 135},     {"NumLock", 144},    {"ScrollLock", 145}, {"[10] =", 146},
    {":", 186},      {";", 187},       {",", 188},          {"-", 189},          {".", 190},
    {"/", 191},      {"@", 192},       {"[", 219},          {"\\", 220},         {"]", 221},
    {"^", 222},      {"_", 223},
}};

// The row of a stored code; nothing for a code the table lacks (a hand-edited file may hold any).
constexpr std::optional<std::size_t> KeyRowOfCode(std::int32_t code) {
    for (std::size_t i = 0; i < KeyTable.size(); ++i)
        if (KeyTable[i].code == code)
            return i;
    return std::nullopt;
}

// The code of the row a typed text names, ASCII case ignored; nothing when no row is so named.
constexpr std::optional<std::int32_t> KeyCodeNamed(std::string_view text) {
    for (const KeyRow& row : KeyTable)
        if (EqualNoCase(row.name, text))
            return row.code;
    return std::nullopt;
}

// What a key box shows for a code: its row's name, or the code itself for one the table lacks, so a
// binding made by hand stays visible.
std::string KeyBoxText(std::int32_t code);

namespace key_table_checks {
// A code selects at most one row, and a typed name at most one.
constexpr bool Unique() {
    for (std::size_t i = 0; i < KeyTable.size(); ++i)
        for (std::size_t j = i + 1; j < KeyTable.size(); ++j)
            if (KeyTable[i].code == KeyTable[j].code || EqualNoCase(KeyTable[i].name, KeyTable[j].name))
                return false;
    return true;
}
static_assert(Unique());
static_assert(KeyTable[0].code == 0, "row 0 binds no key");
} // namespace key_table_checks
