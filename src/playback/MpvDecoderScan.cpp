// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder's own reading of a clip, and what it leads to: the length of an elementary stream, and the
// runs of a program stream whose clock starts again part way, which then play as one clip.
#include "MpvDecoder.h"

#include "ClipScan.h"
#include "Log.h"
#include "MpvDecoderParts.h"
#include "MpvNames.h"

#include <QMetaObject>
#include <QObject>

using namespace mpvdecoder;

namespace {

constexpr auto kReloadTimeout = std::chrono::seconds(10);
// Zeros past an elementary stream's last picture worth leaving out. Less is read through at no cost.
constexpr std::int64_t kPaddingLeftOut = 16 << 20;

} // namespace

// The scan runs alongside mpv's loading. When it ends, it tells the GUI thread, where the clip lives.
void MpvDecoder::startScan() {
    const std::uint64_t generation = clip.generation;
    scan = std::make_unique<ClipScan>(clip.file, [this, generation] {
        // On the scan's thread; the pump outlives the scan (the scan is joined before the pump goes).
        QMetaObject::invokeMethod(
            pump.get(), [this, generation] { onScanFinished(generation); }, Qt::QueuedConnection);
    });
}

// An elementary stream states no length, and mpv's own figure is a guess that grows as it reads ahead: the
// scan gives the true one. A long stream's scan outlasts the wait; its length is then an estimate from the
// part scanned so far (or mpv's, from the stream's bit rate and size) until the scan has it.
void MpvDecoder::awaitLength() {
    if (scan->waitUntil(Clock::now() + scanWait)) {
        applyScan(true);
        return;
    }
    clip.estimatedMs = scan->elementaryEstimateMs();
    if (!clip.estimatedMs && clip.mpvDuration)
        clip.estimatedMs = Milliseconds(*clip.mpvDuration);
}

// Runs from the Qt event loop: nothing may escape it.
void MpvDecoder::onScanFinished(std::uint64_t generation) noexcept {
    try {
        if (generation == clip.generation && scan && !clip.scanApplied && clip.stage == Stage::Loaded)
            applyScan(false);
    } catch (const std::exception& error) {
        qCWarning(lcDecoder, "%s", error.what());
    }
}

void MpvDecoder::applyScan(bool blocking) {
    clip.scanApplied = true;
    if (clip.elementary) {
        clip.scannedMs = scan->elementaryLengthMs();
        if (!clip.scannedMs)
            qCWarning(lcDecoder, "the length of %s could not be found; it may end early", clip.path.c_str());
        else if (const auto dataEnd = scan->elementaryDataEnd())
            playWithoutPadding(*dataEnd, blocking);
    } else if (clip.program) {
        clip.runs = scan->programRuns();
    }
    scan.reset();
    // A clip that has already played to its end keeps its place there; only its length is corrected.
    if (clip.runs && clip.runs->joined() && clip.stage == Stage::Loaded && !clip.eof && !clip.followed)
        playRuns(blocking);
}

// Where the plain file's playback stands in the clip its runs make: by mpv's time in the file and how far
// its demuxer has read.
std::int32_t MpvDecoder::currentClipMs() {
    catchUpPosition(); // first: it may tell that the last seek has landed
    if (seek.inFlight(Clock::now()))
        return seek.target();
    std::int64_t bytesRead = -1;
    mpv_get_property(handle.get(), mpvname::kStreamPos, MPV_FORMAT_INT64, &bytesRead);
    return Milliseconds(clip.runs->clipSecondsFromFileTime(clip.timePos.value_or(0), bytesRead));
}

void MpvDecoder::playRuns(bool blocking) {
    const std::int32_t startMs = currentClipMs();
    const RunTimeline::Load load = timeline.load(clip.file, *clip.runs, startMs / 1000.0);
    if (!reload(load.url, load.options, startMs, blocking))
        clip.runs.reset(); // mpv refused the timeline: the file plays on as it is
}

// A stream padded with zeros to a larger file (preallocated, or recorded to a fixed size): past the last
// picture, libavcodec's parser would gather every zero into one picture that never ends, up to 2 GB of
// memory. The clip plays from its own bytes alone instead, from where it is.
void MpvDecoder::playWithoutPadding(std::int64_t dataEnd, bool blocking) {
    if (clip.file->size() - dataEnd < kPaddingLeftOut || clip.stage != Stage::Loaded || clip.eof ||
        clip.followed)
        return;
    catchUpPosition();
    const std::int32_t startMs =
        seek.inFlight(Clock::now()) ? seek.target() : Milliseconds(clip.timePos.value_or(0));
    const RunTimeline::Load load = timeline.bytesUpTo(clip.file, dataEnd, startMs / 1000.0);
    qCDebug(lcDecoder, "%s: %lld bytes of padding after the stream are left out", clip.path.c_str(),
            static_cast<long long>(clip.file->size() - dataEnd));
    clip.unpadded = reload(load.url, load.options, startMs, blocking);
}

// mpv replaces the entry it plays with url, from startMs on; the clip stays the same for the panel, its
// position held at startMs until the new entry tells its own. False when mpv refuses the command, which
// leaves the entry it plays as it was.
bool MpvDecoder::reload(const std::string& url, const std::string& options, std::int32_t startMs,
                        bool blocking) {
    const std::string sound = loudness.reloadOptions();
    const std::string all = options + (options.empty() || sound.empty() ? "" : ",") + sound;
    const char* args[] = {"loadfile", url.c_str(), "replace", all.c_str(), nullptr};
    MpvNode result;
    if (const int error = mpv_command_ret(requireHandle(), args, result.out()); error < 0) {
        qCWarning(lcDecoder, "%s cannot be reloaded: %s", clip.path.c_str(), mpv_error_string(error));
        return false;
    }
    result.markFilled();
    unobserveClip();
    clip.generation = ++loads;
    clip.entryId = EntryId(result.get());
    clip.reloading = true;
    clip.standInMs = startMs;
    clip.seekAfterReload.reset();
    clip.timePos.reset();
    clip.mpvDuration.reset();
    clip.durationReported = false;
    clip.eof = false;
    seek.clear();
    lastSeekTarget.reset();
    if (blocking)
        waitBlocking([this] { return !clip.reloading && clip.durationReported; },
                     Clock::now() + kReloadTimeout);
    return true;
}

// mpv could not play the runs as one clip, or the stream without its padding: it plays the file as it is, as
// it did before the scan.
void MpvDecoder::reloadFailed(const std::string& reason) {
    qCWarning(lcDecoder, "%s cannot be played %s (%s); it plays as it is", clip.path.c_str(),
              clip.unpadded ? "without its padding" : "as one clip", reason.c_str());
    clip.reloading = false;
    if (!clip.runs && !clip.unpadded) { // the file as it is failed too
        clip.stage = Stage::Ended;
        return;
    }
    const std::int32_t standIn = clip.standInMs.value_or(0);
    const bool startThere = !clip.runs || standIn < Milliseconds(clip.runs->lengthSeconds(0));
    clip.runs.reset();
    clip.unpadded = false;
    const std::string local = LocalPath(clip.path);
    const std::int32_t startMs = startThere ? standIn : 0;
    if (!reload(local, "start=" + SecondsText(startMs), startMs, false))
        clip.stage = Stage::Ended;
}
