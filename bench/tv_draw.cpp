// SPDX-License-Identifier: GPL-3.0-or-later
// What drawing the video costs the panel and the television: how late the panel's event loop runs while
// the TV plays 1080i at field rate, how long one picture stays on the TV while the panel works (a playlist
// Load, the options dialog's first opening), and how many pictures a second reach the TV. Quorvel (the real
// panel and decoder in this process) and mpv's own window take turns in the same run, on one Xvfb split into
// the computer screen and the TV.
//
//   bench_tv_draw [--rounds N]
//
// The TV is grabbed with ffmpeg's x11grab, 50 times a second, in a small area in its middle, where every
// picture of the clips is a flat grey of its own (SteppingGrey.h). See bench/README.md.
#include "BenchSupport.h"
#include "LoopLatency.h"
#include "ProcessTimer.h"
#include "SideBySide.h"
#include "TvPlays.h"
#include "XServer.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr double kGrabMs = 1000.0 / kTvGrabRate;
constexpr int kFieldClipSeconds = 20, kFieldPlaySeconds = 16;
constexpr int kFramesClipSeconds = 30, kFramesPlaySeconds = 26;
constexpr int kFrameMs = 40; // of the 25 pictures a second clip
constexpr int kPlaylistLines = 100000;

struct Clips {
    std::string fieldRate; // 1080i: a stepping grey square in the middle of testsrc2, a step every field
    std::string frames;    // 576p, 25 pictures a second, all one stepping grey
    std::string playlist;  // 100,000 lines
};

Clips MakeClips(const TempDir& folder) {
    Clips c{folder.file("1080i.mpg"), folder.file("frames.mpg"), {}};
    // The square sits in the middle of the picture, so the grab in the middle of the TV falls inside it.
    InterlacedClip("testsrc2=size=1920x1080:rate=50[pattern];nullsrc=size=128x128:rate=50," +
                       SteppingGreyFilter() + "[square];[pattern][square]overlay=896:476:shortest=1[out0]",
                   kFieldClipSeconds, "15M", c.fieldRate);
    Ffmpeg("-f lavfi -i \"nullsrc=size=720x576:rate=25," + SteppingGreyFilter() +
           "\" -f lavfi -i sine=frequency=440:sample_rate=48000 -t " + std::to_string(kFramesClipSeconds) +
           " -c:v mpeg2video -g 12 -b:v 2M -c:a mp2 -b:a 64k -f vob '" + c.frames + "'");
    c.playlist = folder.write("big.lst", PlaylistBytes(kPlaylistLines));
    return c;
}

double Ms(std::size_t grabs) {
    return static_cast<double>(grabs) * kGrabMs;
}

// Our own CPU and that of the children we waited for, so far.
double OwnCpuSeconds() {
    double total = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        ::getrusage(who, &usage);
        for (const timeval& t : {usage.ru_utime, usage.ru_stime})
            total += static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    }
    return total;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    in >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

// ---- pictures a second at field rate ----

struct Rate {
    double perSecond = 0;
    NewPictures seen;
    double seconds = 0;
    double dropsPerSecond = 0;
};

Rate RateOf(const TvPlay& p, int playSeconds) {
    Rate r{0, CountNew(p.pictures, p.span), static_cast<double>(p.span.size()) / kTvGrabRate,
           static_cast<double>(p.drops.vo + p.drops.decoder) / playSeconds};
    r.perSecond = r.seconds > 0 ? static_cast<double>(r.seen.count) / r.seconds : 0;
    return r;
}

void PrintRate(const char* side, const Rate& r) {
    std::printf(
        "    %-28s %5.1f new pictures/s (%zu in %.1f s; from one to the next the clip moved on median %.0f "
        "pictures, more than 1 in %zu); mpv dropped %.1f frames/s\n",
        side, r.perSecond, r.seen.count, r.seconds, r.seen.medianAdvance, r.seen.skips, r.dropsPerSecond);
}

// ---- the event loop ----

// When the worst lateness came, in seconds after the clip was loaded: each call is due 10 ms after the one
// before it ran.
double WorstAtSeconds(const std::vector<double>& latesMs) {
    double at = 0, worstAt = 0, worst = -1;
    for (double late : latesMs) {
        at += LoopLatency::kEveryMs + late;
        if (late > worst) {
            worst = late;
            worstAt = at;
        }
    }
    return worstAt / 1000;
}

void PrintLateness(const char* what, const std::vector<double>& latesMs) {
    const Lateness l = Summarise(latesMs);
    std::printf(
        "    %-28s late by median %.1f ms, 95%% %.1f ms, 99%% %.1f ms, worst %.1f ms (%.1f s after the "
        "load; %zu calls)\n",
        what, l.median, l.p95, l.p99, l.worst, WorstAtSeconds(latesMs), l.calls);
}

