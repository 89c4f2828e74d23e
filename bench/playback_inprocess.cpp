// SPDX-License-Identifier: GPL-3.0-or-later
// The sections of bench_playback that run the decoder and the panel in this process, offscreen, with video
// and audio output off: the time a play click takes to return, and the seeks a play issues.
#include "BenchPanel.h"
#include "BenchSupport.h"
#include "MpvDecoder.h"
#include "Playback.h"
#include "ProcessTimer.h"
#include "RandomSource.h"
#include "TForm1.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mpv/client.h>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kLoadRepeats = 15;

// A program folder (ending in "/") whose decoder.conf turns video and audio output off.
std::string OutputsOffFolder(const std::string& folder) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "decoder.conf") << "vo=null\nao=null\n";
    return folder;
}

// Lets the clip that was just stopped wind down, and runs the drains its events queued, so that each load
// starts from a decoder at rest.
void Settle() {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

using MpvOptions = std::vector<std::pair<const char*, const char*>>;

// What any libmpv client sets to play without a picture or sound and stay up between clips.
const MpvOptions kPlainOptions{{"config", "no"},     {"terminal", "no"}, {"idle", "yes"},
                               {"keep-open", "yes"}, {"vo", "null"},     {"ao", "null"}};
// The decoder's own options that change what a load does: no scripts (mpv's ytdl hook runs on every
// load), only libavformat's demuxers on local files, no search for external subtitle or audio files.
const MpvOptions kDecoderLoadOptions{{"load-scripts", "no"},
                                     {"ytdl", "no"},
                                     {"demuxer", "lavf"},
                                     {"demuxer-lavf-o", "protocol_whitelist=file"},
                                     {"load-unsafe-playlists", "no"},
                                     {"access-references", "no"},
                                     {"sub-auto", "no"},
                                     {"audio-file-auto", "no"}};

// libmpv on its own: the floor of a load.
class MpvAlone {
public:
    explicit MpvAlone(const std::vector<MpvOptions>& options) : handle(mpv_create()) {
        if (!handle)
            throw std::runtime_error("mpv_create failed");
        for (const MpvOptions& set : options)
            for (const auto& [name, value] : set)
                mpv_set_option_string(handle, name, value);
        if (mpv_initialize(handle) < 0)
            throw std::runtime_error("mpv_initialize failed");
    }
    ~MpvAlone() { mpv_terminate_destroy(handle); }
    MpvAlone(const MpvAlone&) = delete;
    MpvAlone& operator=(const MpvAlone&) = delete;

    // loadfile to MPV_EVENT_FILE_LOADED, or on to the first report of the clip's duration (what PlayerRun
    // waits for); then stopped again, untimed.
    double load(const std::string& clip, bool untilDuration = false) {
        const char* load[] = {"loadfile", clip.c_str(), "replace", nullptr};
        const auto start = BenchClock::now();
        if (mpv_command(handle, load) < 0)
            throw std::runtime_error("loadfile failed");
        waitFor(MPV_EVENT_FILE_LOADED);
        if (untilDuration) {
            mpv_observe_property(handle, kDurationId, "duration", MPV_FORMAT_DOUBLE);
            waitFor(MPV_EVENT_PROPERTY_CHANGE);
            mpv_unobserve_property(handle, kDurationId);
        }
        const double seconds = SecondsSince(start);
        const char* stop[] = {"stop", nullptr};
        mpv_command(handle, stop);
        waitFor(MPV_EVENT_END_FILE);
        return seconds;
    }

private:
    static constexpr std::uint64_t kDurationId = 1;

    void waitFor(mpv_event_id wanted) {
        for (;;) {
            const mpv_event* event = mpv_wait_event(handle, 10);
            if (event->event_id == wanted)
                return;
            if (event->event_id == MPV_EVENT_NONE)
                throw std::runtime_error("no answer from libmpv");
        }
    }

    mpv_handle* handle;
};

// The decoder's play: setInputFileName and PlayerRun, which returns once the clip is loaded and its length
// known. Stopped again, untimed.
double QuorvelLoad(MpvDecoder& decoder, const std::string& clip) {
    const auto start = BenchClock::now();
    decoder.setInputFileName(clip);
    decoder.PlayerRun();
    const double seconds = SecondsSince(start);
    decoder.PlayerStop();
    return seconds;
}

void CompareLoads(const char* what, const std::string& clip, MpvDecoder& decoder, MpvAlone& plain,
                  MpvAlone& matched) {
    // A first round, untimed in the medians: the first load of a kind in a process pays for more.
    std::vector<double> first;
    for (auto* m : {&plain, &matched}) {
        first.push_back(m->load(clip));
        Settle();
    }
    first.push_back(QuorvelLoad(decoder, clip));
    Settle();
    std::vector<double> q, p, m, d;
    for (int i = 0; i < kLoadRepeats; ++i) {
        q.push_back(QuorvelLoad(decoder, clip));
        Settle();
        p.push_back(plain.load(clip));
        Settle();
        m.push_back(matched.load(clip));
        Settle();
        d.push_back(matched.load(clip, true));
        Settle();
    }
    const double mq = Median(q), mp = Median(p), mm = Median(m), md = Median(d);
    std::printf("  %s\n", what);
    std::printf("    Quorvel PlayerRun                %6.1f ms   (first %.1f ms)\n", mq * 1e3,
                first[2] * 1e3);
    std::printf("    mpv                              %6.1f ms   (first %.1f ms)   ratio %.2f\n", mp * 1e3,
                first[0] * 1e3, mq / mp);
    std::printf("    mpv with the decoder's options   %6.1f ms   (first %.1f ms)   ratio %.2f\n", mm * 1e3,
                first[1] * 1e3, mq / mm);
    std::printf("      and on to the duration reported  %6.1f ms                   ratio %.2f\n", md * 1e3,
                mq / md);
    std::fflush(stdout);
}

} // namespace

