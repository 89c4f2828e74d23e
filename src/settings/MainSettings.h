// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "IniFile.h"

#include <array>
#include <cstdint>

// The settings the main window keeps for the whole run. Before the first read everything is zero or off,
// except random order, which is on until the file says otherwise.
struct MainSettings {
    std::int32_t ChomboMs = 0;
    bool SaveLoadOn = false;
    bool ListRepeatOn = false;
    bool ListPlayOn = false;
    bool RandomOn = true;
    bool PadTypeOn = false;
    std::int32_t MuteLineIndex = 0;
    std::int32_t SavedTop = 0;
    std::int32_t SavedLeft = 0;
    // Virtual-key codes; entry k - 1 binds RemoteAction k.
    std::array<std::int32_t, 21> KeyBindings{};
    // RemoteAction numbers for Up, Down, Left, Right, then buttons 1 to 12.
    std::array<std::int32_t, 16> PadBindings{};

    bool operator==(const MainSettings&) const = default;
};

// Reads all forty-six keys, each with its current value as the default, so what the file lacks stays as
// it was. Values are taken as stored: nothing derived from them is worked out here.
void LoadIni(const IniFile& ini, MainSettings& settings);

// Writes the nine keys the main window owns, the window's place from where it stands now, in one replacement
// of the file: a kill leaves either all nine or none. Throws SettingsWriteError when the write is refused and
// FileKeptError when the file is there but could not be read; the file then stays as it was.
void SaveIni(IniFile& ini, const MainSettings& settings, std::int32_t windowTop, std::int32_t windowLeft);
