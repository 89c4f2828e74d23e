// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvDecoder.h"

#include "ClipFile.h"
#include "ClipScan.h"
#include "CloseRequest.h"
#include "DecoderConf.h"
#include "Deinterlace.h"
#include "Log.h"
#include "MpvDecoderParts.h"
#include "MpvNames.h"
#include "VideoWindow.h"

#include <QGuiApplication>
#include <QObject>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace std::chrono_literals;
using namespace mpvname;
using namespace mpvdecoder;

namespace {

struct FixedOption {
    const char* name;
    const char* value;
    bool required; // the built-in scripts' switches exist only in builds with Lua
};

// Never the user's mpv configuration, scripts, key bindings or saved positions; no network or URL handling;
// the clip stays loaded at its end (keep-open, without pausing there) so the position stays at the end.
constexpr FixedOption kFixedOptions[] = {
    {"config", "no", true},
    {"load-scripts", "no", true},
    {"osc", "no", false},
    {"ytdl", "no", false},
    {"load-stats-overlay", "no", false},
    {"load-osd-console", "no", false},
    {"load-auto-profiles", "no", false},
    {"input-default-bindings", "no", true},
    {"input-vo-keyboard", "no", true},
    {"terminal", "no", true},
    {"resume-playback", "no", true},
    {"save-position-on-quit", "no", true},
    {"idle", "yes", true},
    {"keep-open", "yes", true},
    {"keep-open-pause", "no", true},
    {"force-window", "no", true},
    {kVo, kNullOutput, true}, // until DeviceStartUp knows whether there is a screen
    // Only libavformat's demuxers: not mpv's playlist, EDL or CUE readers, which open further files.
    {"demuxer", "lavf", true},
    {"demuxer-lavf-o", "protocol_whitelist=file", true},
    {"load-unsafe-playlists", "no", true},
    {"access-references", "no", true},
    {"sub-auto", "no", true},
    {"audio-file-auto", "no", true},
    // An exact seek in a program stream starts decoding at the first keyframe the demuxer finds after its
    // seek point, up to a GOP late; starting a second earlier covers GOPs of up to about a second.
    {"hr-seek-demuxer-offset", "1.0", true},
    // The clip prepared to follow is opened while the one before plays out, so its first picture comes on
    // time; the sound of the two joins without a new start of the output.
    {"prefetch-playlist", "yes", true},
    {"gapless-audio", "weak", true},
};

constexpr auto kLoadTimeout = 10s;
constexpr auto kEchoTimeout = 1s;

} // namespace

MpvDecoder::MpvDecoder(std::string folder, std::chrono::milliseconds waitForScan)
    : programFolder(std::move(folder)), scanWait(waitForScan), pump(std::make_unique<QObject>()) {
    handle.reset(mpv_create());
    if (!handle)
        throw DecoderUnavailable("libmpv could not be created");
    setFixedOptions();
    if (const int error = mpv_initialize(handle.get()); error < 0)
        throw DecoderUnavailable(std::string("libmpv could not be initialised: ") + mpv_error_string(error));
    timeline.registerWith(handle.get());
    // mpv's own warnings and errors reach our log, so a clip that fails says why on standard error too.
    mpv_request_log_messages(handle.get(), "warn");
    mpv_observe_property(handle.get(), observe::kPause, kPause, MPV_FORMAT_FLAG);
    mpv_observe_property(handle.get(), observe::kLoopFile, kLoopFile, MPV_FORMAT_STRING);
    mpv_set_wakeup_callback(handle.get(), &MpvDecoder::onWakeup, this);
}

MpvDecoder::~MpvDecoder() {
    DeviceShutDown();
}

