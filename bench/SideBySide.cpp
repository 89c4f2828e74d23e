// SPDX-License-Identifier: GPL-3.0-or-later
#include "SideBySide.h"

#include "BenchSupport.h"
#include "Form1Layout.h"
#include "VideoWindow.h"
#include "XServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs several programs in turn, prints what each cost, and reduces the runs to medians and
// ratios. Compare drives it: RunProcess supplies a child's figures, the server's CPU counter is
// read around the run, and the results go through PrintRun, PrintMedians and PrintRatios. The CPU
// seconds it returns are of the kind MachineUse::othersSince subtracts to tell the benchmark's own
// load from the rest of the machine's. The other functions prepare a program folder and describe
// the video output and window size.
struct RunFigures {
    ProcessTiming process;
    double serverSeconds = 0; // the X server's CPU during the run, when the server is ours
};

// Each figure gets its own median, so the figures of one line may come from different runs, and
// the medians of user and system need not add up to that of cpu.
double MedianOf(const std::vector<RunFigures>& runs, const std::function<double(const RunFigures&)>& take) {
    std::vector<double> values;
    std::transform(runs.begin(), runs.end(), std::back_inserter(values), take);
    return Median(values);
}

void PrintRun(const char* name, int pair, const RunFigures& r, bool withServer) {
    const ProcessTiming& p = r.process;
    std::printf("  %-13s run %d  cpu %6.2f s (user %6.2f sys %5.2f)  wall %5.1f s  switches %6ld vol %5ld inv"
                "  rss %4ld MB",
                name, pair, p.cpuSeconds, p.userSeconds, p.systemSeconds, p.wallSeconds, p.voluntarySwitches,
                p.involuntarySwitches, p.maxResidentKiB >> 10);
    if (withServer)
        std::printf("  X %5.2f s", r.serverSeconds);
    // A negative value means that no window was measured, and the share would then have no
    // meaning.
    if (p.windowCpuSeconds >= 0)
        std::printf("  steady %5.2f s (main thread %.1f %%)", p.windowCpuSeconds,
                    100 * p.windowMainThreadSeconds / p.windowCpuSeconds);
    std::printf("\n");
    std::fflush(stdout);
}

// mainShare is the median of the shares of the single runs, not the ratio of two medians. It is
// meaningful only when steady is not negative.
struct Medians {
    double cpu, user, system, wall, server, steady, mainShare;
};

Medians PrintMedians(const char* name, const std::vector<RunFigures>& runs, bool withServer) {
    const Medians m{
        MedianOf(runs, [](auto& r) { return r.process.cpuSeconds; }),
        MedianOf(runs, [](auto& r) { return r.process.userSeconds; }),
        MedianOf(runs, [](auto& r) { return r.process.systemSeconds; }),
        MedianOf(runs, [](auto& r) { return r.process.wallSeconds; }),
        MedianOf(runs, [](auto& r) { return r.serverSeconds; }),
        MedianOf(runs, [](auto& r) { return r.process.windowCpuSeconds; }),
        MedianOf(runs,
                 [](auto& r) { return r.process.windowMainThreadSeconds / r.process.windowCpuSeconds; }),
    };
    std::printf("  %-13s median cpu %6.2f s (user %6.2f sys %5.2f)  wall %5.1f s", name, m.cpu, m.user,
                m.system, m.wall);
    if (withServer)
        std::printf("  X %5.2f s", m.server);
    if (m.steady >= 0)
        std::printf("  steady %5.2f s (main thread %.1f %%)", m.steady, 100 * m.mainShare);
    std::printf("\n");
    return m;
}

// "ratio A / B, CPU time: ...", over the whole run and in steady play when both have it; the line is left
// open.
void PrintRatio(const char* aName, const Medians& a, const char* bName, const Medians& b) {
    // Below 1 means that A used less: 6 s against 8 s prints 0.750.
    std::printf("  ratio %s / %s, CPU time: %.3f", aName, bName, a.cpu / b.cpu);
    // b.steady is the divisor, so it must be above zero and not merely present.
    if (a.steady >= 0 && b.steady > 0)
        std::printf(" over the whole run, %.3f in steady play", a.steady / b.steady);
}

void PrintRatios(const std::vector<Side>& sides, const std::vector<Medians>& medians, bool withServer,
                 double goal) {
    // The first side is the one the others are measured against, as the numerator in each ratio of
    // the first loop.
    const Medians& q = medians.front();
    for (std::size_t i = 1; i < sides.size(); ++i) {
        const Medians& m = medians[i];
        // A side's own goal replaces the common one unless it is 0. A negative one therefore
        // prints no goal for that side, even when there is a common goal.
        const double sideGoal = sides[i].goal != 0 ? sides[i].goal : goal;
        PrintRatio(sides[0].name, q, sides[i].name, m);
        if (sideGoal > 0)
            std::printf(" (goal <= %.2f)", sideGoal);
        // The server's time is added on both sides of the division: 6 + 2 s against 8 + 1 s gives
        // 0.89.
        if (withServer)
            std::printf("; with the X server's CPU added: %.2f", (q.cpu + q.server) / (m.cpu + m.server));
        std::printf("\n");
    }
    // Extra ratios between two sides of choice. ratioTo is an index into sides, negative for none,
    // and the first side's is not looked at.
    for (std::size_t i = 1; i < sides.size(); ++i) {
        if (sides[i].ratioTo < 0)
            continue;
        const auto to = static_cast<std::size_t>(sides[i].ratioTo);
        PrintRatio(sides[i].name, medians[i], sides[to].name, medians[to]);
        std::printf("\n");
    }
}

} // namespace

