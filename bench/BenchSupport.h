// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TempDir.h" // temporary folders are the tests' own

#include <chrono>
#include <string>

// Small pieces the benchmarks share: the clips ffmpeg makes, finding a program.

// Runs an ffmpeg command line (the arguments after "ffmpeg -y"); throws when it fails.
void Ffmpeg(const std::string& arguments);

// An interlaced MPEG-2 program stream with a tone, as broadcast and DVD clips are: pictures, an ffmpeg lavfi
// source of 50 pictures a second, woven into 25 frames a second, top field first, coded as interlaced
// pictures at the given bit rate ("15M"); seconds long, written to path.
void InterlacedClip(const std::string& pictures, int seconds, const std::string& bitrate,
                    const std::string& path);

// The bytes of a playlist file of that many lines: absolute paths of about 60 bytes in 100 folders, the
// MPEG names the panel takes, CR LF line ends.
std::string PlaylistBytes(int lines);

// The full path of a program found on $PATH; throws when there is none.
std::string FindProgram(const std::string& name);

using BenchClock = std::chrono::steady_clock;

inline double SecondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}