void MpvDecoder::setFixedOptions() {
    for (const FixedOption& option : kFixedOptions) {
        const int error = mpv_set_option_string(handle.get(), option.name, option.value);
        if (error < 0 && (option.required || error != MPV_ERROR_OPTION_NOT_FOUND))
            throw DecoderUnavailable(std::string("libmpv refuses the option ") + option.name + "=" +
                                     option.value + ": " + mpv_error_string(error));
    }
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

// The volume and mute this decoder had when it last shut down; they win over decoder.conf.
void MpvDecoder::loadSound() {
    soundFile = ReadDecoderSoundFile(programFolder + std::string(kDecoderStateFile));
    if (!soundFile->mayWrite)
        qCWarning(lcDecoder, "%s cannot be read (%s); it is left alone", soundFile->path.c_str(),
                  soundFile->problem.c_str());
    if (!soundFile->bytes)
        return;
    DeviceSetVolume(soundFile->sound.volume);
    DeviceSetMute(soundFile->sound.mute ? -1 : 0);
}

void MpvDecoder::saveSound() {
    if (!soundFile)
        return;
    try {
        SaveDecoderSound(*soundFile, {DeviceGetVolume(), DeviceGetMute() != 0});
    } catch (const std::exception& e) {
        qCWarning(lcDecoder, "the volume and mute could not be kept: %s", e.what());
    }
    soundFile.reset();
}

void MpvDecoder::applyDecoderConf() {
    std::string tvScreen;
    bool voNull = false;
    Deinterlace deinterlace = Deinterlace::Interlaced;
    for (const DecoderOption& option : ReadDecoderConf(programFolder + "decoder.conf")) {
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
    dropFollowing();
    pump.reset();   // drops drains still queued
    window.reset(); // frees the render context, with its GL context current, before the handle goes
    handle.reset();
    clip = Clip{};
    seek.clear();
}

void MpvDecoder::PlayerRun() {
    requireHandle();
    if (clip.stage == Stage::Loaded && paused && clip.path == inputFileName) {
        setFlagBlocking(kPause, false, paused);
        return;
    }
    loadBlocking();
}

// Blocking, up to kLoadTimeout (+ scanWait for an elementary stream): loads InputFileName and returns once
// mpv has it loaded and its length is known, as far as it can be by then; playback has started from 0
// meanwhile. Our scan of the file runs alongside and may tell the length, or the runs, later.
void MpvDecoder::loadBlocking() {
    mpv_handle* mpv = requireHandle();
    dropFollowing(); // "replace" clears mpv's playlist of the clip prepared to follow
    closeClip();
    positionUnloaded = 0;
    const std::string path = inputFileName;
    const std::string local = LocalPath(path);
    std::shared_ptr<const ClipFile> file;
    try {
        file = std::make_shared<const ClipFile>(local);
    } catch (const ClipFileError& error) {
        failLoad(path, error.what()); // a FIFO or a device is never handed on: it could hang the reader
    }
    if (file->size() == 0)
        failLoad(path, "empty file"); // the decoder would only say it knows no such format
    clip.generation = ++loads;
    clip.path = path;
    clip.stage = Stage::Loading;
    clip.file = std::move(file);
    if (window)
        window->showFor(outputDevice);
    setFlagBlocking(kPause, false, paused);
    startScan();
    const char* args[] = {"loadfile", local.c_str(), "replace", nullptr};
    MpvNode result;
    if (const int error = mpv_command_ret(mpv, args, result.out()); error < 0)
        failLoad(path, mpv_error_string(error));
    result.markFilled();
    clip.entryId = EntryId(result.get());
    const bool answered = waitBlocking(
        [this] {
            return clip.stage != Stage::Loading && (clip.stage != Stage::Loaded || clip.durationReported);
        },
        Clock::now() + kLoadTimeout);
    if (!answered && CloseRequested())
        return; // the program closes as soon as the event loop runs: no error box to answer first
    if (!answered)
        failLoad(path, "no answer from the decoder");
    if (clip.stage == Stage::Failed)
        failLoad(path, clip.failure);
    if (clip.elementary)
        awaitLength();
    else if (!clip.program)
        scan.reset(); // neither kind: nothing of ours to learn
    else if (scan->finished())
        applyScan(true);
}

void MpvDecoder::failLoad(const std::string& path, std::string reason) {
    const char* args[] = {"stop", nullptr};
    mpv_command(handle.get(), args);
    closeClip();
    throw DecoderError("ファイル " + path + " は開けません (" + reason + ")");
}

void MpvDecoder::unobserveClip() {
    if (handle && clip.generation != 0)
        for (const auto property : {observe::ClipProperty::TimePos, observe::ClipProperty::Duration,
                                    observe::ClipProperty::EofReached})
            mpv_unobserve_property(handle.get(), observe::ClipId(clip.generation, property));
}

void MpvDecoder::closeClip() {
    mpvLog.newClip();
    unobserveClip();
    clip = Clip{};
    scan.reset();
    seek.clear();
    lastReported.reset();
    lastSeekTarget.reset();
}

// Blocking, briefly: sets a flag and waits for mpv to report it, so that a read right after sees it.
void MpvDecoder::setFlagBlocking(const char* name, bool value, const bool& reported) {
    int flag = value ? 1 : 0;
    if (const int error = mpv_set_property(requireHandle(), name, MPV_FORMAT_FLAG, &flag); error < 0)
        throw DecoderError(std::string(name) + ": " + mpv_error_string(error));
    waitBlocking([&] { return reported == value; }, Clock::now() + kEchoTimeout);
}

void MpvDecoder::PlayerPause() {
    setFlagBlocking(kPause, true, paused);
    // The place the pause holds, rather than the last one mpv happened to send before it: a frame shown
    // between that and the pause would otherwise move Position after the pause.
    double seconds = 0;
    if (hasClip() && !clip.standInMs && !seek.inFlight(Clock::now()) &&
        mpv_get_property(handle.get(), kTimePos, MPV_FORMAT_DOUBLE, &seconds) >= 0)
        clip.timePos = seconds;
}

void MpvDecoder::PlayerStop() {
    const char* args[] = {"stop", nullptr};
    const int error = mpv_command(requireHandle(), args);
    dropFollowing();
    closeClip();
    positionUnloaded = 0;
    if (error < 0)
        throw DecoderError(std::string("stop: ") + mpv_error_string(error));
}

void MpvDecoder::setAutoRepeat(bool on) {
    const char* value = on ? kLoopForever : kNo;
    if (const int error = mpv_set_property_string(requireHandle(), kLoopFile, value); error < 0)
        throw DecoderError(std::string(kLoopFile) + ": " + mpv_error_string(error));
    waitBlocking([&] { return looping == on; }, Clock::now() + kEchoTimeout);
    refreshCut(); // a clip that repeats has no cut
}

std::int32_t MpvDecoder::Duration() {
    if (heldEnd)
        return heldEnd->second;
    if (!hasClip())
        return 0;
    std::optional<std::int64_t> ours = clip.scannedMs ? clip.scannedMs : clip.estimatedMs;
    if (clip.runs)
        ours = clip.runs->lengthMs();
    if (ours)
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(*ours, 0, std::numeric_limits<std::int32_t>::max()));
    return clip.mpvDuration ? Milliseconds(*clip.mpvDuration) : 0;
}

std::int32_t MpvDecoder::Position() {
    if (heldEnd)
        return heldEnd->first;
    if (!hasClip())
        return positionUnloaded;
    std::int32_t value = 0;
    if (clip.standInMs) {
        value = *clip.standInMs;
    } else if (seek.inFlight(Clock::now())) {
        value = seek.target();
    } else {
        lastSeekTarget.reset();
        const std::int32_t length = Duration();
        if (clip.stage == Stage::Ended || clip.eof) // the seek bar reaches the end, or the cut
            value = cut && cut->entryId == clip.entryId ? cut->atMs : length;
        else
            value = Milliseconds(clip.timePos.value_or(0));
        if (length > 0)
            value = std::min(value, length);
    }
    lastReported = value;
    return value;
}

void MpvDecoder::setPosition(std::int32_t ms) {
    if (heldEnd) // the panel still shows the clip before at its cut: nothing of it is the new clip's
        return;
    if (!hasClip()) {
        positionUnloaded = ms;
        return;
    }
    // The panel writes back what it read every 100 ms; that must never disturb playback.
    if (ms == lastReported || ms == lastSeekTarget || clip.stage != Stage::Loaded)
        return;
    // Held within the clip: a seek past the end lands somewhere wrong. A seek to the very end is fine.
    const std::int32_t length = Duration();
    const std::int32_t target = length > 0 ? std::clamp(ms, 0, length) : std::max(ms, 0);
    if (target == lastReported)
        return;
    if (clip.reloading) { // mpv takes the seek once the new entry is loaded
        clip.seekAfterReload = clip.standInMs = lastSeekTarget = target;
        return;
    }
    issueSeek(target);
}

void MpvDecoder::issueSeek(std::int32_t target) {
    const std::uint64_t replyId = seek.start(target, Clock::now());
    const std::string seconds = SecondsText(target);
    const char* args[] = {"seek", seconds.c_str(), "absolute+exact", nullptr};
    if (const int error = mpv_command_async(requireHandle(), replyId, args); error < 0) {
        seek.clear();
        throw DecoderError("seek: " + std::string(mpv_error_string(error)));
    }
    ++seekCount;
    lastSeekTarget = target;
    clip.standInMs.reset(); // the seek's target stands in from here
}

// What mpv reports as time-pos while a seek runs: the target, held within its own idea of the length.
double MpvDecoder::seekStandIn() const {
    const double target = seek.target() / 1000.0;
    return clip.mpvDuration ? std::clamp(target, 0.0, std::max(0.0, *clip.mpvDuration)) : target;
}

void MpvDecoder::setVideoOutputDevice(VideoOutput device) {
    outputDevice = device;
    if (window && window->isVisible())
        window->showFor(device);
}

std::int32_t MpvDecoder::DeviceGetVolume() {
    double volume = 0;
    if (!handle || mpv_get_property(handle.get(), kVolume, MPV_FORMAT_DOUBLE, &volume) < 0)
        return 0;
    return static_cast<std::int32_t>(std::clamp(std::lround(volume), 0L, 100L));
}

void MpvDecoder::DeviceSetVolume(std::int32_t volume) {
    double value = std::clamp(volume, 0, 100);
    if (handle)
        mpv_set_property(handle.get(), kVolume, MPV_FORMAT_DOUBLE, &value);
}

std::int16_t MpvDecoder::DeviceGetMute() {
    int muted = 0;
    if (!handle || mpv_get_property(handle.get(), kMute, MPV_FORMAT_FLAG, &muted) < 0)
        return 0;
    return muted ? -1 : 0; // the board's true
}

void MpvDecoder::DeviceSetMute(std::int16_t mute) {
    int muted = mute != 0 ? 1 : 0;
    if (handle)
        mpv_set_property(handle.get(), kMute, MPV_FORMAT_FLAG, &muted);
}
