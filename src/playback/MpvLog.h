// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>

// Passes libmpv's warnings and errors on to the decoder's log, each source (mpv's prefix: "cplayer",
// "ffmpeg/audio", ...) up to a few lines per clip. A damaged stream, or every exact seek into a program
// stream's audio, can make a decoder complain many times a second; the first lines say what is wrong, and
// the rest stay in the debug level. So do the lines that say nothing wrong about a clip that plays as it
// should (MpvNotices.h).
class MpvLog {
public:
    static constexpr int kLinesPerSource = 5;

    void message(std::string_view source, std::string_view level, std::string_view text);
    // A new clip: every source may speak again.
    void newClip() { lines.clear(); }

private:
    std::map<std::string, int, std::less<>> lines;
};
