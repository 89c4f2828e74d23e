// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The clips bench_playback plays, made by ffmpeg at start.
struct Clips {
    std::string programStream; // 60 s, 720x576 25 fps MPEG-2 at about 5 Mb/s with MP2 audio (-f vob)
    std::string elementary;    // 10 s of the same picture as an MPEG-2 elementary video stream
};

// The sections that run in this process, on Qt's offscreen platform (a QApplication must exist).
void LoadSection(const Clips& clips, const std::string& scratch);
void SeekSection(const Clips& clips, const std::string& scratch);
