// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

// A headless X server that Qt sees as two screens side by side: the computer's, 1280 x 800 at 0,0 and
// primary ("COMPUTER"), and the television, 1920 x 1080 at 1280,0 ("TV"). Started on a free display
// number, stopped (it is our child) when this goes.
class TwoScreenX {
public:
    TwoScreenX();
    ~TwoScreenX();
    TwoScreenX(const TwoScreenX&) = delete;
    TwoScreenX& operator=(const TwoScreenX&) = delete;

    // Empty when no server could be started (what failed is in failure()).
    const std::string& display() const { return name; }
    const std::string& failure() const { return why; }

private:
    bool start(int number);
    void stop();

    int pid = -1;
    std::string name;
    std::string why;
};

// Runs a program (looked up on PATH) with DISPLAY set; its standard output, or nothing when it failed.
std::optional<std::string> RunOnDisplay(const std::string& display, const std::vector<std::string>& argv);

struct XWindow {
    std::string id;
    int x = 0, y = 0, width = 0, height = 0;
};

// The mapped top-level windows titled exactly so, with their places on the root window.
std::vector<XWindow> WindowsTitled(const std::string& display, const std::string& title);
// The mapped top-level windows titled exactly "Quorvel".
inline std::vector<XWindow> QuorvelWindows(const std::string& display) {
    return WindowsTitled(display, "Quorvel");
}

// The pixels of an area of the screen as 8-bit grey, grabbed with ffmpeg's x11grab.
std::string GrabGrey(const std::string& display, int x, int y, int width, int height);
