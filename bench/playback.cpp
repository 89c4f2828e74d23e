// SPDX-License-Identifier: GPL-3.0-or-later
// Playback costs of Quorvel next to mpv on the same clips, in the same run. Prints medians and ratios.
//
//   bench_playback [play] [draw] [load] [seeks] [--rounds N] [--hide video|panel|video,panel] [--clip hd|sd]
//
// With no section named, all four run (about 11 minutes); see bench/README.md for what each prints.
#include "Playback.h"
#include "BenchSupport.h"
#include "ProcessTimer.h"
#include "SideBySide.h"
#include "XServer.h"

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 1024;

Clips MakeClips(const TempDir& folder) {
    Clips clips;
    clips.programStream = folder.file("ps720x576.mpg");
    clips.elementary = folder.file("es720x576.m2v");
    const std::string video = "-f lavfi -i testsrc2=size=720x576:rate=25 ";
    const std::string audio = "-f lavfi -i sine=frequency=440:sample_rate=48000 ";
    const std::string mpeg2 = "-c:v mpeg2video -b:v 5M -maxrate 5M -bufsize 1835k -g 12 ";
    Ffmpeg(video + audio + "-t 60 " + mpeg2 + "-c:a mp2 -b:a 192k -f vob '" + clips.programStream + "'");
    Ffmpeg(video + "-t 10 " + mpeg2 + "-f mpeg2video '" + clips.elementary + "'");
    return clips;
}

struct Arguments {
    std::set<std::string> sections;
    int rounds = 2;
    std::string hide; // handed to the probe as BENCH_PROBE_HIDE
    std::string clip; // the play section's clips: "hd", "sd", or both when empty
};

// The 60 s program stream at 1920x1080, made only for the play section.
std::string MakeHdClip(const TempDir& folder) {
    const std::string clip = folder.file("ps1920x1080.mpg");
    Ffmpeg("-f lavfi -i testsrc2=size=1920x1080:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 "
           "-t 60 -c:v mpeg2video -b:v 15M -maxrate 15M -bufsize 1835k -g 12 -c:a mp2 -b:a 192k -f vob '" +
           clip + "'");
    return clip;
}

// Quorvel, mpv and a bare libmpv client play the clip to its end with no output, in turns. Besides the
// whole run, each side's CPU from 10 s after its start to 10 s before the clip's end: steady play, where
// the panel's own start and end (Qt, the settings, the windows) are left out.
void PlayClip(const TempDir& folder, const std::string& clip, const std::string& title,
              const std::string& mpvPath, const Arguments& args) {
    const RunOptions::Window steady{10.0, 50.0};
    Side quorvel{"Quorvel",
                 {ProgramFolder(folder, "prog-null-" + fs::path(clip).stem().string(), BENCH_PLAY_PROBE,
                                "vo=null\nao=null\n"),
                  clip},
                 {}};
    quorvel.options.env = {{"QT_QPA_PLATFORM", "offscreen"},
                           {"XDG_RUNTIME_DIR", folder.path()},
                           {"BENCH_PROBE_HIDE", args.hide}};
    Side mpv{"mpv", {mpvPath, "--no-config", "--vo=null", "--ao=null", clip}, {}};
    // libmpv with the outputs the probe's decoder.conf sets, and nothing else: the floor of the probe.
    Side bare{"libmpv client", {BENCH_PLAY_FLOOR, clip}, {}};
    bare.goal = 1.03;
    // The same client with a Qt event loop that only ticks every 100 ms: what ticking alone costs.
    Side ticking{"client + Qt tick", {BENCH_PLAY_TICK_FLOOR, clip}, {}};
    ticking.options.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", folder.path()}};
    ticking.ratioTo = 2;
    ticking.goal = -1;
    for (Side* side : {&quorvel, &mpv, &bare, &ticking}) {
        side->options.cpuWindow = steady;
        if (side != &quorvel) {
            side->options.waitReady = false;
            side->options.quiet = true;
        }
    }
    Compare(title.c_str(), {quorvel, mpv, bare, ticking}, args.rounds, nullptr, 1.00);
}

void PlaySection(const TempDir& folder, const Clips& clips, const std::string& mpvPath,
                 const Arguments& args) {
    if (args.clip != "sd")
        PlayClip(folder, MakeHdClip(folder),
                 "play: 60 s of a 1920x1080 program stream, no video or audio output (offscreen panel)",
                 mpvPath, args);
    if (args.clip != "hd")
        PlayClip(folder, clips.programStream,
                 "play: 60 s of the 720x576 program stream, no video or audio output (offscreen panel)",
                 mpvPath, args);
}