// ---- pictures held while the panel works ----

// The longest one picture stayed, and when it came, in seconds from the clip's first picture.
struct Hold {
    double ms = 0, atSeconds = 0;
};

struct Held {
    Hold load, options, whole, outside;
};

// The longest held picture of a play during the panel's actions (their spans from the clip's start), over
// the whole play, and outside the actions.
Held HeldIn(const TvPlay& p, GrabSpan load, GrabSpan options) {
    const std::size_t start = p.clipStart();
    const auto at = [start](GrabSpan s) { return GrabSpan{s.from + start, s.to + start}; };
    const auto hold = [start](const SeenPicture& seen) {
        return Hold{Ms(seen.grabs), seen.grabs ? Ms(seen.first - start) / 1000 : 0};
    };
    return {hold(LongestHeld(p.pictures, at(load))), hold(LongestHeld(p.pictures, at(options))),
            hold(LongestHeld(p.pictures, p.span)),
            hold(LongestHeldOutside(p.pictures, p.span, {at(load), at(options)}))};
}

void PrintHeld(const char* side, const Held& h) {
    std::printf("    %-28s", side);
    for (const auto& [what, hold] : {std::pair{"Load", h.load},
                                     {"options", h.options},
                                     {"whole play", h.whole},
                                     {"outside both", h.outside}})
        std::printf("  %s %4.0f ms at %4.1f s", what, hold.ms, hold.atSeconds);
    std::printf("\n");
}

// ---- the summary ----

struct Totals {
    std::vector<double> latesMs, loadMs;
    std::vector<Rate> quorvelRates, mpvRates;
    std::vector<Held> quorvelHeld, mpvHeld;
    std::vector<double> loadHandlerMs, optionsMs;
};

std::string Each(const std::vector<double>& values) {
    std::string each;
    for (double v : values)
        each += (each.empty() ? "" : " ") + std::to_string(static_cast<int>(v + 0.5));
    return "(" + each + ")";
}

// "worst ms (each round)" of one column.
std::string WorstAndRounds(const std::vector<Held>& runs, Hold Held::*field) {
    std::vector<double> values;
    for (const Held& h : runs)
        values.push_back((h.*field).ms);
    return std::to_string(static_cast<int>(*std::max_element(values.begin(), values.end()))) + " ms " +
           Each(values);
}

void PrintHeldSummary(const char* side, const std::vector<Held>& runs) {
    std::printf("  %-28s %-22s %-22s %-22s %s\n", side, WorstAndRounds(runs, &Held::load).c_str(),
                WorstAndRounds(runs, &Held::options).c_str(), WorstAndRounds(runs, &Held::whole).c_str(),
                WorstAndRounds(runs, &Held::outside).c_str());
}

void PrintRateSummary(const char* side, const std::vector<Rate>& runs) {
    std::vector<double> perSecond, drops;
    for (const Rate& r : runs) {
        perSecond.push_back(r.perSecond);
        drops.push_back(r.dropsPerSecond);
    }
    std::printf("  %-28s median %4.1f/s %-14s mpv dropped median %4.1f frames/s\n", side, Median(perSecond),
                Each(perSecond).c_str(), Median(drops));
}

void PrintSummary(const Totals& t, int rounds) {
    std::printf("\nsummary of %d rounds (load average now %s)\n", rounds, LoadAverage().c_str());
    const Lateness l = Summarise(t.latesMs);
    std::printf(
        "1. the panel's event loop while the TV plays 1080i at field rate, a call due every 10 ms (%zu "
        "calls):\n  late by median %.1f ms, 95%% %.1f ms, 99%% %.1f ms, worst %.1f ms   goal: 99%% <= 5 "
        "ms\n",
        l.calls, l.median, l.p95, l.p99, l.worst);
    std::printf("  apart: the play click until the clip was loaded, median %.0f ms %s\n", Median(t.loadMs),
                Each(t.loadMs).c_str());
    std::printf("2. the longest one picture stayed on the TV, a new picture every %d ms; worst of the rounds "
                "(each round)   goal: <= %.0f ms (the frame time plus one grab)\n",
                kFrameMs, kFrameMs + kGrabMs);
    std::printf("  %-28s %-22s %-22s %-22s %s\n", "", "Load 100,000 lines", "options 1st opening",
                "whole play", "outside both");
    PrintHeldSummary("Quorvel", t.quorvelHeld);
    PrintHeldSummary("mpv (same seconds of clip)", t.mpvHeld);
    std::printf(
        "  on the GUI thread: the Load handler median %.0f ms %s; the options dialog open %.0f ms %s\n",
        Median(t.loadHandlerMs), Each(t.loadHandlerMs).c_str(), Median(t.optionsMs),
        Each(t.optionsMs).c_str());
    std::printf("3. pictures reaching the TV a second, 1080i at field rate (the clip has 50 a second; the TV "
                "grabbed %d times a second)\n",
                kTvGrabRate);
    PrintRateSummary("Quorvel (bwdif, field rate)", t.quorvelRates);
    PrintRateSummary("mpv --deinterlace=yes", t.mpvRates);
}

