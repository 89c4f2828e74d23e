#include "MainSettings.h"

#include "SettingsKeys.h"

#include <cstddef>

namespace {

void Read(const IniFile& ini, SettingKey where, std::int32_t& value) {
    value = ini.ReadInteger(where.section, where.key, value);
}

void Read(const IniFile& ini, SettingKey where, bool& flag) {
    flag = ini.ReadFlag(where.section, where.key, flag);
}

void Write(IniFile& ini, SettingKey where, std::int32_t value) {
    ini.WriteInteger(where.section, where.key, value);
}

void Write(IniFile& ini, SettingKey where, bool flag) {
    ini.WriteFlag(where.section, where.key, flag);
}

template <std::size_t N>
void ReadAll(const IniFile& ini, std::string_view section, const std::array<std::string_view, N>& names,
             std::array<std::int32_t, N>& values) {
    for (std::size_t i = 0; i < N; ++i)
        values[i] = ini.ReadInteger(section, names[i], values[i]);
}

} // namespace

void LoadIni(const IniFile& ini, MainSettings& settings) {
    using namespace SettingKeys;
    Read(ini, Chombo, settings.ChomboMs);
    Read(ini, SaveLoad, settings.SaveLoadOn);
    Read(ini, ListRepeat, settings.ListRepeatOn);
    Read(ini, ListPlay, settings.ListPlayOn);
    Read(ini, Random, settings.RandomOn);
    Read(ini, PadType, settings.PadTypeOn);
    Read(ini, MuteLine, settings.MuteLineIndex);
    Read(ini, WindowTop, settings.SavedTop);
    Read(ini, WindowLeft, settings.SavedLeft);
    ReadAll(ini, KeySection, KeyNames, settings.KeyBindings);
    ReadAll(ini, PadSection, PadNames, settings.PadBindings);
}

void SaveIni(IniFile& ini, const MainSettings& settings, std::int32_t windowTop, std::int32_t windowLeft) {
    using namespace SettingKeys;
    Write(ini, Chombo, settings.ChomboMs);
    Write(ini, SaveLoad, settings.SaveLoadOn);
    Write(ini, ListRepeat, settings.ListRepeatOn);
    Write(ini, ListPlay, settings.ListPlayOn);
    Write(ini, Random, settings.RandomOn);
    Write(ini, PadType, settings.PadTypeOn);
    Write(ini, MuteLine, settings.MuteLineIndex);
    Write(ini, WindowTop, windowTop);
    Write(ini, WindowLeft, windowLeft);
}
