// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderLoudness.h"

#include "DecoderConf.h"

#include <charconv>

namespace {

std::optional<double> NumberWithin(std::string_view text, double lowest, double highest) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "-23 LUFS" fails because end stops at the blank. The
    // range test is negated as a whole so that "nan", which from_chars parses, fails too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !(value >= lowest && value <= highest))
        return std::nullopt;
    return value;
}

} // namespace

bool IsLoudnessKey(std::string_view name) {
    return name == kLoudnessKey || name == kLoudnessPeakKey;
}

LoudnessSetting ParseLoudnessSetting(const std::vector<DecoderOption>& options,
                                     std::vector<std::string>& problems) {
    const DecoderOption* target = nullptr;
    const DecoderOption* peak = nullptr;
    for (const DecoderOption& option : options) {
        if (option.name == kLoudnessKey)
            target = &option;
        else if (option.name == kLoudnessPeakKey)
            peak = &option;
    }
    LoudnessSetting setting;
    // Stays true when there is no peak line; the default ceiling then applies.
    bool taken = true;
    if (peak) {
        if (const auto ceiling = NumberWithin(peak->value, kLoudnessPeakLowest, kLoudnessPeakHighest))
            setting.peakCeilingDbtp = *ceiling;
        else {
            problems.push_back("loudness-peak=" + peak->value +
                               " not taken (a true peak from -20 to 0 dBTP): clips play as they are");
            taken = false;
        }
    }
    // With "off" the target stays empty and no problem is logged.
    if (target && target->value != "off") {
        setting.targetLufs = NumberWithin(target->value, kLoudnessTargetLowest, kLoudnessTargetHighest);
        if (!setting.targetLufs)
            problems.push_back("loudness=" + target->value +
                               " not taken (off, or a target from -70 to 0 LUFS): clips play as they are");
    }
    // Done last, so that a bad target is still reported beside a bad peak. Without it,
    // loudness=-23 with loudness-peak=3 would level clips to -23 under the default ceiling of -1,
    // which the user did not ask for.
    if (!taken)
        setting.targetLufs.reset();
    return setting;
}
