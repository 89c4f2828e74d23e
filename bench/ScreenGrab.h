// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

// A square of the screen, its top-left corner on the X screen.
struct GrabArea {
    int x = 0, y = 0, size = 0;
};

// 32x32 in the middle of the TV of the split Xvfb (XServer::splitIntoComputerAndTv: 1920x1080 at 1280,0).
inline constexpr GrabArea kTvMiddle{1280 + 960 - 16, 540 - 16, 32};

// ffmpeg's x11grab taking an area of the screen perSecond times a second into a file of grey pictures, from
// construction until stop(). ffmpeg keeps its output at the rate asked: where it fell behind (a busy
// machine) it fills in, so grab i stands for i / perSecond seconds after the first, and a stall of the
// grabber itself looks like a picture held on the screen.
class ScreenGrab {
public:
    ScreenGrab(const std::string& display, const std::string& file, GrabArea area = kTvMiddle,
               int perSecond = 50);
    ~ScreenGrab() { end(); }
    ScreenGrab(const ScreenGrab&) = delete;
    ScreenGrab& operator=(const ScreenGrab&) = delete;

    // The grabs written so far (each is flushed to the file as it is made): where in the grabs a moment of
    // the benchmark falls, give or take a grab.
    std::size_t grabsSoFar() const;
    // Ends the grab and returns the mean grey of each picture grabbed.
    std::vector<double> stop();

private:
    void end();

    std::string path;
    GrabArea area;
    pid_t pid = -1;
};
