// Playback costs of Quorvel next to mpv on the same clips, in the same run. Prints medians and ratios.
//
//   bench_playback [play] [draw] [load] [seeks] [--rounds N] [--hide video|panel|video,panel]
//
// With no section named, all four run (about 11 minutes); see bench/README.md for what each prints.
#include "Playback.h"
#include "BenchSupport.h"
#include "Form1Layout.h"
#include "ProcessTimer.h"
#include "VideoWindow.h"
#include "XServer.h"

#include <QApplication>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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

// A program folder holding the play probe as "Quorvel" and the given decoder.conf.
std::string ProgramFolder(const TempDir& folder, const std::string& name, const std::string& conf) {
    const fs::path prog = folder.file(name);
    fs::create_directories(prog);
    fs::copy_file(BENCH_PLAY_PROBE, prog / "Quorvel");
    folder.write(name + "/decoder.conf", conf);
    return (prog / "Quorvel").string();
}

struct Side {
    const char* name;
    std::vector<std::string> argv;
    RunOptions options;
};

struct RunFigures {
    ProcessTiming process;
    double serverSeconds = 0; // the X server's CPU during the run, when the server is ours
};

double MedianOf(const std::vector<RunFigures>& runs, const std::function<double(const RunFigures&)>& take) {
    std::vector<double> values;
    std::transform(runs.begin(), runs.end(), std::back_inserter(values), take);
    return Median(values);
}

void PrintRun(const char* name, int pair, const RunFigures& r, bool withServer) {
    const ProcessTiming& p = r.process;
    std::printf("  %-8s run %d  cpu %6.2f s (user %6.2f sys %5.2f)  wall %5.1f s  switches %6ld vol %5ld inv"
                "  rss %4ld MB",
                name, pair, p.cpuSeconds, p.userSeconds, p.systemSeconds, p.wallSeconds, p.voluntarySwitches,
                p.involuntarySwitches, p.maxResidentKiB >> 10);
    if (withServer)
        std::printf("  X %5.2f s", r.serverSeconds);
    std::printf("\n");
    std::fflush(stdout);
}

struct Medians {
    double cpu, user, system, wall, server;
};

Medians PrintMedians(const char* name, const std::vector<RunFigures>& runs, bool withServer) {
    const Medians m{
        MedianOf(runs, [](auto& r) { return r.process.cpuSeconds; }),
        MedianOf(runs, [](auto& r) { return r.process.userSeconds; }),
        MedianOf(runs, [](auto& r) { return r.process.systemSeconds; }),
        MedianOf(runs, [](auto& r) { return r.process.wallSeconds; }),
        MedianOf(runs, [](auto& r) { return r.serverSeconds; }),
    };
    std::printf("  %-8s median cpu %6.2f s (user %6.2f sys %5.2f)  wall %5.1f s", name, m.cpu, m.user,
                m.system, m.wall);
    if (withServer)
        std::printf("  X %5.2f s", m.server);
    std::printf("\n");
    return m;
}

// Runs the sides in turn, A B A B ..., so all see the same machine, and prints medians and the ratios of
// the first (Quorvel) to each other one.
void Compare(const char* title, const std::vector<Side>& sides, int rounds, const XServer* server,
             double goal) {
    std::printf("%s\n", title);
    if (const auto hide = sides.front().options.env.find("BENCH_PROBE_HIDE");
        hide != sides.front().options.env.end() && !hide->second.empty())
        std::printf("  with Quorvel's %s hidden once the clip plays\n", hide->second.c_str());
    std::vector<std::vector<RunFigures>> runs(sides.size());
    for (int round = 1; round <= rounds; ++round) {
        for (std::size_t i = 0; i < sides.size(); ++i) {
            const double serverBefore = server ? server->cpuSeconds() : 0;
            RunFigures r{RunProcess(sides[i].argv, sides[i].options), 0};
            r.serverSeconds = server ? server->cpuSeconds() - serverBefore : 0;
            PrintRun(sides[i].name, round, r, server);
            runs[i].push_back(r);
        }
    }
    std::vector<Medians> medians;
    for (std::size_t i = 0; i < sides.size(); ++i)
        medians.push_back(PrintMedians(sides[i].name, runs[i], server));
    for (std::size_t i = 1; i < sides.size(); ++i) {
        const Medians &q = medians.front(), &m = medians[i];
        std::printf("  ratio %s / %s, CPU time: %.2f (goal <= %.2f)", sides[0].name, sides[i].name,
                    q.cpu / m.cpu, goal);
        if (server)
            std::printf("; with the X server's CPU added: %.2f", (q.cpu + q.server) / (m.cpu + m.server));
        std::printf("\n");
    }
    std::fflush(stdout);
}

