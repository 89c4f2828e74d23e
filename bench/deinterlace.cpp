// SPDX-License-Identifier: GPL-3.0-or-later
// Deinterlacing: what playing interlaced clips costs, and how combed the pictures on the screen are, for
// Quorvel next to mpv in the same run.
//
//   bench_deinterlace [cpu] [comb] [--rounds N]
//
// With no section named, both run (about 10 minutes); see bench/README.md for what each prints.
#include "BenchSupport.h"
#include "PictureMeasure.h"
#include "SideBySide.h"
#include "XServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the players on an Xvfb started for each section, with clips encoded just before into one
// scratch folder. Each section builds its players as Sides without a clip and appends the clip
// last, just before a run. The cpu section hands whole sets of sides to Compare, while the comb
// section runs them one at a time and grabs the screen from a second thread. Failures travel as
// exceptions up to main, which turns them into the exit code.
struct Arguments {
    std::set<std::string> sections;
    int rounds = 3;
};

// testsrc2's moving pattern as an interlaced program stream.
std::string TestPatternClip(const TempDir& folder, const std::string& name, const std::string& size,
                            int seconds, const std::string& bitrate) {
    const std::string path = folder.file(name);
    // The source gives 50 pictures a second, two for each of the 25 frames a second that the
    // section titles name.
    InterlacedClip("testsrc2=size=" + size + ":rate=50", seconds, bitrate, path);
    return path;
}

// The test clips' diagonal stripes moving 8 pixels a field (see tests/support/make_clips.sh), 10 s.
std::string StripesClip(const TempDir& folder, const std::string& name, bool interlaced) {
    const std::string path = folder.file(name);
    // One picture is painted, then looped without end and scrolled, so geq runs for a single
    // frame. scroll takes a share of the width: 0.0111111 * 720 is 8 pixels at 50 pictures a
    // second, 0.0222222 * 720 is 16 at 25, the same speed for both clips. tinterlace then weaves
    // two pictures into each frame, which leaves 25 frames a second. The width holds exactly 20
    // stripes of 36 pixels, so the scroll wraps without a seam.
    const std::string stripes =
        "nullsrc=size=720x576:rate=" + std::string(interlaced ? "50" : "25") +
        ",geq=lum='128+96*sin(2*PI*(X+Y)/36)':cb=128:cr=128,trim=end_frame=1,"
        "loop=loop=-1:size=1,scroll=horizontal=" +
        (interlaced ? "0.0111111,tinterlace=mode=interleave_top,setfield=tff" : "0.0222222");
    // -t ends the endless loop. Only the interlaced clip gets the field-aware coding flags and the
    // top field first mark.
    Ffmpeg("-f lavfi -i \"" + stripes + "\" -t 10 -c:v mpeg2video -b:v 8M -g 12 " +
           (interlaced ? "-flags +ilme+ildct -top 1 " : "") + "-f vob '" + path + "'");
    return path;
}

// The caller's options come after the fixed ones, and the clip must still be appended by whoever
// runs the side.
Side MpvSide(const char* name, const std::string& mpv, std::vector<std::string> options,
             const std::string& display) {
    Side side{name, {mpv, "--no-config", "--ao=null"}, {}};
    side.argv.insert(side.argv.end(), options.begin(), options.end());
    side.options.env = {{"DISPLAY", display}};
    // mpv does not send the ready signal that the bench's own programs give, so the run must not
    // wait for one.
    side.options.waitReady = false;
    side.options.quiet = true;
    return side;
}

// The real program with the given decoder.conf, in a program folder of its own.
Side QuorvelSide(const char* name, const TempDir& folder, const std::string& conf,
                 const std::string& display) {
    // The counter outlives the call, so sides with different decoder.conf texts never share a
    // program folder.
    static int folders = 0;
    const std::string prog = "prog" + std::to_string(++folders);
    Side side{name, {ProgramFolder(folder, prog, BENCH_PLAY_PROBE, conf)}, {}};
    side.options.env = {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display}, {"XDG_RUNTIME_DIR", folder.path()}};
    return side;
}

