// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderSound.h"

#include "AtomicWrite.h"
#include "RegularFile.h"
#include "TrimBlanks.h"

#include <charconv>

namespace {

std::optional<std::int32_t> ParseVolume(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits must fill the whole text: "50%" leaves end short of the end, and a number too large
    // for 32 bits comes back as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 || value > 100)
        return std::nullopt;
    return value;
}

std::optional<bool> ParseFlag(std::string_view text) {
    if (text == "yes")
        return true;
    if (text == "no")
        return false;
    return std::nullopt;
}

} // namespace

DecoderSound ParseDecoderSound(std::string_view text) {
    DecoderSound sound;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = TrimBlanks(text.substr(0, end));
        // A last line without a newline gives npos; emptying text then ends the loop after that
        // line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = TrimBlanks(line.substr(0, equals));
        const std::string_view value = TrimBlanks(line.substr(equals + 1));
        // The last line of a key counts even when it is damaged: volume=40 followed by volume=abc
        // gives 100, not 40.
        if (name == "volume")
            sound.volume = ParseVolume(value).value_or(DecoderSound{}.volume);
        else if (name == "mute")
            sound.mute = ParseFlag(value).value_or(DecoderSound{}.mute);
    }
    return sound;
}

std::string FormatDecoderSound(const DecoderSound& sound) {
    return "volume=" + std::to_string(sound.volume) + "\nmute=" + (sound.mute ? "yes" : "no") + "\n";
}

DecoderSoundFile ReadDecoderSoundFile(const std::string& path) {
    DecoderSoundFile file{path, false, {}, std::nullopt, {}};
    FileContents read = ReadRegularFile(path, filebound::kSettings);
    // A file that does not exist leaves this true, so a first save can create it.
    file.mayWrite = !read.existsUnread();
    if (!file.mayWrite)
        file.problem = FileProblem(read);
    if (read.read()) {
        // Parsed before the move below, which takes the bytes out of read.
        file.sound = ParseDecoderSound(read.bytes);
        file.bytes = std::move(read.bytes);
    }
    return file;
}

void SaveDecoderSound(const DecoderSoundFile& file, const DecoderSound& sound) {
    if (!file.mayWrite)
        return;
    const std::string bytes = FormatDecoderSound(sound);
    // Compares text, not values: a file holding just "volume=40" is rewritten with its mute line
    // even when the sound is unchanged. With no file, default sound creates none.
    if (file.bytes ? *file.bytes == bytes : sound == DecoderSound{})
        return;
    WriteFileAtomically(file.path, bytes);
}
