// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The libmpv properties, options and commands the decoder uses, named once.
namespace mpvname {

constexpr const char* kTimePos = "time-pos";
constexpr const char* kDuration = "duration";
constexpr const char* kEofReached = "eof-reached";
constexpr const char* kPause = "pause";
constexpr const char* kLoopFile = "loop-file";
constexpr const char* kVolume = "volume";
constexpr const char* kMute = "mute";
constexpr const char* kFileFormat = "file-format";
constexpr const char* kStreamPos = "stream-pos";
constexpr const char* kVo = "vo";
constexpr const char* kAudioDecoders = "ad";
// Our window places itself by this option; mpv's own meaning of it does not apply to an embedded picture.
constexpr const char* kFsScreen = "fs-screen";
// decoder.conf's own meaning: see Deinterlace.h. mpv's option of that name is never set.
constexpr const char* kDeinterlace = "deinterlace";
constexpr const char* kVideoFilters = "vf";
// Where the entry that plays ends, for it alone: a later entry starts with the global value again.
constexpr const char* kFileLocalEnd = "file-local-options/end";

constexpr const char* kElementaryVideoFormat = "mpegvideo";
constexpr const char* kProgramStreamFormat =
    "mpeg"; // libavformat's name for MPEG-1 system and MPEG-2 program streams
constexpr const char* kLoopForever = "inf";
constexpr const char* kNo = "no";
constexpr const char* kNone = "none";
constexpr const char* kNullOutput = "null";
constexpr const char* kEmbeddedOutput = "libmpv";

} // namespace mpvname

// Reply ids of observed properties. Those of one clip carry its load generation above the low byte, so the
// events of a clip we already left are told apart.
namespace observe {

constexpr std::uint64_t kPause = 1;
constexpr std::uint64_t kLoopFile = 2;

enum class ClipProperty : std::uint64_t { TimePos = 1, Duration = 2, EofReached = 3 };
constexpr std::uint64_t kGenerationShift = 8;

constexpr std::uint64_t ClipId(std::uint64_t generation, ClipProperty property) {
    return generation << kGenerationShift | static_cast<std::uint64_t>(property);
}

} // namespace observe