void CpuSection(const TempDir& folder, const std::string& mpv, const Arguments& args) {
    constexpr int kWidth = 1280, kHeight = 1024;
    const std::string sd = TestPatternClip(folder, "576i.mpg", "720x576", 30, "5M");
    const std::string hd = TestPatternClip(folder, "1080i.mpg", "1920x1080", 20, "15M");
    XServer server(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24");
    // The mpv windows get the size the program would choose for its own, so all sides scale to the
    // same number of pixels.
    const std::string size = VideoWindowSize(kWidth, kHeight);
    std::printf("cpu: our own Xvfb %s (1280x1024x24); every window %s, Quorvel's beside its panel\n",
                server.display().c_str(), size.c_str());
    const std::vector<std::string> deinterlace{"--deinterlace=yes", "--geometry=" + size};
    std::vector<std::string> gpu{"--vo=gpu", "--gpu-context=x11egl"};
    gpu.insert(gpu.end(), deinterlace.begin(), deinterlace.end());
    // Asked with the same window size but without deinterlacing, to show which output the plain
    // mpv side below is likely to be measured on.
    std::printf("  mpv's own output: %s\n",
                MpvVideoOutput({mpv, "--no-config", "--ao=null", "--geometry=" + size}, sd).c_str());
    for (const auto& [clip, title] :
         {std::pair{sd, "  30 s of a 576i program stream (720x576, 25 frames, 5 Mb/s)"},
          {hd, "  20 s of a 1080i program stream (1920x1080, 25 frames, 15 Mb/s)"}}) {
        // Built anew for each clip, so that the clip appended below is the only one in each argv.
        // Quorvel must come first, as Compare sets the first side against the others.
        std::vector<Side> sides{QuorvelSide("Quorvel", folder, "ao=null\n", server.display()),
                                MpvSide("mpv deint", mpv, deinterlace, server.display()),
                                MpvSide("mpv gpu deint", mpv, gpu, server.display())};
        for (Side& side : sides)
            side.argv.push_back(clip);
        // Counting starts after the clips are encoded, so that their CPU time is not taken for
        // other work; the seconds Compare returns are then subtracted as the benchmark's own.
        const MachineUse machine;
        const double used = Compare(title, sides, args.rounds, &server, 1.10);
        std::printf("  machine: %s\n", machine.othersSince(used).c_str());
    }
}

// One picture of the TV's part of the X screen, as brightness.
GrayPicture GrabTv(const std::string& display) {
    constexpr int kWidth = 1920, kHeight = 1080;
    // The size and pixel format must match the buffer below: 1920 * 1080 bytes, one for each
    // pixel. The offset 1280 skips the computer screen at the left.
    const std::string command =
        "ffmpeg -hide_banner -loglevel error -nostdin -f x11grab -video_size 1920x1080 "
        "-i " +
        display + ".0+1280,0 -frames:v 1 -f rawvideo -pix_fmt gray - 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    GrayPicture picture{kWidth, kHeight, std::vector<std::uint8_t>(std::size_t(kWidth) * kHeight)};
    // A failed or cut-off grab gives an empty picture, which the caller tells by its empty pixels
    // and leaves out.
    if (!pipe ||
        std::fread(picture.pixels.data(), 1, picture.pixels.size(), pipe.get()) != picture.pixels.size())
        return {};
    return picture;
}

// With no usable grab all figures stay 0, so a median of 0 means something only when grabs is not
// 0.
struct CombFigures {
    double median = 0, lowest = 0, highest = 0;
    std::size_t grabs = 0;
};

// Runs the side to its end, grabbing the TV every 700 ms meanwhile; only grabs that show the clip count.
CombFigures CombWhilePlaying(const Side& side, const std::string& display) {
    // Only the grabber thread writes this while it runs, and it is read after the join, so it
    // needs no lock.
    std::vector<double> combs;
    std::atomic<bool> done{false};
    std::thread grabber([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            const GrayPicture shot = GrabTv(display);
            // done is checked again because the player may have ended during the grab, which could
            // then show an empty screen.
            if (!done && !shot.pixels.empty()) {
                const PictureArea middle =
                    MiddleArea(shot, 0.5); // inside the 4:3 picture, clear of its edges
                // A flat screen, as before the player's window appears, has no stripes to measure
                // and would distort the median.
                if (Contrast(shot, middle) > 30)
                    combs.push_back(CombMeasure(shot, middle));
            }
        }
    });
    RunProcess(side.argv, side.options);
    // Must be set before the join, or the grabber would loop for ever; the join may still take one
    // pause and one grab.
    done = true;
    grabber.join();
    if (combs.empty())
        return {};
    return {Median(combs), *std::min_element(combs.begin(), combs.end()),
            *std::max_element(combs.begin(), combs.end()), combs.size()};
}

