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
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mpv/client.h>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kLoadRepeats = 9;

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

// libmpv on its own, with the options that matter for loading as the decoder has them: the floor.
class MpvAlone {
public:
    MpvAlone() : handle(mpv_create()) {
        if (!handle)
            throw std::runtime_error("mpv_create failed");
        for (const auto& [name, value] : {std::pair{"config", "no"},
                                          {"terminal", "no"},
                                          {"idle", "yes"},
                                          {"keep-open", "yes"},
                                          {"vo", "null"},
                                          {"ao", "null"}})
            mpv_set_option_string(handle, name, value);
        if (mpv_initialize(handle) < 0)
            throw std::runtime_error("mpv_initialize failed");
    }
    ~MpvAlone() { mpv_terminate_destroy(handle); }
    MpvAlone(const MpvAlone&) = delete;
    MpvAlone& operator=(const MpvAlone&) = delete;

    // loadfile to MPV_EVENT_FILE_LOADED; then stopped again, untimed.
    double load(const std::string& clip) {
        const char* load[] = {"loadfile", clip.c_str(), "replace", nullptr};
        const auto start = BenchClock::now();
        if (mpv_command(handle, load) < 0)
            throw std::runtime_error("loadfile failed");
        waitFor(MPV_EVENT_FILE_LOADED);
        const double seconds = SecondsSince(start);
        const char* stop[] = {"stop", nullptr};
        mpv_command(handle, stop);
        waitFor(MPV_EVENT_END_FILE);
        return seconds;
    }

private:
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

void CompareLoads(const char* what, const std::string& clip, MpvDecoder& decoder, MpvAlone& mpv) {
    const double firstQuorvel = QuorvelLoad(decoder, clip);
    Settle();
    const double firstMpv = mpv.load(clip);
    Settle();
    std::vector<double> q, m;
    for (int i = 0; i < kLoadRepeats; ++i) {
        q.push_back(QuorvelLoad(decoder, clip));
        Settle();
        m.push_back(mpv.load(clip));
        Settle();
    }
    const double mq = Median(q), mm = Median(m);
    std::printf("  %-28s Quorvel %6.1f ms  mpv %6.1f ms  ratio %.2f   (first load: %.1f / %.1f ms)\n", what,
                mq * 1e3, mm * 1e3, mq / mm, firstQuorvel * 1e3, firstMpv * 1e3);
    std::fflush(stdout);
}

} // namespace

void LoadSection(const Clips& clips, const std::string& scratch) {
    std::printf("load: play click to PlayerRun returned, next to libmpv's loadfile to FILE_LOADED "
                "(median of %d, alternating)\n",
                kLoadRepeats);
    const std::string folder = OutputsOffFolder(scratch + "/load/");

    auto start = BenchClock::now();
    MpvDecoder decoder(folder);
    decoder.DeviceStartUp();
    const double quorvelUp = SecondsSince(start);
    start = BenchClock::now();
    MpvAlone mpv;
    const double mpvUp = SecondsSince(start);
    std::printf("  decoder up (once, at start-up) Quorvel %.1f ms, mpv_create+initialize %.1f ms\n",
                quorvelUp * 1e3, mpvUp * 1e3);
    CompareLoads("720x576 program stream", clips.programStream, decoder, mpv);
    CompareLoads("10 s MPEG-2 elementary stream", clips.elementary, decoder, mpv);
}

namespace {

// The real panel with the real decoder, started with clip on its command line, so it autoplays; the event
// loop runs for the given time with Timer1 ticking the progress timer.
void CountSeeks(const char* what, const std::string& clip, int playMs, const std::string& folder) {
    MpvDecoder decoder(folder);
    NoDialogs dialogs;
    ClockRandom random;
    PrintingReporter errors;
    TForm1 form({decoder, dialogs, random, errors, folder, folder + "Quorvel.ini", {clip}, "/"});
    form.show();
    int ticks = 0;
    QObject::connect(form.transport().controls().Timer1, &QTimer::timeout, [&ticks] { ++ticks; });
    QTimer::singleShot(playMs, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    const int position = decoder.Position(), length = decoder.Duration();
    const int seeks = decoder.seeksIssued();
    form.close();
    std::printf("  %-28s %5.1f s played, %d ticks, bar at %d of %d ms, errors %d: seeks issued %d (goal 0)\n",
                what, playMs / 1000.0, ticks, position, length, errors.count, seeks);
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
