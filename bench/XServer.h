// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <sys/types.h>

// An Xvfb of our own on a display number it picks itself (-displayfd), for the runs that draw video when
// no display is set. Ended (it is our child) when this goes.
class XServer {
public:
    // Starts Xvfb with one screen of the given geometry and depth, e.g. "1280x1024x24", on the first free
    // display of BENCH_XVFB_DISPLAYS ("50-59") when that is set. Throws when it does not come up.
    explicit XServer(const std::string& screen);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return name; } // ":N"
    // Splits a 3200x1080 screen as the program's users have theirs: a 1280x800 computer screen (primary) at
    // the left and a 1920x1080 TV beside it (xrandr monitors, which Qt takes for screens). Throws when
    // xrandr fails.
    void splitIntoComputerAndTv() const;
    // Makes this the display the Qt of this process opens, on Qt's X platform; before QApplication is made.
    void serveThisProcess() const;
    // The server's own CPU time so far (user + system), from /proc: the drawing a client hands over to
    // the server (images put on the screen) is paid there, not in the client.
    double cpuSeconds() const;

private:
    bool start(const std::string& screen, const std::string& display);

    pid_t pid = -1;
    std::string name;
};
