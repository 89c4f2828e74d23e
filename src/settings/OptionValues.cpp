// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionValues.h"

#include "AsciiCase.h"
#include "SettingsKeys.h"

#include <algorithm>

namespace {

constexpr std::int32_t LastMuteLine = static_cast<std::int32_t>(MuteLineCaptions.size()) - 1;

std::int32_t MuteLineShown(std::int32_t stored) {
    if (stored < NoChoice)
        return NoChoice;
    return std::min(stored, LastMuteLine);
}

std::int32_t PadChoiceShown(std::int32_t stored) {
    return FindRemoteAction(stored) ? stored : NoChoice;
}

} // namespace

OptionValues DefaultOptionValues() {
    OptionValues v;
    v.ListSpin = 3000;
    v.cbSaveLoad = true;
    v.cbPadType = false;
    v.rbMute = 6; // "COMPACTDISC"
    // Stop to Mute on "1" to "7", the ten seeks on "F1" to "F12", list play on "8", random on "9".
    v.cbKey = {49,  50,  51,  52,  53,  54,  55,  112, 113, 114, 115,
               116, 117, 118, 119, 120, 121, 122, 123, 56,  57};
    // Up Rw, Down Ff, Left Rw 10s, Right Ff 10s; buttons: Play, Stop, None, Pause, Rw 10m, Ff 10m, Rw 1m,
    // Ff 1m, Repeat, None, None, Mute.
    v.cbPad = {4, 5, 11, 16, 3, 1, 0, 2, 8, 19, 10, 17, 6, 0, 0, 7};
    return v;
}

void LoadIni(const IniFile& ini, OptionValues& v) {
    using namespace SettingKeys;
    v.ListSpin =
        std::clamp(ini.ReadInteger(Chombo.section, Chombo.key, v.ListSpin), ListSpinMin, ListSpinMax);
    v.cbSaveLoad = ini.ReadFlag(SaveLoad.section, SaveLoad.key, v.cbSaveLoad);
    v.cbPadType = ini.ReadFlag(PadType.section, PadType.key, v.cbPadType);
    v.rbMute = MuteLineShown(ini.ReadInteger(MuteLine.section, MuteLine.key, v.rbMute));
    for (std::size_t k = 0; k < KeyNames.size(); ++k)
        if (const auto code = ini.storedInteger(KeySection, KeyNames[k]))
            v.cbKey[k] = *code;
    for (std::size_t i = 0; i < PadNames.size(); ++i)
        v.cbPad[i] = PadChoiceShown(ini.ReadInteger(PadSection, PadNames[i], v.cbPad[i]));
}

void SaveIni(IniFile& ini, const OptionValues& v) {
    using namespace SettingKeys;
    ini.setInteger(Chombo.section, Chombo.key, v.ListSpin);
    ini.setFlag(SaveLoad.section, SaveLoad.key, v.cbSaveLoad);
    ini.setFlag(PadType.section, PadType.key, v.cbPadType);
    ini.setInteger(MuteLine.section, MuteLine.key, v.rbMute);
    for (std::size_t k = 0; k < KeyNames.size(); ++k)
        ini.setInteger(KeySection, KeyNames[k], v.cbKey[k].value_or(0));
    for (std::size_t i = 0; i < PadNames.size(); ++i)
        ini.setInteger(PadSection, PadNames[i], v.cbPad[i]);
    ini.save();
}

std::int32_t ActionNumberNamed(std::string_view text) {
    for (const RemoteAction& action : RemoteActions)
        if (EqualNoCase(action.text, text))
            return action.number;
    return NoChoice;
}
