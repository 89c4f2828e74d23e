// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A hand-edited file with every kind of value the integer rule has to accept or refuse.
const std::string HandEdited = "Orphan=1\n"
                               "; edited by hand\n"
                               "[List]\n"
                               "  chombo =  3000 \n"
                               "Hex=0x20\n"
                               "HexUpper=0X1f\n"
                               "Negative=-42\n"
                               "Max=2147483647\n"
                               "Min=-2147483648\n"
                               "Overflow=2147483648\n"
                               "Underflow=-2147483649\n"
                               "HexMax=0x7FFFFFFF\n"
                               "HexAboveMax=0x80000000\n"
                               "HexWide=0x100000000\n"
                               "HexBare=0x\n"
                               "HexNegative=-0x10\n"
                               "Word=abc\n"
                               "Empty=\n"
                               "Blanks= \t \n"
                               "Trailing=12abc\n"
                               "Inner=1 2\n"
                               "\tTabbed\t=\t7\t\n"
                               "Dup=1\n"
                               "DUP=2\n"
                               ";Commented=5\n"
                               "[ Window ]\n"
                               "Top=9\n"
                               "[LIST]\n"
                               "Later=4\n"
                               "Dup=3\n";

// One lookup in HandEdited. An absent key and a value the integer rule refuses both give nullopt,
// so expected cannot tell them apart.
struct ReadCase {
    const char* section;
    const char* key;
    std::optional<std::int32_t> expected;
};

// Names match in any letter case, and blanks around section names, keys and values do not count.
// The whole value has to be a number: "12abc" is refused, not cut to 12. Decimal values must fit a
// signed 32-bit integer. Hexadecimal ones take no sign and stop at 0x7FFFFFFF, so 0x80000000 does
// not wrap to a negative number. Of equal keys the first wins, so dup gives 1 and not 2 or 3.
TEST(IniFileRead, IntegerRuleOnHandEditedFile) {
    const TempDir dir;
    const IniFile ini(dir.write("Quorvel.ini", HandEdited));
    const ReadCase cases[] = {
        {"List", "CHOMBO", 3000},
        {"list", "Chombo", 3000},
        {"LIST", "chombo", 3000},
        {"List", "Hex", 32},
        {"List", "HexUpper", 31},
        {"List", "Negative", -42},
        {"List", "Max", 2147483647},
        {"List", "Min", -2147483647 - 1},
        {"List", "Overflow", std::nullopt},
        {"List", "Underflow", std::nullopt},
        {"List", "HexMax", 2147483647},
        {"List", "HexAboveMax", std::nullopt},
        {"List", "HexWide", std::nullopt},
        {"List", "HexBare", std::nullopt},
        {"List", "HexNegative", std::nullopt},
        {"List", "Word", std::nullopt},
        {"List", "Empty", std::nullopt},
        {"List", "Blanks", std::nullopt},
        {"List", "Trailing", std::nullopt},
        {"List", "Inner", std::nullopt},
        {"List", "Tabbed", 7},
        {"List", "dup", 1},
        {"List", "Commented", std::nullopt},
        {"List", ";Commented", std::nullopt},
        {"WINDOW", "TOP", 9},
        {"List", "Later", std::nullopt}, // only the first [List] counts
        {"List", "Orphan", std::nullopt},
        {"", "Orphan", std::nullopt},
        {"Pad", "TYPE", std::nullopt},
        {"List", "Missing", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.storedInteger(c.section, c.key), c.expected);
    }
}

// A whole file in bytes, in which the test always looks up key A of section List.
struct LayoutCase {
    const char* name;
    std::string bytes;
    std::optional<std::int32_t> expected;
};

// A header is known by its closing bracket. "[Pad" lacks one and so does not end [List], which
// leaves A=5 inside it, while text behind the bracket is ignored. A byte order mark must not hide
// the header that follows it.
TEST(IniFileRead, LineEndsAndFileShapes) {
    const LayoutCase cases[] = {
        {"CR LF is not part of the value", "[List]\r\nA=5\r\n", 5},
        {"last line without line end", "[List]\nA=5", 5},
        {"byte order mark before the first section", "\xEF\xBB\xBF[List]\nA=5\n", 5},
        {"text after the closing bracket", "[List] ; main list\nA=5\n", 5},
        {"header without closing bracket is no section", "[List]\n[Pad\nA=5\n", 5},
        {"empty file", "", std::nullopt},
    };
    const TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes over the file of the one before and reads it through a new object.
        const IniFile ini(dir.write("Quorvel.ini", c.bytes));
        EXPECT_EQ(ini.storedInteger("List", "A"), c.expected);
    }
}

// Neither a missing file nor a folder in its place makes the constructor throw. The object then
// answers as if the file held nothing, and each read falls back to the default of its caller.
TEST(IniFileRead, MissingOrUnreadableFileReadsAsEmpty) {
    const TempDir dir;
    for (const std::string& path : {dir.file("absent.ini"), dir.mkdir("folder.ini")}) {
        SCOPED_TRACE(path);
        const IniFile ini(path);
        EXPECT_EQ(ini.storedInteger("List", "CHOMBO"), std::nullopt);
        EXPECT_EQ(ini.ReadInteger("List", "CHOMBO", -7), -7);
        EXPECT_TRUE(ini.ReadFlag("List", "RANDOM", true));
    }
}

// One key read three ways: as an integer with def, then as a flag with the default on and off. Two
// flag columns that differ mean that the default was used.
struct DefaultCase {
    const char* key;
    std::int32_t def;
    std::int32_t integer;
    bool flagWithDefaultOn;
    bool flagWithDefaultOff;
};

// Any stored number but zero turns a flag on, so 2, -1 and 0x10 all do. A stored zero beats a
// default of on. "abc" is treated like a missing key: the integer read gives 77, and the flag
// follows its default.
TEST(IniFileRead, DefaultsAndFlags) {
    const TempDir dir;
    const IniFile ini(dir.write("Quorvel.ini", "[List]\nTwo=2\nZero=0\nMinus=-1\nHex=0x10\nWord=abc\n"));
    const DefaultCase cases[] = {
        {"Two", 77, 2, true, true},  {"Zero", 77, 0, false, false}, {"Minus", 77, -1, true, true},
        {"Hex", 77, 16, true, true}, {"Word", 77, 77, true, false}, {"Missing", -3, -3, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadInteger("List", c.key, c.def), c.integer);
        EXPECT_EQ(ini.ReadFlag("List", c.key, true), c.flagWithDefaultOn);
        EXPECT_EQ(ini.ReadFlag("List", c.key, false), c.flagWithDefaultOff);
    }
}

} // namespace