void LoadSection(const Clips& clips, const std::string& scratch) {
    std::printf("load: setInputFileName + PlayerRun, next to libmpv's loadfile to MPV_EVENT_FILE_LOADED "
                "(medians of %d, in turn)\n",
                kLoadRepeats);
    const std::string folder = OutputsOffFolder(scratch + "/load/");
    auto start = BenchClock::now();
    MpvDecoder decoder(folder);
    decoder.DeviceStartUp();
    const double quorvelUp = SecondsSince(start);
    start = BenchClock::now();
    MpvAlone plain({kPlainOptions});
    const double mpvUp = SecondsSince(start);
    MpvAlone matched({kPlainOptions, kDecoderLoadOptions});
    std::printf("  decoder up, once at start-up: Quorvel %.1f ms, mpv_create + mpv_initialize %.1f ms\n",
                quorvelUp * 1e3, mpvUp * 1e3);
    CompareLoads("720x576 program stream, 60 s", clips.programStream, decoder, plain, matched);
    CompareLoads("MPEG-2 elementary stream, 10 s", clips.elementary, decoder, plain, matched);
}

namespace {

// The real panel with the real decoder, started with clip on its command line, so it autoplays; the event
// loop runs for the given time with Timer1 ticking the progress timer.
void CountSeeks(const char* what, const std::string& clip, int playMs, const std::string& folder) {
    MpvDecoder decoder(folder);
    BenchPanel panel(decoder, folder, {clip});
    TForm1& form = panel.form;
    PrintingReporter& errors = panel.errors;
    form.show();
    int ticks = 0;
    QObject::connect(&form.progressTimer().timer(), &QTimer::timeout, [&ticks] { ++ticks; });
    // A loop of our own: QCoreApplication::quit would close the panel, and with it the decoder, first.
    QEventLoop play;
    QTimer::singleShot(playMs, &play, &QEventLoop::quit);
    play.exec();
    const int position = decoder.Position(), length = decoder.Duration();
    const int seeks = decoder.seeksIssued();
    form.close();
    std::printf(
        "  %-28s %5.1f s played, %d ticks, position %d of %d ms, errors %d: seeks issued %d (goal 0)\n", what,
        playMs / 1000.0, ticks, position, length, errors.count, seeks);
    std::fflush(stdout);
}

} // namespace

void SeekSection(const Clips& clips, const std::string& scratch) {
    std::printf("seeks: the real panel and decoder, Timer1 following the position every 100 ms\n");
    const std::string folder = OutputsOffFolder(scratch + "/seeks/");
    CountSeeks("720x576 program stream", clips.programStream, 20000, folder);
    // Played past its end: the end of a clip is where the bar's write-back meets the length.
    CountSeeks("10 s elementary stream", clips.elementary, 12000, folder);
}
