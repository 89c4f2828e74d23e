// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Tests of the picture need a real window system. Such a test starts an Xvfb of its own and runs its own
// binary again there, filtered to itself; the second run does the work, and the first passes when it
// passes. The server is stopped when the second run ends.

enum class XScreens {
    One,           // one 1280x1024 screen
    ComputerAndTv, // as the program meets them: a 1280x800 computer screen (primary) and a 1920x1080 TV
                   // (TwoScreenX)
};

// True in the second run, on the test's own X server.
bool OnOwnX();

struct OwnXRun {
    bool started = false; // false: no X server could start here; why says why
    std::string why;
    bool passed = false;
    std::string output; // of the second run
};

// Runs the current test again on an Xvfb of its own with the given screens, and waits for it (a minute at
// most).
OwnXRun RunCurrentTestOnOwnX(XScreens screens);
