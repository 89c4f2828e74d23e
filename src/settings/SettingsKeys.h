// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PadInput.h"
#include "RemoteAction.h"

#include <array>
#include <string_view>

// Where each setting lives in the settings file. Saved files depend on these names, so they are written here
// once and every reader and writer takes them from here.

struct SettingKey {
    std::string_view section;
    std::string_view key;
};

namespace SettingKeys {

inline constexpr std::string_view ListSection = "List";
inline constexpr std::string_view PadSection = "Pad";
inline constexpr std::string_view MuteSection = "Mute";
inline constexpr std::string_view WindowSection = "Window";
inline constexpr std::string_view KeySection = "Key";

inline constexpr SettingKey Chombo{ListSection, "CHOMBO"};
inline constexpr SettingKey SaveLoad{ListSection, "SAVELOAD"};
inline constexpr SettingKey ListRepeat{ListSection, "REPEAT"};
inline constexpr SettingKey ListPlay{ListSection, "LISTPLAY"};
inline constexpr SettingKey Random{ListSection, "RANDOM"};
inline constexpr SettingKey PadType{PadSection, "TYPE"};
inline constexpr SettingKey MuteLine{MuteSection, "ID"};
inline constexpr SettingKey WindowTop{WindowSection, "TOP"};
inline constexpr SettingKey WindowLeft{WindowSection, "LEFT"};

// Keys of the "Key" section, as the action table names them; entry k - 1 binds RemoteAction k.
inline constexpr std::array<std::string_view, 21> KeyNames = RemoteActionKeySettings();

// Game-pad bindings in the "Pad" section, as the pad's input table names them: the four directions, then
// buttons 1 to 12.
inline constexpr std::array<std::string_view, 16> PadNames = PadInputSettings();

} // namespace SettingKeys
