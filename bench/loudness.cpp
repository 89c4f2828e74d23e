// SPDX-License-Identifier: GPL-3.0-or-later
// One loudness on the television: six clips from -12 to -36 LUFS played in list play at loudness=-24, what
// reaches the sound output measured clip by clip, next to mpv as it is and mpv with libavfilter's loudnorm;
// how long an hour of program stream takes to measure; the CPU of a play with loudness on against off.
#include "BenchSupport.h"
#include "LoudnessWorker.h"
#include "MpvDecoder.h"
#include "PageCache.h"
#include "ProcessTimer.h"
#include "SideBySide.h"

#include <QApplication>
#include <QThread>
#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

constexpr double kTarget = -24;
constexpr int kClipSeconds = 20;

struct ClipKind {
    const char* name;
    const char* audio; // an ffmpeg lavfi source, 48 kHz
};

// From about -12 to -36 LUFS: steady tones and noises, bursts with pauses as speech has, and passages of
// different loudness.
constexpr std::array<ClipKind, 6> kClips{{
    {"tone -12", "sine=frequency=1000:sample_rate=48000,volume=9dB"},
    {"noise -15", "aevalsrc=0.55*(random(0)-0.5):s=48000"},
    {"bursts -21", "aevalsrc=0.9*(random(0)-0.5)*lt(mod(t\\,0.6)\\,0.35)*(0.6+0.4*sin(2*PI*4*t)):s=48000"},
    {"pink -29", "anoisesrc=color=pink:amplitude=0.2:sample_rate=48000"},
    {"tone -32", "sine=frequency=440:sample_rate=48000,volume=-11dB"},
    // Loud and quiet passages in turn, 16 dB apart: a clip with a loudness range of its own to keep.
    {"dynamic -34", "anoisesrc=color=pink:amplitude=0.1:sample_rate=48000,volume=if(lt(mod(t\\,8)\\,4)\\,1\\,"
                    "0.16):eval=frame"},
}};

std::string MakeClip(const TempDir& dir, int index, const std::string& audio, int seconds) {
    const std::string path = dir.file("clip" + std::to_string(index) + ".mpg");
    Ffmpeg("-f lavfi -i testsrc2=size=64x48:rate=25 -f lavfi -i '" + audio + "' -t " +
           std::to_string(seconds) + " -c:v mpeg2video -c:a mp2 -b:a 256k -f vob '" + path + "'");
    return path;
}

struct Figures {
    double integrated = NAN, range = NAN, peak = NAN;
};

// ffmpeg's own meter (ebur128, true peak on) over from..to seconds of a file's first audio stream.
Figures Measure(const std::string& file, double from = 0, double to = 1e9) {
    const std::string command = "ffmpeg -hide_banner -nostats -nostdin -i '" + file +
                                "' -af atrim=" + std::to_string(from) + ":" + std::to_string(to) +
                                ",ebur128=peak=true -f null - 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("popen");
    std::string out;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    ::pclose(pipe);
    const auto summary = out.rfind("Summary:");
    if (summary == std::string::npos)
        throw std::runtime_error("ffmpeg gave no loudness for " + file);
    const std::string tail = out.substr(summary);
    const auto value = [&](const char* label) {
        std::smatch m;
        const std::regex re(std::string(label) + R"(\s+(-?[0-9.]+|-inf))");
        return std::regex_search(tail, m, re) ? std::stod(m[1].str()) : NAN;
    };
    return {value("I:"), value("LRA:"), value("Peak:")};
}

// The real decoder playing the clips one after the other as list play does: each set to follow the one
// before, so mpv joins them; its sound written to a file.
std::string PlayInListPlay(const TempDir& dir, const std::vector<std::string>& clips) {
    const std::string wav = dir.file("quorvel.wav");
    const std::string folder = dir.file("prog") + "/";
    fs::create_directories(folder);
    std::ofstream(folder + "decoder.conf")
        << "vo=null\nao=pcm\nao-pcm-file=" << wav << "\nloudness=" << kTarget << "\n";
    struct Events : DecoderEvents {
        int started = 0;
        void CutReached() override {}
        void FollowingStarted() override { ++started; }
    } events;
    {
        MpvDecoder decoder(folder);
        decoder.DeviceStartUp();
        decoder.setEvents(&events);
        decoder.setInputFileName(clips[0]);
        decoder.PlayerRun();
        for (std::size_t i = 1; i <= clips.size(); ++i) {
            decoder.setFollowing(i < clips.size() ? std::optional(FollowingClip{0, clips[i]}) : std::nullopt);
            const auto until = BenchClock::now() + std::chrono::seconds(3 * kClipSeconds);
            const auto done = [&] {
                return i < clips.size() ? events.started == static_cast<int>(i)
                                        : decoder.Position() >= decoder.Duration() && decoder.Duration() > 0;
            };
            while (!done() && BenchClock::now() < until) {
                QCoreApplication::processEvents();
                QThread::msleep(5);
            }
            if (!done())
                throw std::runtime_error("list play stopped at clip " + std::to_string(i));
        }
    } // shut down: the sound file is complete
    return wav;
}

