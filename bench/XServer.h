#pragma once

#include <string>
#include <sys/types.h>

// An Xvfb of our own on a display number it picks itself (-displayfd), for the runs that draw video when
// no display is set. Ended (it is our child) when this goes.
class XServer {
public:
    // Starts Xvfb with one screen of the given geometry and depth, e.g. "1280x1024x24". Throws when it does
    // not come up.
    explicit XServer(const std::string& screen);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return name; } // ":N"
    // The server's own CPU time so far (user + system), from /proc: the drawing a client hands over to
    // the server (images put on the screen) is paid there, not in the client.
    double cpuSeconds() const;

private:
    pid_t pid = -1;
    std::string name;
};
