// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the panel next to a bare Qt window, and taking 20,000 command-line files next to stat() of
// the same files. Prints medians and ratios.
#include "BenchSupport.h"
#include "ProcessTimer.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int Runs = 7;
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

    const double bare = medianReady({BENCH_BARE_WINDOW}, env);
    const double libmpv = medianReady({BENCH_LIBMPV_FLOOR}, env);
    const double panel = medianReady({probe}, env);
    std::printf("start-up to window shown (median of %d, offscreen)\n", Runs);
    std::printf("  bare Qt window        %8.1f ms\n", bare * 1e3);
    std::printf("  libmpv loaded, no more%8.1f ms\n", libmpv * 1e3);
    std::printf("  Quorvel panel         %8.1f ms   ratio %.2f to the bare window, %.2f to libmpv loaded\n",
                panel * 1e3, panel / bare, panel / libmpv);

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