std::string PlayWithMpv(const TempDir& dir, const std::string& name, const std::vector<std::string>& clips,
                        const std::string& filter) {
    const std::string wav = dir.file(name + ".wav");
    std::string command = "mpv --no-config --really-quiet --vo=null --ao=pcm --ao-pcm-file='" + wav +
                          "' --gapless-audio=weak " + filter;
    for (const auto& clip : clips)
        command += " '" + clip + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("mpv failed: " + command);
    return wav;
}

double Spread(const std::vector<Figures>& f) {
    double lo = 1e9, hi = -1e9;
    for (const Figures& x : f) {
        lo = std::min(lo, x.integrated);
        hi = std::max(hi, x.integrated);
    }
    return hi - lo;
}

void ListPlay(const TempDir& dir) {
    std::vector<std::string> clips;
    for (std::size_t i = 0; i < kClips.size(); ++i)
        clips.push_back(MakeClip(dir, static_cast<int>(i), kClips[i].audio, kClipSeconds));
    const std::string ours = PlayInListPlay(dir, clips);
    const std::string plain = PlayWithMpv(dir, "mpv", clips, "");
    const std::string loudnorm = PlayWithMpv(dir, "loudnorm", clips, "--af=lavfi=[loudnorm=I=-24]");
    std::vector<Figures> source, q, m, n, first;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        // Each clip's own stretch of the output, a little in from its ends (mpv's joins move by a frame).
        const double from = static_cast<double>(i) * kClipSeconds;
        source.push_back(Measure(clips[i], 0.5, kClipSeconds - 0.5));
        q.push_back(Measure(ours, from + 0.5, from + kClipSeconds - 0.5));
        m.push_back(Measure(plain, from + 0.5, from + kClipSeconds - 0.5));
        n.push_back(Measure(loudnorm, from + 0.5, from + kClipSeconds - 0.5));
        first.push_back(Measure(ours, from + 0.05, from + 0.45));
    }
    std::printf("six clips in list play, loudness=%.0f; integrated LUFS / loudness range LU / true peak dBTP "
                "of what reached the sound output\n",
                kTarget);
    std::printf("  %-11s %-20s %-20s %-8s %-14s %s\n", "clip", "source", "Quorvel", "mpv", "mpv loudnorm",
                "Quorvel's first 0.4 s");
    double changeOurs = 0, changeNorm = 0;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        std::printf(
            "  %-11s %6.1f %5.1f %6.1f  %6.1f %5.1f %6.1f  %6.1f   %6.1f %5.1f    %6.1f LUFS, peak %.1f\n",
            kClips[i].name, source[i].integrated, source[i].range, source[i].peak, q[i].integrated,
            q[i].range, q[i].peak, m[i].integrated, n[i].integrated, n[i].range, first[i].integrated,
            first[i].peak);
        changeOurs = std::max(changeOurs, std::abs(q[i].range - source[i].range));
        changeNorm = std::max(changeNorm, std::abs(n[i].range - source[i].range));
    }
    std::printf("  spread across the clips: Quorvel %.1f LU, mpv %.1f LU, mpv loudnorm %.1f LU (goal: within "
                "+-0.5 of %.0f where the peak allows)\n",
                Spread(q), Spread(m), Spread(n), kTarget);
    std::printf("  largest change of a clip's loudness range: Quorvel %.1f LU, mpv loudnorm %.1f LU (goal: "
                "none)\n",
                changeOurs, changeNorm);
}

// The worker as the decoder runs it (niced, its reads at the lowest priority), measuring one file whole.
double MeasureWhole(const std::string& path, LoudnessResult& result) {
    std::mutex lock;
    std::condition_variable done;
    std::optional<LoudnessResult> got;
    LoudnessWorker::Listener listener;
    listener.measured = [&](const LoudnessReport& report) {
        const std::lock_guard guard(lock);
        got = report.result;
        done.notify_all();
    };
    const auto start = BenchClock::now();
    LoudnessWorker worker("", listener);
    worker.request(path, LoudnessScope::Whole);
    std::unique_lock guard(lock);
    done.wait(guard, [&] { return got.has_value(); });
    result = *got;
    return SecondsSince(start);
}

