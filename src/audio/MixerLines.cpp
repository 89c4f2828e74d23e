// SPDX-License-Identifier: GPL-3.0-or-later
#include "MixerLines.h"

#include <array>

namespace {

// Index -> element names. The names are ALSA's simple mixer element names; a line that cards call by two
// names lists both.
struct MixerLine {
    std::string_view first;
    std::string_view otherwise;
};

constexpr std::array<MixerLine, 13> kMixerLines{{
    {"Master", {}},         // 0 "Volume Control": the master output
    {{}, {}},               // 1 "UNDEFINED": no line
    {"IEC958", {}},         // 2 "DIGITAL"
    {"Line", {}},           // 3 "LINE"
    {"Mic", {}},            // 4 "MICROPHONE"
    {"Synth", {}},          // 5 "SYNTHESIZER"
    {"CD", {}},             // 6 "COMPACTDISC"
    {"Phone", {}},          // 7 "TELEPHONE"
    {"Beep", "PC Speaker"}, // 8 "PCSPEAKER"
    {"PCM", {}},            // 9 "WAVEOUT"
    {"Aux", {}},            // 10 "AUXILIARY"
    {"Analog", {}},         // 11 "ANALOG"
    {"Analog", {}},         // 12: only from a hand-edited settings file, as 11
}};

} // namespace

std::vector<std::string_view> MixerLineElements(std::int32_t muteLineIndex) {
    if (muteLineIndex < 0 || muteLineIndex >= static_cast<std::int32_t>(kMixerLines.size()))
        return {};
    const MixerLine& line = kMixerLines[static_cast<std::size_t>(muteLineIndex)];
    std::vector<std::string_view> names;
    for (std::string_view name : {line.first, line.otherwise})
        if (!name.empty())
            names.push_back(name);
    return names;
}
