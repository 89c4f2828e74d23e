// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

// Makes the inputs a benchmark runs on and locates the programs it starts. InterlacedClip only
// composes arguments and hands them to Ffmpeg, which runs them through the shell, so quotes inside
// the arguments count and a non-zero exit becomes an exception. PlaylistBytes builds its text in
// memory, the same bytes for the same count.
void Ffmpeg(const std::string& arguments) {
    const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y " + arguments;
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("ffmpeg failed: " + command);
}

void InterlacedClip(const std::string& pictures, int seconds, const std::string& bitrate,
                    const std::string& path) {
    // A group of 12 frames at 25 a second puts a keyframe at least every 0.48 s.
    Ffmpeg("-f lavfi -i \"" + pictures + "\" -f lavfi -i sine=frequency=440:sample_rate=48000 -t " +
           std::to_string(seconds) + " -vf tinterlace=mode=interleave_top,setfield=tff " +
           "-c:v mpeg2video -flags +ilme+ildct -top 1 -b:v " + bitrate + " -maxrate " + bitrate +
           " -bufsize 1835k -g 12 -c:a mp2 -b:a 192k -f vob '" + path + "'");
}

std::string PlaylistBytes(int lines) {
    static const char* const extensions[] = {".mpg", ".MPG", ".vob", ".m2v", ".mpeg"};
    std::string bytes;
    char line[128];
    for (int i = 0; i < lines; ++i) {
        // For i = 12345 the month is 12345 / 10000 % 12 + 1 = 02, the folder programme-012 and the
        // file clip_012345.mpg, since 12345 % 5 is 0.
        const int n =
            std::snprintf(line, sizeof line, "/srv/media/broadcast/2024-%02d/programme-%03d/clip_%06d%s\r\n",
                          i / 10000 % 12 + 1, i / 1000 % 1000, i, extensions[i % 5]);
        bytes.append(line, static_cast<std::size_t>(n));
    }
    return bytes;
}

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty entry in PATH means the current folder.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    throw std::runtime_error(name + " is not on PATH");
}
