// SPDX-License-Identifier: GPL-3.0-or-later
// The clip that plays: its load, pause and stop, and a clip that followed at the cut taken over as the clip.
#include "MpvDecoder.h"

#include "ClipFile.h"
#include "ClipScan.h"
#include "CloseRequest.h"
#include "MpvDecoderParts.h"
#include "MpvNames.h"
#include "VideoWindow.h"

using namespace std::chrono_literals;
using namespace mpvname;
using namespace mpvdecoder;

namespace {

constexpr auto kLoadTimeout = 10s;
constexpr auto kEchoTimeout = 1s;

} // namespace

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
    following.drop(); // "replace" clears mpv's playlist of the clip prepared to follow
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
    const std::string sound = loudness.loadOptions(local);
    awaitStopped();
    const char* args[] = {"loadfile", local.c_str(), "replace", sound.empty() ? nullptr : sound.c_str(),
                          nullptr};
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
    sendStop();
    closeClip();
    throw DecoderError("ファイル " + path + " は開けません (" + reason + ")");
}

void MpvDecoder::unobserveClip() {
    if (!handle || clip.generation == 0)
        return;
    quiet.unobserve(observe::ClipId(clip.generation, observe::ClipProperty::TimePos));
    for (const auto property : {observe::ClipProperty::Duration, observe::ClipProperty::EofReached})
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
    requireHandle();
    const int error = sendStop();
    following.drop();
    closeClip();
    positionUnloaded = 0;
    if (error < 0)
        throw DecoderError(std::string("stop: ") + mpv_error_string(error));
}

int MpvDecoder::sendStop() {
    const char* args[] = {"stop", nullptr};
    const int error = mpv_command(handle.get(), args);
    stopping = error >= 0 && !idle;
    return error;
}

// mpv closes a stopped clip on its own time, and its audio output only once idle. A clip loaded before then
// takes that output over as the stop left it: the panel's stop pauses the clip first, and mpv then resets
// the paused output (as it stops, or for the rewind a restart writes just before the stop), so our unpause
// for the new clip never reaches it and mpv starts it for the new clip still marked as paused (ao/null:
// "illegal state: start() while paused"). Loaded once mpv is idle, the new clip opens an output of its own.
// The unpause and the scan are sent before the wait, so they overlap mpv's closing as they did before.
void MpvDecoder::awaitStopped() {
    if (stopping)
        waitBlocking([this] { return !stopping; }, Clock::now() + kEchoTimeout);
}

void MpvDecoder::setAutoRepeat(bool on) {
    const char* value = on ? kLoopForever : kNo;
    if (const int error = mpv_set_property_string(requireHandle(), kLoopFile, value); error < 0)
        throw DecoderError(std::string(kLoopFile) + ": " + mpv_error_string(error));
    waitBlocking([&] { return looping == on; }, Clock::now() + kEchoTimeout);
    following.refreshCut(); // a clip that repeats has no cut
}

// mpv went on to the entry prepared to follow: it becomes the clip, its file and scan those read ahead.
void MpvDecoder::startFollowed(MpvFollowing::NextFile next) {
    closeClip();
    positionUnloaded = 0;
    clip.generation = ++loads;
    clip.entryId = next.entryId;
    clip.path = next.path;
    clip.stage = Stage::Loading;
    clip.file = std::move(next.file);
    clip.followed = true;
    scan = std::move(next.scan);
    inputFileName = next.path;
    loudness.followingStarted(LocalPath(next.path));
}

PlayingClip MpvDecoder::playingClip() {
    return {
        .generation = clip.generation,
        .entryId = clip.entryId,
        .stage = clip.stage,
        .durationReported = clip.durationReported,
        .eof = clip.eof,
        .lengthFinal = clip.stage == Stage::Loaded && !clip.reloading && clip.durationReported && !scan,
        .durationMs = Duration(),
        .repeats = looping,
    };
}