struct Arguments {
    std::set<std::string> sections;
    int rounds = 2;
    std::string hide; // handed to the probe as BENCH_PROBE_HIDE
};

void PlaySection(const TempDir& folder, const Clips& clips, const std::string& mpvPath,
                 const Arguments& args) {
    Side quorvel{
        "Quorvel", {ProgramFolder(folder, "prog-null", "vo=null\nao=null\n"), clips.programStream}, {}};
    quorvel.options.env = {{"QT_QPA_PLATFORM", "offscreen"},
                           {"XDG_RUNTIME_DIR", folder.path()},
                           {"BENCH_PROBE_HIDE", args.hide}};
    Side mpv{"mpv", {mpvPath, "--no-config", "--vo=null", "--ao=null", clips.programStream}, {}};
    mpv.options.waitReady = false;
    mpv.options.quiet = true;
    Compare("play: 60 s of the 720x576 program stream, no video or audio output (offscreen panel)",
            {quorvel, mpv}, args.rounds, nullptr, 1.00);
}

// The video output mpv ends up with for these options, and its GL renderer: mpv's own choice passes over
// software GL, so on Xvfb it differs from the renderer our window gets.
std::string MpvVideoOutput(const std::vector<std::string>& mpv, const std::string& clip) {
    std::string command;
    for (const auto& arg : mpv)
        command += "'" + arg + "' ";
    command += "--frames=1 --msg-level=all=no,cplayer=info,vo=v '" + clip + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string vo = "?", renderer;
    char line[512];
    while (pipe && std::fgets(line, sizeof line, pipe.get())) {
        if (const char* found = std::strstr(line, "GL_RENDERER='"))
            renderer = std::string(found + 13, std::strcspn(found + 13, "'"));
        if (const char* found = std::strstr(line, "VO: ["))
            vo = std::string(found + 5, std::strcspn(found + 5, "]"));
    }
    return "vo " + vo + (renderer.empty() ? "" : ", last GL tried: " + renderer);
}

// The size of the video window the program opens beside its panel on a single 1280x1024 screen, by the
// program's own placement rule, so that one mpv run draws into a window of that size too.
std::string VideoWindowSize() {
    const QRect screen(0, 0, kScreenWidth, kScreenHeight);
    const QRect panel(0, 0, Form1ClientWidth, Form1ClientHeight);
    const VideoPlacement place =
        PlaceVideoWindow({{QStringLiteral("bench"), screen, true}}, VideoOutput::Television, "", panel);
    return std::to_string(place.geometry.width()) + "x" + std::to_string(place.geometry.height());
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
    const std::string videoSize = VideoWindowSize();
    std::printf("draw: display %s%s; Quorvel's video window beside its panel: %s\n", display.c_str(),
                server ? " (our own Xvfb, 1280x1024x24)" : "", videoSize.c_str());

    Side quorvel{"Quorvel", {ProgramFolder(folder, "prog-draw", "ao=null\n"), clips.programStream}, {}};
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
        else if (known.count(arg))
            a.sections.insert(arg);
        else
            throw std::runtime_error("usage: bench_playback [play] [draw] [load] [seeks] [--rounds N] "
                                     "[--hide video|panel|video,panel]");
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
