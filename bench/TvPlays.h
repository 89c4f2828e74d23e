// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SteppingGrey.h"

#include <string>
#include <vector>

class TempDir;
class XServer;

// The plays bench_tv_draw measures, each full screen on the TV of the split Xvfb while ffmpeg grabs the
// middle of the TV: the real panel and decoder in this process, and mpv's own window.

inline constexpr int kTvGrabRate = 50;

// Frames mpv dropped: its video output's (late for the screen) and its decoder's.
struct Drops {
    long long vo = 0, decoder = 0;
};

// What one play showed on the TV.
struct TvPlay {
    std::vector<SeenPicture> pictures;
    GrabSpan span; // the play less a second at each end (the start and the end of the clip)
    Drops drops;
    std::size_t clipStart() const { return pictures.empty() ? 0 : pictures.front().first; }
};

// Where the plays run and what with: the scratch folder, the X server, mpv, and the script that has mpv
// write how many frames it dropped.
class TvStage {
public:
    TvStage(const TempDir& scratch, const XServer& x);

    const TempDir& scratch;
    const XServer& x;
    const std::string mpv;
    const std::string dropsScript;
};

// The panel plays clip for seconds from the moment it is loaded, with a call due every 10 ms on its event
// loop meanwhile.
struct WatchedPlay {
    TvPlay play;
    double loadMs = 0;           // the play click until the clip was loaded: the event loop waits on it
    std::vector<double> latesMs; // how late each call ran, from the clip loaded on
};
WatchedPlay PanelPlaysWatched(const TvStage& stage, const std::string& clip, int seconds);

// Something the panel did on the GUI thread while a clip played.
struct PanelAction {
    GrabSpan span; // its grabs, counted from the clip's first picture: from its start to a second after it
    double blockedMs = 0; // until it returned
};

// The panel plays clip for seconds from the moment it is loaded; 5 s in, the Load button's handler loads
// playlist (the file chosen), 4 s later the options dialog opens for the first time (made as the program
// makes it, right after the panel) and closes a second later.
struct BusyPlay {
    TvPlay play;
    PanelAction load, options;
};
BusyPlay PanelPlaysBusy(const TvStage& stage, const std::string& clip, int seconds,
                        const std::string& playlist, int playlistLines);

// mpv --vo=gpu full screen on the TV plays clip for seconds, with the options given.
TvPlay MpvPlays(const TvStage& stage, const std::string& clip, int seconds,
                const std::vector<std::string>& options);
