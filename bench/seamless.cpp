// SPDX-License-Identifier: GPL-3.0-or-later
// List play's transitions as the screen shows them: from the last new picture of a clip to the first
// picture of the clip that follows, and where the clip was cut against its end-of-clip margin. Quorvel
// (the real panel and decoder in this process) with the next clip prepared in the decoder, the same panel
// with every end left to the progress timer's tick (as list play was before), and mpv's own playlist, in
// turns, in the same run, on one Xvfb.
//
//   bench_seamless [--rounds N]
//
// The picture is grabbed with ffmpeg's x11grab, 50 times a second, from a small area in the middle of the
// TV screen. Clip A shows a flat grey that brightens with every frame (25 a second), so each grab tells
// which frame of A is on the screen; clip B is flat white. See bench/README.md.
#include "BenchPanel.h"
#include "BenchSupport.h"
#include "ForwardingDecoder.h"
#include "LoopLatency.h"
#include "MpvDecoder.h"
#include "ScreenGrab.h"
#include "XServer.h"

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kChomboMs = 300;
constexpr int kGrabRate = 50;
constexpr int kFrameMs = 40; // of the clips, 25 a second
constexpr int kPairs = 5;    // A then B, so five transitions from A to B a run

// A: 2 s whose flat grey steps up by 3 levels a frame from 40; B: 2 s of flat 235. Both with a tone, as
// the clips a panel plays have sound.
struct Clips {
    std::string a, b;
};

Clips MakeClips(const TempDir& folder) {
    const std::string tone = " -f lavfi -i sine=frequency=440:sample_rate=48000 -t 2 -c:a mp2 -b:a 64k ";
    const std::string video = " -c:v mpeg2video -g 12 -b:v 2M -f vob ";
    Clips clips{folder.file("a.mpg"), folder.file("b.mpg")};
    Ffmpeg("-f lavfi -i \"nullsrc=size=320x240:rate=25,geq=lum='40+3*N':cb=128:cr=128\"" + tone + video +
           "'" + clips.a + "'");
    Ffmpeg("-f lavfi -i \"nullsrc=size=320x240:rate=25,geq=lum=235:cb=128:cr=128\"" + tone + video + "'" +
           clips.b + "'");
    return clips;
}

// What one run showed: per transition from A to B, the gap and where A was cut.
struct Figures {
    std::vector<double> gapsMs;
    std::vector<double> cutErrorsMs; // the end of A's last frame less the cut; 0 to 40 is on the frame
    int blackPictures = 0;           // grabbed between the two clips
    int rewinds = 0;                 // transitions that showed an earlier frame of A before B
    std::vector<double> lastFrames;
};

enum class Shows { Black, A, B };

Shows Classify(double mean) {
    if (mean < 12)
        return Shows::Black;
    return mean > 230 ? Shows::B : Shows::A;
}

// Walks the grabs: each A run counts its frames by their grey, each step from A to B is a transition.
Figures Analyse(const std::vector<double>& means, double cutMs) {
    Figures f;
    if (std::getenv("BENCH_SEAMLESS_DUMP")) { // every grab's grey, to look at the run by eye
        for (double m : means)
            std::printf("%.0f ", m);
        std::printf("\n");
    }
    // A's grey as grabbed: lum 40 + 3 a frame, stretched from video range (16 to 235) to 0 to 255.
    constexpr double kFrameZero = (40 - 16) * 255.0 / 219, kStep = 3 * 255.0 / 219;
    std::size_t lastNew = 0; // where A's latest frame so far first showed
    double latest = 0;       // its grey
    bool inA = false, wentBack = false;
    int blacks = 0;
    for (std::size_t i = 0; i < means.size(); ++i) {
        const Shows s = Classify(means[i]);
        if (s == Shows::A) {
            if (!inA || means[i] > latest + kStep / 2) { // a new frame of A
                lastNew = i;
                latest = means[i];
                wentBack = false;
                blacks = 0;
            } else if (means[i] < latest - kStep / 2) { // an earlier frame of A again (a rewind)
                wentBack = true;
            }
            inA = true;
        } else if (s == Shows::Black) {
            ++blacks;
        } else if (inA) { // the first picture of B after A
            inA = false;
            f.gapsMs.push_back(static_cast<double>(i - lastNew) * 1000.0 / kGrabRate);
            const double frame = std::round((latest - kFrameZero) / kStep);
            f.lastFrames.push_back(frame);
            f.cutErrorsMs.push_back((frame + 1) * kFrameMs - cutMs);
            f.blackPictures += blacks;
            f.rewinds += wentBack ? 1 : 0;
            blacks = 0;
        } else {
            blacks = 0;
        }
    }
    return f;
}

