// SPDX-License-Identifier: GPL-3.0-or-later
#include "TvPlays.h"

#include "BenchPanel.h"
#include "BenchSupport.h"
#include "LoopLatency.h"
#include "MpvDecoder.h"
#include "PlaylistPanel.h"
#include "ProcessTimer.h"
#include "ScreenGrab.h"
#include "TForm2.h"
#include "XServer.h"

#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mpv/client.h>
#include <stdexcept>

namespace {

constexpr std::size_t kTrim = kTvGrabRate; // grabs: a second
constexpr int kLoadAtMs = 5000, kOptionsAfterLoadMs = 4000;
constexpr int kOptionsOpenMs = 1000;
constexpr int kAfterActionMs = 1000; // the events an action leaves behind (layout, paint) run meanwhile

// Writes the frames mpv dropped, by its video output and by its decoder, to the file named by the script
// option drops-file when mpv ends.
constexpr const char* kDropsScript = R"(
local counts = {vo = 0, decoder = 0}
mp.observe_property("frame-drop-count", "number", function(_, v) if v then counts.vo = v end end)
mp.observe_property("decoder-frame-drop-count", "number", function(_, v) if v then counts.decoder = v end end)
mp.register_event("shutdown", function()
    local file = io.open(mp.get_opt("drops-file"), "w")
    if file then file:write(string.format("%d %d\n", counts.vo, counts.decoder)) file:close() end
end)
)";

TvPlay Seen(const std::vector<double>& greys, Drops drops) {
    TvPlay p{SeenPictures(greys), {}, drops};
    p.span = ClipSpan(p.pictures, kTrim);
    return p;
}

// A program folder of its own for each panel: decoder.conf with ao=null, the settings file.
std::string PanelFolder(const TempDir& scratch) {
    static int panels = 0;
    const std::string folder = scratch.path() + "/panel" + std::to_string(++panels) + "/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "decoder.conf") << "ao=null\n";
    return folder;
}

Drops DecoderDrops(MpvDecoder& decoder) {
    Drops d;
    mpv_handle* mpv = decoder.mpvForInspection();
    std::int64_t value = 0;
    if (mpv_get_property(mpv, "frame-drop-count", MPV_FORMAT_INT64, &value) >= 0)
        d.vo = value;
    if (mpv_get_property(mpv, "decoder-frame-drop-count", MPV_FORMAT_INT64, &value) >= 0)
        d.decoder = value;
    return d;
}

// The real panel on the real decoder, the grab of the TV running from its construction.
struct Panel {
    explicit Panel(const TvStage& stage)
        : folder(PanelFolder(stage.scratch)), decoder(folder), bench(decoder, folder),
          grab(stage.x.display(), folder + "grab.raw", kTvMiddle, kTvGrabRate) {}
    ~Panel() {
        if (bench.errors.count)
            std::printf("    (%d panel errors)\n", bench.errors.count);
        bench.form.close();
    }

    // Shows the panel with clip selected and clicks Play; returns how long the click took (until the clip
    // was loaded).
    double startPlay(const std::string& clip) {
        TForm1& form = bench.form;
        form.show();
        form.playlist().append(clip);
        form.playlist().select(0);
        RunEventsFor(800); // the panel and the video window settle, the grab starts
        const auto clicked = BenchClock::now();
        Guarded(bench.reporter, [&] { form.transport().BtPlayClick(); });
        return SecondsSince(clicked) * 1e3;
    }
    TvPlay stop() { return Seen(grab.stop(), DecoderDrops(decoder)); }

    std::string folder;
    MpvDecoder decoder;
    BenchPanel bench;
    ScreenGrab grab;
};

// Runs act from the bench's event loop as a click would; the event loop runs on for kAfterActionMs.
PanelAction During(const ScreenGrab& grab, const std::function<void()>& act) {
    PanelAction a;
    a.span.from = grab.grabsSoFar();
    const auto start = BenchClock::now();
    act();
    a.blockedMs = SecondsSince(start) * 1e3;
    RunEventsFor(kAfterActionMs);
    a.span.to = grab.grabsSoFar();
    return a;
}

GrabSpan FromClipStart(GrabSpan span, const TvPlay& play) {
    const std::size_t start = play.clipStart();
    return {span.from > start ? span.from - start : 0, span.to > start ? span.to - start : 0};
}

// Opens the options dialog with the panel's button; it closes itself after kOptionsOpenMs. Throws when
// the dialog did not show.
void OpenOptions(TForm1& form, TForm2& options) {
    bool shown = false;
    QTimer closer; // goes with this call, whether the dialog showed or not
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, &options, [&] {
        shown = options.isVisible();
        options.close();
    });
    closer.start(kOptionsOpenMs);
    form.controls().btOption->click();
    if (!shown)
        throw std::runtime_error("the options dialog did not show");
}

} // namespace

TvStage::TvStage(const TempDir& folder, const XServer& server)
    : scratch(folder), x(server), mpv(FindProgram("mpv")),
      dropsScript(folder.write("drops.lua", kDropsScript)) {}

WatchedPlay PanelPlaysWatched(const TvStage& stage, const std::string& clip, int seconds) {
    Panel panel(stage);
    WatchedPlay run;
    run.loadMs = panel.startPlay(clip);
    {
        const LoopLatency latency;
        RunEventsFor(seconds * 1000);
        run.latesMs = latency.latesMs();
    }
    run.play = panel.stop();
    return run;
}

BusyPlay PanelPlaysBusy(const TvStage& stage, const std::string& clip, int seconds,
                        const std::string& playlist, int playlistLines) {
    Panel panel(stage);
    TForm1& form = panel.bench.form;
    TForm2& options = form.CreateForm2(); // as the program does, right after the panel
    panel.startPlay(clip);
    const auto started = BenchClock::now();
    BusyPlay run;
    RunEventsFor(kLoadAtMs);
    run.load = During(panel.grab, [&] { form.playlistPanel().ListOpenDialogCanClose(playlist); });
    if (form.playlist().count() != playlistLines)
        throw std::runtime_error("the panel did not take the playlist");
    RunEventsFor(kOptionsAfterLoadMs);
    run.options = During(panel.grab, [&] { OpenOptions(form, options); });
    RunEventsFor(std::max(0, seconds * 1000 - static_cast<int>(SecondsSince(started) * 1e3)));
    run.play = panel.stop();
    run.load.span = FromClipStart(run.load.span, run.play);
    run.options.span = FromClipStart(run.options.span, run.play);
    return run;
}

TvPlay MpvPlays(const TvStage& stage, const std::string& clip, int seconds,
                const std::vector<std::string>& options) {
    static int runs = 0;
    const std::string name = stage.scratch.path() + "/mpv" + std::to_string(++runs);
    std::vector<std::string> argv{stage.mpv, "--no-config", "--ao=null", "--vo=gpu", "--gpu-context=x11egl"};
    argv.insert(argv.end(),
                {"--geometry=1920x1080+1280+0", "--no-border", "--end=" + std::to_string(seconds)});
    argv.insert(argv.end(), {"--script=" + stage.dropsScript, "--script-opts=drops-file=" + name + ".drops"});
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(clip);
    RunOptions run;
    run.env = {{"DISPLAY", stage.x.display()}};
    run.waitReady = false;
    run.quiet = true;
    ScreenGrab grab(stage.x.display(), name + ".raw", kTvMiddle, kTvGrabRate);
    RunProcess(argv, run);
    Drops drops;
    std::ifstream(name + ".drops") >> drops.vo >> drops.decoder;
    return Seen(grab.stop(), drops);
}
