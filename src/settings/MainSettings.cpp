// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainSettings.h"

#include "SettingsKeys.h"

#include <cstddef>
#include <variant>

namespace {

// The main window's nine keys, each with the member that holds it, in the order they are read and written.
using SettingMember = std::variant<std::int32_t MainSettings::*, bool MainSettings::*>;
struct MainSetting {
    SettingKey where;
    SettingMember member;
};

// Loading and saving both walk this table, so a row added here takes part in both.
constexpr std::array<MainSetting, 9> kMainSettings{{
    {SettingKeys::Chombo, &MainSettings::ChomboMs},
    {SettingKeys::SaveLoad, &MainSettings::SaveLoadOn},
    {SettingKeys::ListRepeat, &MainSettings::ListRepeatOn},
    {SettingKeys::ListPlay, &MainSettings::ListPlayOn},
    {SettingKeys::Random, &MainSettings::RandomOn},
    {SettingKeys::PadType, &MainSettings::PadTypeOn},
    {SettingKeys::MuteLine, &MainSettings::MuteLineIndex},
    {SettingKeys::WindowTop, &MainSettings::SavedTop},
    {SettingKeys::WindowLeft, &MainSettings::SavedLeft},
}};

// The current value goes in as the default, so an absent or malformed number leaves it unchanged.
void Read(const IniFile& ini, SettingKey where, std::int32_t& value) {
    value = ini.ReadInteger(where.section, where.key, value);
}

// Any non-zero number turns the flag on: a stored 2 reads as true and is set back as "1".
void Read(const IniFile& ini, SettingKey where, bool& flag) {
    flag = ini.ReadFlag(where.section, where.key, flag);
}

void Set(IniFile& ini, SettingKey where, std::int32_t value) {
    ini.setInteger(where.section, where.key, value);
}

void Set(IniFile& ini, SettingKey where, bool flag) {
    ini.setFlag(where.section, where.key, flag);
}

// Names and values pair by index; sharing N makes arrays of different lengths fail to compile.
template <std::size_t N>
void ReadAll(const IniFile& ini, std::string_view section, const std::array<std::string_view, N>& names,
             std::array<std::int32_t, N>& values) {
    for (std::size_t i = 0; i < N; ++i)
        values[i] = ini.ReadInteger(section, names[i], values[i]);
}

} // namespace

void LoadIni(const IniFile& ini, MainSettings& settings) {
    // The member pointer's type, integer or bool, picks the Read overload.
    for (const MainSetting& s : kMainSettings)
        std::visit([&](auto member) { Read(ini, s.where, settings.*member); }, s.member);
    // The bindings are only read here; SaveIni below leaves their keys in the file alone.
    ReadAll(ini, SettingKeys::KeySection, SettingKeys::KeyNames, settings.KeyBindings);
    ReadAll(ini, SettingKeys::PadSection, SettingKeys::PadNames, settings.PadBindings);
}

void SaveIni(IniFile& ini, const MainSettings& settings, std::int32_t windowTop, std::int32_t windowLeft) {
    // Works on a copy, so the caller's SavedTop and SavedLeft keep their values while the table
    // loop picks up the new place.
    MainSettings saved = settings;
    // The place the window stands at now, not the one it was given at start.
    saved.SavedTop = windowTop;
    saved.SavedLeft = windowLeft;
    for (const MainSetting& s : kMainSettings)
        std::visit([&](auto member) { Set(ini, s.where, saved.*member); }, s.member);
    // The loop changed memory only; this single call writes the file, along with any changes
    // already pending in ini.
    ini.save();
}