void DrawSection(const TempDir& folder, const Clips& clips, const std::string& mpvPath,
                 const Arguments& args) {
    // Our own Xvfb unless a display is given (xvfb-run, or a real one).
    std::unique_ptr<XServer> server;
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    if (display.empty()) {
        server = std::make_unique<XServer>(std::to_string(kScreenWidth) + "x" +
                                           std::to_string(kScreenHeight) + "x24");
        display = server->display();
    }
    ::setenv("DISPLAY", display.c_str(), 1); // for the video output queries' shells too
    const std::string videoSize = VideoWindowSize(kScreenWidth, kScreenHeight);
    std::printf("draw: display %s%s; Quorvel's video window beside its panel: %s\n", display.c_str(),
                server ? " (our own Xvfb, 1280x1024x24)" : "", videoSize.c_str());

    Side quorvel{"Quorvel",
                 {ProgramFolder(folder, "prog-draw", BENCH_PLAY_PROBE, "ao=null\n"), clips.programStream},
                 {}};
    quorvel.options.env = {{"QT_QPA_PLATFORM", "xcb"},
                           {"DISPLAY", display},
                           {"XDG_RUNTIME_DIR", folder.path()},
                           {"BENCH_PROBE_HIDE", args.hide}};
    // mpv as it chooses by itself in a window of the clip's size; and mpv on the renderer our window uses
    // (libmpv's render API is the gpu output's renderer), in a window of our window's size. mpv's own choice
    // passes over software GL, so on Xvfb the two differ.
    const std::vector<std::string> own{mpvPath, "--no-config", "--ao=null", "--geometry=720x576"};
    const std::vector<std::string> gpu{mpvPath,    "--no-config",          "--ao=null",
                                       "--vo=gpu", "--gpu-context=x11egl", "--geometry=" + videoSize};
    std::vector<Side> sides{quorvel};
    for (const auto& [name, command] : {std::pair{"mpv", own}, {"mpv gpu", gpu}}) {
        std::printf("  %-8s %s: %s\n", name, command.back().c_str(),
                    MpvVideoOutput(command, clips.elementary).c_str());
        Side side{name, command, {}};
        side.argv.push_back(clips.programStream);
        side.options.env = {{"DISPLAY", display}};
        side.options.waitReady = false;
        side.options.quiet = true;
        sides.push_back(side);
    }
    Compare("  60 s of the 720x576 program stream drawn in a window, no audio output", sides, args.rounds,
            server.get(), 1.10);
}

Arguments Parse(int argc, char** argv) {
    Arguments a;
    const std::set<std::string> known{"play", "draw", "load", "seeks"};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            a.rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--hide" && i + 1 < argc)
            a.hide = argv[++i];
        else if (arg == "--clip" && i + 1 < argc &&
                 (std::string(argv[i + 1]) == "hd" || std::string(argv[i + 1]) == "sd"))
            a.clip = argv[++i];
        else if (known.count(arg))
            a.sections.insert(arg);
        else
            throw std::runtime_error("usage: bench_playback [play] [draw] [load] [seeks] [--rounds N] "
                                     "[--hide video|panel|video,panel] [--clip hd|sd]");
    }
    if (a.sections.empty())
        a.sections = known;
    return a;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Arguments args = Parse(argc, argv);
        const std::string mpvPath = FindProgram("mpv");
        TempDir folder;
        const Clips clips = MakeClips(folder);
        std::printf("clips: %s (%.1f MB), %s (%.1f MB)\n", fs::path(clips.programStream).filename().c_str(),
                    static_cast<double>(fs::file_size(clips.programStream)) / 1e6,
                    fs::path(clips.elementary).filename().c_str(),
                    static_cast<double>(fs::file_size(clips.elementary)) / 1e6);
        std::fflush(stdout);

        if (args.sections.count("play"))
            PlaySection(folder, clips, mpvPath, args);
        if (args.sections.count("draw"))
            DrawSection(folder, clips, mpvPath, args);
        if (args.sections.count("load") || args.sections.count("seeks")) {
            // Our own process runs the panel's pieces offscreen; the children above chose their own platform.
            int qtArgc = 3;
            char platform[] = "-platform", offscreen[] = "offscreen";
            char* qtArgv[] = {argv[0], platform, offscreen, nullptr};
            ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 0);
            QApplication app(qtArgc, qtArgv);
            std::setlocale(LC_NUMERIC, "C"); // libmpv parses numbers in the C locale
            if (args.sections.count("load"))
                LoadSection(clips, folder.path());
            if (args.sections.count("seeks"))
                SeekSection(clips, folder.path());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_playback: %s\n", e.what());
        return 1;
    }
}
