// Playback costs of Quorvel next to mpv on the same clips, in the same run. Prints medians and ratios.
//
//   bench_playback [play] [draw] [load] [seeks] [--pairs N]
//
// With no section named, all four run (about 9 minutes); see bench/README.md for what each prints.
#include "Playback.h"
#include "BenchSupport.h"
#include "ProcessTimer.h"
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
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

Clips MakeClips(const TempFolder& folder) {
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
std::string ProgramFolder(const TempFolder& folder, const std::string& name, const std::string& conf) {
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

// Runs the two sides in turn, A B A B ..., so both see the same machine, and prints medians and ratios.
void Compare(const char* title, const Side& quorvel, const Side& mpv, int pairs, const XServer* server,
             double goal) {
    std::printf("%s\n", title);
    std::vector<RunFigures> q, m;
    for (int pair = 1; pair <= pairs; ++pair) {
        for (const Side* side : {&quorvel, &mpv}) {
            const double serverBefore = server ? server->cpuSeconds() : 0;
            RunFigures r{RunProcess(side->argv, side->options), 0};
            r.serverSeconds = server ? server->cpuSeconds() - serverBefore : 0;
            PrintRun(side->name, pair, r, server);
            (side == &quorvel ? q : m).push_back(r);
        }
    }
    const Medians mq = PrintMedians(quorvel.name, q, server);
    const Medians mm = PrintMedians(mpv.name, m, server);
    std::printf("  ratio Quorvel/mpv, CPU time: %.2f (goal <= %.2f)\n", mq.cpu / mm.cpu, goal);
    if (server)
        std::printf("  ratio with the X server's CPU added: %.2f\n",
                    (mq.cpu + mq.server) / (mm.cpu + mm.server));
    std::fflush(stdout);
}

void PlaySection(const TempFolder& folder, const Clips& clips, const std::string& mpvPath, int pairs) {
    Side quorvel{
        "Quorvel", {ProgramFolder(folder, "prog-null", "vo=null\nao=null\n"), clips.programStream}, {}};
    quorvel.options.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", folder.path()}};
    Side mpv{"mpv", {mpvPath, "--no-config", "--vo=null", "--ao=null", clips.programStream}, {}};
    mpv.options.waitReady = false;
    mpv.options.quiet = true;
    Compare("play: 60 s of the 720x576 program stream, no video or audio output (offscreen panel)", quorvel,
            mpv, pairs, nullptr, 1.00);
}

// What mpv says the GL driver is, so software rendering shows in the output.
std::string GlRenderer(const std::string& mpvPath, const std::string& clip) {
    const std::string command =
        "'" + mpvPath + "' --no-config --ao=null --frames=1 --msg-level=all=no,vo=v --geometry=720x576 '" +
        clip + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    char line[512];
    while (pipe && std::fgets(line, sizeof line, pipe.get()))
        if (const char* found = std::strstr(line, "GL_RENDERER='"))
            return std::string(found + 13, std::strcspn(found + 13, "'"));
    return "unknown";
}

void DrawSection(const TempFolder& folder, const Clips& clips, const std::string& mpvPath, int pairs) {
    // Our own Xvfb unless a display is given (xvfb-run, or a real one).
    std::unique_ptr<XServer> server;
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    if (display.empty()) {
        server = std::make_unique<XServer>("1280x1024x24");
        display = server->display();
    }
    ::setenv("DISPLAY", display.c_str(), 1); // for the renderer query's shell too
    std::printf("display %s%s, GL renderer: %s\n", display.c_str(),
                server ? " (our own Xvfb 1280x1024x24)" : "", GlRenderer(mpvPath, clips.elementary).c_str());

    Side quorvel{"Quorvel", {ProgramFolder(folder, "prog-draw", "ao=null\n"), clips.programStream}, {}};
    quorvel.options.env = {
        {"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display}, {"XDG_RUNTIME_DIR", folder.path()}};
    Side mpv{"mpv", {mpvPath, "--no-config", "--ao=null", "--geometry=720x576", clips.programStream}, {}};
    mpv.options.env = {{"DISPLAY", display}};
    mpv.options.waitReady = false;
    mpv.options.quiet = true;
    Compare("draw: 60 s of the 720x576 program stream drawn in a window, no audio output", quorvel, mpv,
            pairs, server.get(), 1.10);
}

struct Arguments {
    std::set<std::string> sections;
    int pairs = 2;
};

Arguments Parse(int argc, char** argv) {
    Arguments a;
    const std::set<std::string> known{"play", "draw", "load", "seeks"};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pairs" && i + 1 < argc)
            a.pairs = std::max(1, std::atoi(argv[++i]));
        else if (known.count(arg))
            a.sections.insert(arg);
        else
            throw std::runtime_error("usage: bench_playback [play] [draw] [load] [seeks] [--pairs N]");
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
        TempFolder folder;
        const Clips clips = MakeClips(folder);
        std::printf("clips: %s (%.1f MB), %s (%.1f MB)\n", fs::path(clips.programStream).filename().c_str(),
                    static_cast<double>(fs::file_size(clips.programStream)) / 1e6,
                    fs::path(clips.elementary).filename().c_str(),
                    static_cast<double>(fs::file_size(clips.elementary)) / 1e6);
        std::fflush(stdout);

        if (args.sections.count("play"))
            PlaySection(folder, clips, mpvPath, args.pairs);
        if (args.sections.count("draw"))
            DrawSection(folder, clips, mpvPath, args.pairs);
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
