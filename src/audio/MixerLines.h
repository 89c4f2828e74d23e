// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The mixer device every read and write goes to: on desktops ALSA's "default" reaches PulseAudio or PipeWire.
inline constexpr std::string_view kMixerDevice = "default";

// The mixer elements that can stand for the line chosen by MuteLineIndex, in the order they are tried: the
// first one the device has with a playback switch is the line. Empty for an index that names no line.
std::vector<std::string_view> MixerLineElements(std::int32_t muteLineIndex);
