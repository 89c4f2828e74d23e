// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The decoder's own volume and mute, which it keeps from one run to the next in "decoder.state" beside
// decoder.conf, as a decoder board keeps them in itself. Never in the panel's settings.
struct DecoderSound {
    std::int32_t volume = 100; // 0..100
    bool mute = false;

    bool operator==(const DecoderSound&) const = default;
};

inline constexpr std::string_view kDecoderStateFile = "decoder.state";

// "volume=<0..100>" and "mute=yes|no", a line each. A value that is missing or damaged keeps its default
// (volume 100, sound on); other lines are ignored.
DecoderSound ParseDecoderSound(std::string_view text);
std::string FormatDecoderSound(const DecoderSound& sound);

// The state file as this run found it, and whether this run may replace it: a file that is there but could
// not be read (not a regular file, unreadable) is never replaced.
struct DecoderSoundFile {
    std::string path;
    bool mayWrite = false;
    std::string problem;              // when it may not be written: why it could not be read
    std::optional<std::string> bytes; // as found; empty when there was no file
    DecoderSound sound;               // what the file says, or the defaults
};

DecoderSoundFile ReadDecoderSoundFile(const std::string& path);
// Writes sound atomically when it differs from what the file holds (or, with no file, from the defaults).
// Throws std::system_error when the write fails.
void SaveDecoderSound(const DecoderSoundFile& file, const DecoderSound& sound);