// An hour of DVD-like recording (720x576 MPEG-2 at 5 Mb/s, MP2 sound): one six-minute recording joined
// to itself byte for byte, as recordings are, ten times.
void MeasuringSpeed(const TempDir& dir) {
    const std::string part = dir.file("six-minutes.mpg");
    Ffmpeg(
        "-f lavfi -i testsrc2=size=720x576:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 -t 360 "
        "-c:v mpeg2video -b:v 5M -maxrate 5M -bufsize 1835k -g 12 -c:a mp2 -b:a 192k -f vob '" +
        part + "'");
    const std::string hour = dir.file("hour.mpg");
    std::string cat = "cat";
    for (int i = 0; i < 10; ++i)
        cat += " '" + part + "'";
    if (std::system((cat + " > '" + hour + "'").c_str()) != 0)
        throw std::runtime_error("cat failed");
    fs::remove(part);
    const std::string other = MakeClip(dir, 99, "sine=frequency=440:sample_rate=48000", 600);
    // Another clip plays meanwhile, as it would on the panel.
    const std::string player = "mpv --no-config --really-quiet --vo=null --ao=null --loop-file=inf '" +
                               other + "' & echo $! > '" + dir.file("player.pid") + "'";
    if (std::system(player.c_str()) != 0)
        throw std::runtime_error("mpv could not be started");
    std::printf("measuring an hour of program stream (%.2f GB, MP2 sound) while another clip plays\n",
                static_cast<double>(fs::file_size(hour)) / 1e9);
    for (const bool cold : {true, false}) {
        if (cold && !DropFromCache(hour))
            std::printf("  (the kernel keeps the file in its cache: the cold run is warm)\n");
        struct rusage before {
        }, after{};
        ::getrusage(RUSAGE_SELF, &before);
        LoudnessResult result;
        const double seconds = MeasureWhole(hour, result);
        ::getrusage(RUSAGE_SELF, &after);
        const auto cpu = [](const rusage& r) {
            return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
                   static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
        };
        std::printf("  %s: %.1f s (goal <= 15 s cold), CPU %.1f s; %.1f s of audio, %.1f LUFS%s\n",
                    cold ? "cold" : "warm", seconds, cpu(after) - cpu(before),
                    result.loudness.measuredSeconds, result.loudness.integratedLufs,
                    result.ok() ? "" : (" " + result.error).c_str());
    }
    if (std::system(("kill $(cat '" + dir.file("player.pid") + "')").c_str()) != 0)
        std::printf("  (the other clip's player had ended)\n");
}

// The real program playing a clip to its end with loudness on and off, in turns; the clip is measured
// afresh in every run with it on (no cache is kept between runs).
void PlayingCpu(const TempDir& dir, int rounds) {
    // A DVD-like recording (720x576 MPEG-2 at 5 Mb/s, MP2 sound), as most clips played are.
    const std::string clip = dir.file("sd.mpg");
    Ffmpeg("-f lavfi -i testsrc2=size=720x576:rate=25 -f lavfi -i "
           "anoisesrc=color=pink:amplitude=0.2:sample_rate=48000 "
           "-t 30 -c:v mpeg2video -b:v 5M -maxrate 5M -bufsize 1835k -g 12 -c:a mp2 -b:a 192k -f vob '" +
           clip + "'");
    const std::string off = ProgramFolder(dir, "prog-off", BENCH_PLAY_PROBE, "vo=null\nao=null\n");
    const std::string on =
        ProgramFolder(dir, "prog-on", BENCH_PLAY_PROBE, "vo=null\nao=null\nloudness=-24\n");
    RunOptions options;
    options.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", dir.path()}};
    options.quiet = true;
    std::vector<double> cpuOff, cpuOn, cpuCached;
    for (int r = 0; r < rounds; ++r) {
        cpuOff.push_back(RunProcess({off, clip}, options).cpuSeconds);
        fs::remove(fs::path(on).parent_path() / "loudness.cache");
        cpuOn.push_back(RunProcess({on, clip}, options).cpuSeconds);
        cpuCached.push_back(RunProcess({on, clip}, options).cpuSeconds);
    }
    std::printf("playing a 30 s 720x576 recording to its end (outputs off), medians of %d rounds in turn\n",
                rounds);
    std::printf(
        "  CPU loudness off %.2f s; on %.2f s, the clip measured meanwhile: ratio %.3f (goal <= 1.03); "
        "on, known from the cache: %.2f s, ratio %.3f\n",
        Median(cpuOff), Median(cpuOn), Median(cpuOn) / Median(cpuOff), Median(cpuCached),
        Median(cpuCached) / Median(cpuOff));
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int rounds = 5;
    std::string only; // one part alone: "list", "playing" or "measuring"; all of them by default
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
    }
    if (!only.empty() && only != "list" && only != "playing" && only != "measuring") {
        std::fprintf(stderr, "bench_loudness: --only takes list, playing or measuring\n");
        return 2;
    }
    const auto runs = [&only](const char* part) { return only.empty() || only == part; };
    try {
        int qtArgc = 1;
        char* qtArgv[] = {argv[0], nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The file output runs ahead of the clock, and mpv says so for every clip.
        qputenv("QT_LOGGING_RULES", "quorvel.decoder.warning=false");
        QApplication app(qtArgc, qtArgv);
        std::setlocale(LC_NUMERIC, "C");
        TempDir dir;
        if (runs("list"))
            ListPlay(dir);
        if (runs("playing"))
            PlayingCpu(dir, rounds);
        if (runs("measuring"))
            MeasuringSpeed(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_loudness: %s\n", e.what());
        return 1;
    }
    return 0;
}