// Needs at least one side. Each round runs every side once before the next round starts, so a slow
// drift of the machine falls on all of them instead of on whichever ran last. An exception from
// RunProcess ends the whole comparison.
double Compare(const char* title, const std::vector<Side>& sides, int rounds, const XServer* server,
               double goal) {
    std::printf("%s\n", title);
    // Only the first side's environment is looked at for this note.
    if (const auto hide = sides.front().options.env.find("BENCH_PROBE_HIDE");
        hide != sides.front().options.env.end() && !hide->second.empty())
        std::printf("  with Quorvel's %s hidden once the clip plays\n", hide->second.c_str());
    std::vector<std::vector<RunFigures>> runs(sides.size());
    double used = 0;
    for (int round = 1; round <= rounds; ++round) {
        for (std::size_t i = 0; i < sides.size(); ++i) {
            // The difference covers everything the server did during the run, work for other
            // clients included.
            const double serverBefore = server ? server->cpuSeconds() : 0;
            RunFigures r{RunProcess(sides[i].argv, sides[i].options), 0};
            r.serverSeconds = server ? server->cpuSeconds() - serverBefore : 0;
            PrintRun(sides[i].name, round, r, server);
            used += r.process.cpuSeconds + r.serverSeconds;
            runs[i].push_back(r);
        }
    }
    std::vector<Medians> medians;
    for (std::size_t i = 0; i < sides.size(); ++i)
        medians.push_back(PrintMedians(sides[i].name, runs[i], server));
    PrintRatios(sides, medians, server, goal);
    std::fflush(stdout);
    return used;
}

// Gives the probe a folder of its own, under the name Quorvel and with its decoder.conf beside it,
// and returns the program's path. copy_file throws when the target exists, so a name can be used
// once per folder.
std::string ProgramFolder(const TempDir& folder, const std::string& name, const std::string& probe,
                          const std::string& conf) {
    const fs::path prog = folder.file(name);
    fs::create_directories(prog);
    fs::copy_file(probe, prog / "Quorvel");
    folder.write(name + "/decoder.conf", conf);
    return (prog / "Quorvel").string();
}

std::string MpvVideoOutput(const std::vector<std::string>& mpv, const std::string& clip) {
    std::string command;
    for (const auto& arg : mpv)
        command += "'" + arg + "' ";
    // The log is wanted on the pipe whichever stream it goes to, hence 2>&1. Besides the player's
    // own lines, only the video output's are let through.
    command += "--frames=1 --msg-level=all=no,cplayer=info,vo=v '" + clip + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string vo = "?", renderer;
    char line[512];
    while (pipe && std::fgets(line, sizeof line, pipe.get())) {
        // 13 is the length of the text searched for, its opening quote included. Later matches
        // overwrite earlier ones, so the last renderer named is kept.
        if (const char* found = std::strstr(line, "GL_RENDERER='"))
            renderer = std::string(found + 13, std::strcspn(found + 13, "'"));
        // A line with "VO: [gpu]" gives "gpu"; without such a line vo stays "?".
        if (const char* found = std::strstr(line, "VO: ["))
            vo = std::string(found + 5, std::strcspn(found + 5, "]"));
    }
    return "vo " + vo + (renderer.empty() ? "" : ", last GL tried: " + renderer);
}

std::string VideoWindowSize(int screenWidth, int screenHeight) {
    const QRect screen(0, 0, screenWidth, screenHeight);
    const QRect panel(0, 0, Form1ClientWidth, Form1ClientHeight);
    // Asks the panel's own placement code, with a single screen at 0,0, so the size follows any
    // change made there.
    const VideoPlacement place =
        PlaceVideoWindow({{QStringLiteral("bench"), screen, true}}, VideoOutput::Television, "", panel);
    return std::to_string(place.geometry.width()) + "x" + std::to_string(place.geometry.height());
}

namespace {

// All CPUs' busy time so far in seconds, from the first line of /proc/stat (in clock ticks).
double BusySeconds() {
    std::ifstream stat("/proc/stat");
    std::string cpu;
    stat >> cpu;
    double busy = 0, value = 0;
    // Stops after eight fields because the guest times that follow are already counted within user
    // and nice.
    for (int field = 0; field < 8 && stat >> value; ++field)
        if (field != 3 && field != 4) // idle, iowait
            busy += value;
    return busy / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The clock's zero point is arbitrary, so only the difference of two calls means anything.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Both counters are read here, so the stretch that othersSince reports on begins with
// construction.
MachineUse::MachineUse() : busySeconds(BusySeconds()), wallStart(WallSeconds()) {}

std::string MachineUse::othersSince(double ownCpuSeconds) const {
    const double wall = WallSeconds() - wallStart;
    // Clamped at zero because the machine's time and the benchmark's own come from different
    // accounts and may disagree slightly. If busy time grew by 25 s over 10 s and 15 s of it were
    // ours, the others used 10 s, which prints as 1.00 CPUs.
    const double others = std::max(0.0, BusySeconds() - busySeconds - ownCpuSeconds);
    std::ifstream loadavg("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    loadavg >> one >> five >> fifteen;
    char text[200];
    std::snprintf(text, sizeof text,
                  "load average %.2f %.2f %.2f; other work kept %.2f of %ld CPUs busy over these %.0f s", one,
                  five, fifteen, wall > 0 ? others / wall : 0, ::sysconf(_SC_NPROCESSORS_ONLN), wall);
    return text;
}