// ---- a round: Quorvel and mpv in turns ----

void FieldRate(const TvStage& stage, const Clips& clips, Totals& t) {
    std::printf("  1080i at field rate, %d s played from the load:\n", kFieldPlaySeconds);
    const WatchedPlay q = PanelPlaysWatched(stage, clips.fieldRate, kFieldPlaySeconds);
    t.quorvelRates.push_back(RateOf(q.play, kFieldPlaySeconds));
    PrintRate("Quorvel", t.quorvelRates.back());
    PrintLateness("Quorvel's event loop", q.latesMs);
    std::printf("    %-28s %.0f ms until the clip was loaded (not in the above)\n", "Quorvel's play click",
                q.loadMs);
    t.latesMs.insert(t.latesMs.end(), q.latesMs.begin(), q.latesMs.end());
    t.loadMs.push_back(q.loadMs);
    std::fflush(stdout);
    const TvPlay m = MpvPlays(stage, clips.fieldRate, kFieldPlaySeconds, {"--deinterlace=yes"});
    t.mpvRates.push_back(RateOf(m, kFieldPlaySeconds));
    PrintRate("mpv --deinterlace=yes", t.mpvRates.back());
}

void HeldPictures(const TvStage& stage, const Clips& clips, Totals& t) {
    std::printf("  25 pictures a second, %d s played; the longest one picture stayed:\n", kFramesPlaySeconds);
    const BusyPlay q =
        PanelPlaysBusy(stage, clips.frames, kFramesPlaySeconds, clips.playlist, kPlaylistLines);
    t.quorvelHeld.push_back(HeldIn(q.play, q.load.span, q.options.span));
    PrintHeld("Quorvel", t.quorvelHeld.back());
    std::printf("    %-28s  (the Load handler took %.0f ms, the options dialog was open %.0f ms)\n", "",
                q.load.blockedMs, q.options.blockedMs);
    t.loadHandlerMs.push_back(q.load.blockedMs);
    t.optionsMs.push_back(q.options.blockedMs);
    std::fflush(stdout);
    const TvPlay m = MpvPlays(stage, clips.frames, kFramesPlaySeconds, {});
    t.mpvHeld.push_back(HeldIn(m, q.load.span, q.options.span));
    PrintHeld("mpv (same seconds of clip)", t.mpvHeld.back());
}

int Rounds(int argc, char** argv) {
    int rounds = 2;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            throw std::runtime_error("usage: bench_tv_draw [--rounds N]");
    }
    return rounds;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const int rounds = Rounds(argc, argv);
        const auto begun = BenchClock::now();
        TempDir scratch;
        const Clips clips = MakeClips(scratch);
        XServer x("3200x1080x24");
        x.splitIntoComputerAndTv();
        x.serveThisProcess();
        setenv("XDG_RUNTIME_DIR", scratch.path().c_str(), 0);
        int qtArgc = 1;
        char* qtArgv[] = {argv[0], nullptr};
        // mpv's complaints of a machine too slow for the clip (late audio, late video) would fill the output.
        setenv("QT_LOGGING_RULES", "quorvel.decoder.warning=false", 0);
        QApplication app(qtArgc, qtArgv);
        const TvStage stage(scratch, x);
        std::printf("bench_tv_draw: Xvfb %s, 3200x1080, split into the computer screen (1280x800) and the TV "
                    "(1920x1080); the TV grabbed %d times a second, 32x32 in its middle\n",
                    x.display().c_str(), kTvGrabRate);
        std::printf("load average at start %s\n", LoadAverage().c_str());
        const MachineUse machine;
        const double ownBefore = OwnCpuSeconds() + x.cpuSeconds();
        Totals totals;
        for (int round = 1; round <= rounds; ++round) {
            std::printf("round %d\n", round);
            FieldRate(stage, clips, totals);
            HeldPictures(stage, clips, totals);
            std::printf("  load average %s\n", LoadAverage().c_str());
            std::fflush(stdout);
        }
        PrintSummary(totals, rounds);
        std::printf("machine: %s\n",
                    machine.othersSince(OwnCpuSeconds() + x.cpuSeconds() - ownBefore).c_str());
        std::printf("run time %.0f s, the clips' making included\n", SecondsSince(begun));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_tv_draw: %s\n", e.what());
        return 1;
    }
    return 0;
}
