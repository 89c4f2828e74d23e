// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "IniFile.h"
#include "PadInput.h"
#include "RemoteAction.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The end-of-clip margin's spin box: these bounds, stepped by this much.
inline constexpr std::int32_t ListSpinMin = 0;
inline constexpr std::int32_t ListSpinMax = 10000;
inline constexpr std::int32_t ListSpinStep = 100;

// The mixer lines the options dialog offers, by the number "Mute" ID stores.
inline constexpr std::array<std::string_view, 12> MuteLineCaptions{
    "Volume Control", "UNDEFINED", "DIGITAL",   "LINE",    "MICROPHONE", "SYNTHESIZER",
    "COMPACTDISC",    "TELEPHONE", "PCSPEAKER", "WAVEOUT", "AUXILIARY",  "ANALOG",
};

inline constexpr std::int32_t NoChoice = -1;

constexpr std::array<std::int32_t, PadInputs.size()> NoPadChoices() {
    std::array<std::int32_t, PadInputs.size()> none{};
    none.fill(NoChoice);
    return none;
}

// What the options dialog's controls hold: its working copy of the forty-one settings it edits, as the
// controls show them. The members are named after the controls.
struct OptionValues {
    std::int32_t ListSpin = 0; // the end-of-clip margin, within ListSpinMin..ListSpinMax
    bool cbSaveLoad = false;
    bool cbPadType = false;
    std::int32_t rbMute = NoChoice; // a MuteLineCaptions number, or none
    // The key code each key box shows, for actions 1 to 21; nothing while the box is empty.
    std::array<std::optional<std::int32_t>, KeyBindingCount> cbKey{};
    // The action number chosen in each pad box, in PadInputs order, or none.
    std::array<std::int32_t, PadInputs.size()> cbPad = NoPadChoices();

    bool operator==(const OptionValues&) const = default;
};

// What "Default" puts into the controls.
OptionValues DefaultOptionValues();

// Reads the forty-one settings into the controls' values. What the file lacks (or holds as no integer)
// leaves its control as it was. A margin outside the spin box's range shows its nearest bound; a mixer
// line below -1 shows none and one above 11 the last; a pad binding outside 0..21 shows no choice; a key
// code is shown as stored, whether the key table has it or not.
void LoadIni(const IniFile& ini, OptionValues& values);

// Writes the forty-one settings in one replacement of the file: "List" CHOMBO, SAVELOAD; "Pad" TYPE;
// "Mute" ID; the 21 keys of "Key"; the 16 pad bindings. An empty key box binds no key (0); an empty pad
// box or no mixer line is -1. Throws SettingsWriteError when the write is refused and FileKeptError when
// the file is there but could not be read; the file then stays as it was.
void SaveIni(IniFile& ini, const OptionValues& values);

// The action whose pad-list text a typed text is, ASCII case ignored; NoChoice when none is.
std::int32_t ActionNumberNamed(std::string_view text);