void CombSection(const TempDir& folder, const std::string& mpv) {
    XServer server("3200x1080x24");
    // The split has to come before any player starts, as the TV's place is fixed in the mpv
    // geometry and in GrabTv.
    server.splitIntoComputerAndTv();
    const std::string display = server.display();
    std::printf(
        "comb: our own Xvfb %s split into a 1280x800 computer screen and a 1920x1080 TV; every player "
        "full screen on the TV\n",
        display.c_str());
    std::printf("  comb measure of the middle of the picture: sum |2 L(y) - L(y-1) - L(y+1)| / "
                "sum |L(y+1) - L(y-1)|; clean about 0.1, combed 1 and more\n");
    const std::vector<std::string> fullTv{"--vo=gpu", "--gpu-context=x11egl", "--geometry=1920x1080+1280+0",
                                          "--no-border"};
    // more is taken by value, so the shared options go in front of a copy and fullTv stays as it
    // is.
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), fullTv.begin(), fullTv.end());
        return more;
    };
    // Each player runs with and without deinterlacing, so the combed figure stands next to the one
    // it is compared with.
    const std::vector<Side> sides{
        QuorvelSide("Quorvel", folder, "ao=null\n", display),
        QuorvelSide("Quorvel deinterlace=no", folder, "ao=null\ndeinterlace=no\n", display),
        MpvSide("mpv", mpv, with({"--deinterlace=no"}), display),
        MpvSide("mpv --deinterlace=yes", mpv, with({"--deinterlace=yes"}), display),
    };
    // The progressive clip is the control: its frames hold no second field, so it shows what the
    // measure gives for the same stripes without interlacing.
    for (const auto& [clip, title] :
         {std::pair{StripesClip(folder, "stripes576i.mpg", true), "576i stripes, top field first"},
          {StripesClip(folder, "stripes576p.mpg", false), "576p stripes"}}) {
        std::printf("  %s (10 s, moving 8 pixels a field):\n", title);
        // A copy, so that the second clip is not appended after the first.
        for (Side side : sides) {
            side.argv.push_back(clip);
            const CombFigures comb = CombWhilePlaying(side, display);
            std::printf("    %-24s comb median %.3f (lowest %.3f, highest %.3f) over %zu grabs\n", side.name,
                        comb.median, comb.lowest, comb.highest, comb.grabs);
            // Each run lasts about 10 s; flushing shows its line at once even when the output goes
            // to a pipe.
            std::fflush(stdout);
        }
    }
}

Arguments Parse(int argc, char** argv) {
    Arguments a;
    const std::set<std::string> known{"cpu", "comb"};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // --rounds as the last word, without a number, falls through to the usage error. Text that
        // is no number reads as 0 and is raised to 1 round.
        if (arg == "--rounds" && i + 1 < argc)
            a.rounds = std::max(1, std::atoi(argv[++i]));
        else if (known.count(arg))
            a.sections.insert(arg);
        else
            throw std::runtime_error("usage: bench_deinterlace [cpu] [comb] [--rounds N]");
    }
    if (a.sections.empty())
        a.sections = known;
    return a;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Arguments args = Parse(argc, argv);
        const std::string mpv = FindProgram("mpv");
        // Declared before the sections run, so the folder outlives their servers and players,
        // which use files in it.
        TempDir folder;
        if (args.sections.count("cpu"))
            CpuSection(folder, mpv, args);
        if (args.sections.count("comb"))
            CombSection(folder, mpv);
        return 0;
    } catch (const std::exception& e) {
        // Catching here also makes sure the stack unwinds, so that a section's XServer ends its
        // Xvfb when a run throws.
        std::fprintf(stderr, "bench_deinterlace: %s\n", e.what());
        return 1;
    }
}
