// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the panel next to a program that only loads libmpv and a bare Qt window, with the share of
// each of the panel's steps; then taking 20,000 command-line files next to stat() of the same files. Prints
// medians and ratios.
#include "BenchSupport.h"
#include "ProcessTimer.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int Runs = 7;
constexpr int StartRounds = 25;
constexpr int ManyFiles = 20000;

// A program folder holding the probe and a decoder.conf with the outputs off.
std::string programFolder(const TempDir& f) {
    const fs::path prog = fs::path(f.path()) / "prog";
    fs::create_directories(prog);
    fs::copy_file(BENCH_PANEL_PROBE, prog / "Quorvel");
    std::ofstream(prog / "decoder.conf") << "vo=null\nao=null\n";
    return (prog / "Quorvel").string();
}

// n names in one folder, all hard links to one small clip: real clips, no disk to speak of.
std::vector<std::string> clipNames(const TempDir& f, int n) {
    const fs::path clips = fs::path(f.path()) / "clips";
    fs::create_directories(clips);
    const fs::path first = clips / "clip00000.mpg";
    Ffmpeg("-f lavfi -i testsrc2=size=176x144:rate=25 -t 1 -c:v mpeg2video -f vob '" + first.string() + "'");
    std::vector<std::string> names{first.filename().string()};
    for (int i = 1; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "clip%05d.mpg", i);
        fs::create_hard_link(first, clips / name);
        names.emplace_back(name);
    }
    return names;
}

double medianReady(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                   const std::string& cwd = "") {
    std::vector<double> t;
    TimeProcess(argv, env, cwd); // warm-up
    for (int i = 0; i < Runs; ++i)
        t.push_back(TimeProcess(argv, env, cwd).readySeconds);
    return Median(t);
}

// The panel's own account of its start-up (quorvel.startup), as (step, milliseconds since main began).
using Steps = std::vector<std::pair<std::string, double>>;

Steps readSteps(const std::string& log) {
    std::ifstream in(log);
    static const std::regex line(R"(quorvel\.startup: (.+) at ([0-9.]+) ms)");
    Steps steps;
    std::smatch m;
    for (std::string text; std::getline(in, text);)
        if (std::regex_search(text, m, line))
            steps.emplace_back(m[1].str(), std::stod(m[2].str()));
    return steps;
}

struct StartSides {
    std::vector<double> bare, libmpv, panel;
    std::vector<std::string> stepOrder;
    std::map<std::string, std::vector<double>> stepMs;
};

// The three programs in turn, round after round, so a busy moment slows all three alike. Each step's time
// is from the step before it; what comes before main (exec, the libraries loaded and bound) and after the
// last step (the ready signal) is the rest of the time to ready.
StartSides startSides(const std::string& probe, const std::map<std::string, std::string>& env,
                      const std::string& log) {
    RunOptions plain;
    plain.env = env;
    plain.requireExitZero = false;
    RunOptions traced = plain;
    traced.env["QT_LOGGING_RULES"] = "quorvel.startup.debug=true";
    traced.errorFile = log;
    StartSides s;
    const std::string loading = "exec, libraries loaded and bound, to main";
    for (int round = -1; round < StartRounds; ++round) { // round -1 warms the page cache
        const double bare = RunProcess({BENCH_BARE_WINDOW}, plain).readySeconds;
        const double libmpv = RunProcess({BENCH_LIBMPV_FLOOR}, plain).readySeconds;
        const double panel = RunProcess({probe}, traced).readySeconds;
        const Steps steps = readSteps(log);
        if (round < 0)
            continue;
        s.bare.push_back(bare);
        s.libmpv.push_back(libmpv);
        s.panel.push_back(panel);
        double before = 0;
        for (const auto& [name, at] : steps) {
            if (!s.stepMs.contains(name))
                s.stepOrder.push_back(name);
            s.stepMs[name].push_back(at - before);
            before = at;
        }
        if (!s.stepMs.contains(loading))
            s.stepOrder.insert(s.stepOrder.begin(), loading);
        s.stepMs[loading].push_back(panel * 1e3 - before);
    }
    return s;
}

void printStart(const StartSides& s) {
    const double bare = Median(s.bare), libmpv = Median(s.libmpv), panel = Median(s.panel);
    std::printf("start-up to window shown (medians of %d interleaved rounds, offscreen)\n", StartRounds);
    std::printf("  bare Qt window         %8.1f ms\n", bare * 1e3);
    std::printf("  libmpv loaded, no more %8.1f ms\n", libmpv * 1e3);
    std::printf("  Quorvel panel          %8.1f ms   ratio %.2f to libmpv loaded (goal <= 1.30), %.2f to the "
                "bare window\n",
                panel * 1e3, panel / libmpv, panel / bare);
    std::printf("  the panel's steps (median of each; the shares need not add up to 100%%):\n");
    for (const std::string& name : s.stepOrder) {
        const double ms = Median(s.stepMs.at(name));
        std::printf("    %6.2f ms %5.1f%%  %s\n", ms, 100 * ms / (panel * 1e3), name.c_str());
    }
}

double statSeconds(const std::string& folder, const std::vector<std::string>& names) {
    std::vector<double> t;
    for (int r = 0; r < Runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        struct stat st {};
        int found = 0;
        for (const auto& n : names)
            found += ::stat((folder + "/" + n).c_str(), &st) == 0;
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (found != static_cast<int>(names.size()))
            throw std::runtime_error("files missing");
    }
    return Median(t);
}

} // namespace

int main() {
    TempDir f;
    const std::string probe = programFolder(f);
    const std::map<std::string, std::string> env{{"QT_QPA_PLATFORM", "offscreen"},
                                                 {"XDG_RUNTIME_DIR", f.path()}};
    const std::vector<std::string> names = clipNames(f, ManyFiles);
    const std::string clips = f.file("clips");

    printStart(startSides(probe, env, f.file("startup.log")));

    std::vector<std::string> one{probe, names[0]};
    std::vector<std::string> many{probe};
    many.insert(many.end(), names.begin(), names.end());
    const double withOne = medianReady(one, env, clips);
    const double withMany = medianReady(many, env, clips);
    const double intake = withMany - withOne;
    const double floor = statSeconds(clips, names);
    std::printf("taking %d command-line files (start-up with them less start-up with one)\n", ManyFiles);
    std::printf("  start-up, 1 file      %8.1f ms\n", withOne * 1e3);
    std::printf("  start-up, %d files %8.1f ms\n", ManyFiles, withMany * 1e3);
    std::printf("  intake                %8.1f ms\n", intake * 1e3);
    std::printf("  stat() of the files   %8.1f ms   ratio %.2f\n", floor * 1e3, intake / floor);
    return 0;
}
