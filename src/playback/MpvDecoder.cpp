// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvDecoder.h"

#include "ClipScan.h"
#include "DecoderConf.h"
#include "Deinterlace.h"
#include "Log.h"
#include "LoudnessCache.h"
#include "MpvCore.h"
#include "MpvNames.h"
#include "VideoWindow.h"

#include <QGuiApplication>
#include <QObject>
#include <algorithm>

using namespace mpvname;

MpvDecoder::MpvDecoder(std::string folder, std::chrono::milliseconds waitForScan)
    : MpvDecoder(std::move(folder), MakeMpvCore(), waitForScan) {}

MpvDecoder::MpvDecoder(std::string folder, MpvHandle core, std::chrono::milliseconds waitForScan)
    : programFolder(std::move(folder)), scanWait(waitForScan), handle(std::move(core)),
      pump(std::make_unique<QObject>()) {
    timeline.registerWith(handle.get());
    // mpv's own warnings and errors reach our log, so a clip that fails says why on standard error too.
    mpv_request_log_messages(handle.get(), "warn");
    quiet = MpvQuietClient(handle.get());
    mpv_observe_property(handle.get(), observe::kPause, kPause, MPV_FORMAT_FLAG);
    mpv_observe_property(handle.get(), observe::kLoopFile, kLoopFile, MPV_FORMAT_STRING);
    mpv_set_wakeup_callback(handle.get(), &MpvDecoder::onWakeup, this);
}

MpvDecoder::~MpvDecoder() {
    DeviceShutDown();
}

mpv_handle* MpvDecoder::requireHandle() const {
    if (!handle)
        throw DecoderError("the decoder is shut down");
    return handle.get();
}

void MpvDecoder::DeviceStartUp() {
    if (started || !handle)
        return;
    started = true;
    applyDecoderConf();
    loadSound();
}

void MpvDecoder::applyDecoderConf() {
    std::string tvScreen;
    bool voNull = false;
    Deinterlace deinterlace = Deinterlace::Interlaced;
    const DecoderConf conf = ReadDecoderConf(programFolder + "decoder.conf");
    for (const DecoderOption& option : conf.options) {
        if (option.name == kFsScreen) {
            tvScreen = option.value;
            continue;
        }
        if (option.name == kDeinterlace) { // ours, not mpv's own, which would deinterlace every frame
            if (const auto mode = ParseDeinterlace(option.value))
                deinterlace = *mode;
            else
                qCWarning(lcDecoder,
                          "decoder.conf: deinterlace=%s not taken (auto, yes or no): interlaced "
                          "frames are deinterlaced",
                          option.value.c_str());
            continue;
        }
        if (option.name == kVo)
            voNull = option.value == kNullOutput;
        if (const int error = mpv_set_option_string(handle.get(), option.name.c_str(), option.value.c_str());
            error < 0)
            qCWarning(lcDecoder, "decoder.conf: option %s not taken: %s", option.name.c_str(),
                      mpv_error_string(error));
    }
    setUpDeinterlacing(deinterlace);
    setUpVideo(voNull, tvScreen);
    const bool decodersChosen = std::any_of(conf.options.begin(), conf.options.end(),
                                            [](const DecoderOption& o) { return o.name == kAudioDecoders; });
    loudness.configure(conf.loudness, programFolder + std::string(kLoudnessCacheFile), decodersChosen);
}

// First in the chain, so that the user's own filters from decoder.conf see whole pictures.
void MpvDecoder::setUpDeinterlacing(Deinterlace mode) {
    const std::string filter = DeinterlaceFilter(mode);
    if (filter.empty())
        return;
    const char* args[] = {"change-list", kVideoFilters, "pre", filter.c_str(), nullptr};
    if (const int error = mpv_command(handle.get(), args); error < 0)
        qCWarning(lcDecoder, "interlaced clips will show combed: %s", mpv_error_string(error));
}

// The picture goes to our window, unless there is no screen to show it on or decoder.conf turns video off.
void MpvDecoder::setUpVideo(bool voNull, const std::string& tvScreen) {
    const QString platform = qGuiApp ? QGuiApplication::platformName() : QString();
    const bool headless = platform.isEmpty() || platform == "offscreen" || platform == "minimal";
    const bool embedded = !voNull && !headless;
    mpv_set_option_string(handle.get(), kVo, embedded ? kEmbeddedOutput : kNullOutput);
    if (!embedded)
        return;
    window = std::make_unique<VideoWindow>(handle.get(), tvScreen);
    window->setKeyTarget(keyTarget);
}

void MpvDecoder::setKeyTarget(QWidget* target) {
    keyTarget = target;
    if (window)
        window->setKeyTarget(target);
}

void MpvDecoder::DeviceShutDown() {
    if (!handle)
        return;
    saveSound();
    mpv_set_wakeup_callback(handle.get(), nullptr, nullptr);
    scan.reset(); // stopped and joined first: it queues its news onto the pump
    following.drop();
    loudness.shutDown(); // its measuring stopped and joined before the handle goes
    pump.reset();        // drops drains still queued
    window.reset();      // frees the render context, with its GL context current, before the handle goes
    quiet = MpvQuietClient();
    handle.reset();
    clip = Clip{};
    seek.clear();
}

void MpvDecoder::setVideoOutputDevice(VideoOutput device) {
    outputDevice = device;
    if (window && window->isVisible())
        window->showFor(device);
}