// The panel's decoder with nothing prepared ahead: every end is the tick's, and every start a load.
class TickOnly final : public ForwardingDecoder {
public:
    using ForwardingDecoder::ForwardingDecoder;
    void setFollowing(std::optional<FollowingClip>) override {}
    bool endsClipItself() override { return false; }
    void setEvents(DecoderEvents*) override {}
};

// The real panel plays A B A B ... in list play with the margin, until it stops after the last; returns
// the grabs and, through lengthMs, A's length as the decoder has it.
std::vector<double> PlayPanel(bool prepared, const Clips& clips, const TempDir& scratch, const XServer& x,
                              std::int32_t& lengthMs, std::vector<double>& latesMs) {
    static int runs = 0;
    const std::string folder = scratch.path() + "/panel" + std::to_string(++runs) + "/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "decoder.conf") << "ao=null\n";
    MpvDecoder mpv(folder);
    TickOnly tickOnly(mpv);
    DecoderControl& decoder = prepared ? static_cast<DecoderControl&>(mpv) : tickOnly;
    BenchPanel panel(decoder, folder);
    TForm1& form = panel.form;
    SignalAwareReporter& reporter = panel.reporter;
    form.show();
    for (int i = 0; i < kPairs; ++i) {
        form.playlist().append(clips.a);
        form.playlist().append(clips.b);
    }
    form.playlist().select(0);
    RunEventsFor(500); // the panel and the video window settle, the settings read
    form.transport().setListPlayFlags(true, false);
    form.transport().setRandomOn(false);
    form.clipEnding().setChomboMs(kChomboMs);
    ScreenGrab grab(x.display(), folder + "grab.raw", kTvMiddle, kGrabRate);
    RunEventsFor(500);
    const auto started = BenchClock::now();
    LoopLatency latency;
    Guarded(reporter, [&] { form.transport().BtPlayClick(); });
    const auto deadline = BenchClock::now() + std::chrono::seconds(4 * kPairs * 2 + 10);
    lengthMs = 0;
    while (form.transport().IsPlaying() && BenchClock::now() < deadline) {
        if (form.transport().CurrentFile() == clips.a) // the decoder's length of A, once our scan has it
            lengthMs = std::max(lengthMs, mpv.Duration());
        RunEventsFor(50);
    }
    std::vector<double> means = grab.stop();
    const std::vector<double>& lates = latency.latesMs();
    latesMs.insert(latesMs.end(), lates.begin(), lates.end());
    std::printf("    (panel run of %.1f s: %zu grabs, %d clips started at the cut with no load)\n",
                SecondsSince(started), means.size(), mpv.followingStarts());
    if (panel.errors.count)
        std::printf("    (%d panel errors)\n", panel.errors.count);
    form.close();
    return means;
}

std::vector<double> PlayMpv(const Clips& clips, const TempDir& scratch, const XServer& x, double cutMs) {
    static int runs = 0;
    const std::string file = scratch.path() + "/mpv" + std::to_string(++runs) + ".raw";
    ScreenGrab grab(x.display(), file, kTvMiddle, kGrabRate);
    std::string command = "DISPLAY=" + x.display() +
                          " mpv --no-config --really-quiet --ao=null --vo=gpu --gpu-sw=yes --no-border"
                          " --geometry=1920x1080+1280+0 --end=" +
                          std::to_string(cutMs / 1000.0);
    for (int i = 0; i < kPairs; ++i)
        command += " '" + clips.a + "' '" + clips.b + "'";
    if (std::system(command.c_str()) != 0)
        std::printf("    (mpv failed)\n");
    return grab.stop();
}

double Median(std::vector<double> v) {
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Worst(const std::vector<double>& v) {
    double worst = 0;
    for (double x : v)
        worst = std::max(worst, std::abs(x));
    return worst;
}

void PrintLatency(const char* name, const std::vector<double>& latesMs) {
    const Lateness late = Summarise(latesMs);
    std::printf(
        "  %-34s the panel's event loop, a call due every 10 ms while clips play (%zu calls): late by "
        "median %.1f ms, 95%% %.1f ms, 99%% %.1f ms, worst %.1f ms\n",
        name, late.calls, late.median, late.p95, late.p99, late.worst);
}

void Print(const char* name, const std::vector<Figures>& runs) {
    Figures all;
    for (const Figures& f : runs) {
        all.gapsMs.insert(all.gapsMs.end(), f.gapsMs.begin(), f.gapsMs.end());
        all.cutErrorsMs.insert(all.cutErrorsMs.end(), f.cutErrorsMs.begin(), f.cutErrorsMs.end());
        all.lastFrames.insert(all.lastFrames.end(), f.lastFrames.begin(), f.lastFrames.end());
        all.blackPictures += f.blackPictures;
        all.rewinds += f.rewinds;
    }
    std::printf("  %-34s transitions %2zu  gap median %5.0f ms, worst %5.0f ms  cut error median %+5.0f ms, "
                "worst %5.0f ms  black pictures %d  A shown going back %d\n",
                name, all.gapsMs.size(), Median(all.gapsMs), Worst(all.gapsMs), Median(all.cutErrorsMs),
                Worst(all.cutErrorsMs), all.blackPictures, all.rewinds);
    std::printf("    gaps:");
    for (double g : all.gapsMs)
        std::printf(" %.0f", g);
    std::printf("  last frames of A:");
    for (double k : all.lastFrames)
        std::printf(" %.0f", k);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 2;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
    try {
        TempDir scratch;
        const Clips clips = MakeClips(scratch);
        XServer x("3200x1080x24");
        x.splitIntoComputerAndTv();
        x.serveThisProcess();
        int qtArgc = 1;
        char* qtArgv[] = {argv[0], nullptr};
        QApplication app(qtArgc, qtArgv);

        std::vector<Figures> prepared, ticked, mpv;
        std::vector<double> preparedLates, tickedLates;
        std::int32_t lengthMs = 0;
        for (int round = 0; round < rounds; ++round) {
            // Each run's own cut: the length is the decoder's, read once A's scan is in.
            std::vector<double> means = PlayPanel(true, clips, scratch, x, lengthMs, preparedLates);
            prepared.push_back(Analyse(means, lengthMs - kChomboMs));
            means = PlayPanel(false, clips, scratch, x, lengthMs, tickedLates);
            ticked.push_back(Analyse(means, lengthMs - kChomboMs));
            const double cutMs = lengthMs - kChomboMs;
            mpv.push_back(Analyse(PlayMpv(clips, scratch, x, cutMs), cutMs));
        }
        std::printf(
            "list play, A (a new frame every 40 ms) then B, CHOMBO %d, A's length %d ms, so the cut at "
            "%d ms; the screen grabbed every %d ms\n",
            kChomboMs, lengthMs, lengthMs - kChomboMs, 1000 / kGrabRate);
        Print("Quorvel, next clip prepared", prepared);
        Print("Quorvel, ends left to the tick", ticked);
        Print("mpv's playlist (--end at the cut)", mpv);
        PrintLatency("Quorvel, next clip prepared", preparedLates);
        PrintLatency("Quorvel, ends left to the tick", tickedLates);
        std::printf("  goal: gap median <= 40 ms and never above mpv's; cut error within one frame (0 to 40 "
                    "ms: the cut falls in A's last frame)\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_seamless: %s\n", e.what());
        return 1;
    }
    return 0;
}
