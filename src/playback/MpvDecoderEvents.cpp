// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder's side of mpv's event stream: the wakeup callback, the drain, and the handling of each event.
#include "MpvDecoder.h"

#include "ClipScan.h"
#include "CloseRequest.h"
#include "Log.h"
#include "MpvNames.h"
#include "VideoWindow.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <string_view>
#include <utility>

namespace {

std::optional<double> DoubleValue(const mpv_event_property& property) {
    if (property.format != MPV_FORMAT_DOUBLE)
        return std::nullopt; // unavailable: no clip, or mpv does not know yet
    return *static_cast<const double*>(property.data);
}

bool FlagValue(const mpv_event_property& property) {
    return property.format == MPV_FORMAT_FLAG && *static_cast<const int*>(property.data) != 0;
}

// What mpv's reason for a failed load means to the user.
std::string LoadError(int error) {
    switch (error) {
    case MPV_ERROR_UNKNOWN_FORMAT:
        return "not an MPEG stream";
    case MPV_ERROR_NOTHING_TO_PLAY:
        return "no picture or sound in it";
    case MPV_ERROR_LOADING_FAILED:
        return "the decoder could not read it";
    default:
        return mpv_error_string(error);
    }
}

std::string EndReason(const mpv_event_end_file& end) {
    switch (end.reason) {
    case MPV_END_FILE_REASON_ERROR:
        return LoadError(end.error);
    case MPV_END_FILE_REASON_REDIRECT:
        return "a list of other files, not a clip";
    case MPV_END_FILE_REASON_EOF:
    case MPV_END_FILE_REASON_STOP:
    case MPV_END_FILE_REASON_QUIT:
        return "loading was cut short";
    }
    return "ended for an unknown reason";
}

void PassOn(MpvLog& log, const mpv_event_log_message& message) {
    log.message(message.prefix ? message.prefix : "", message.level ? message.level : "",
                message.text ? message.text : "");
}

} // namespace

// On one of mpv's threads: only queue a drain onto the GUI thread, once until it has run.
void MpvDecoder::onWakeup(void* self) {
    auto* decoder = static_cast<MpvDecoder*>(self);
    if (!decoder->drainQueued.exchange(true))
        QMetaObject::invokeMethod(
            decoder->pump.get(), [decoder] { decoder->drainEvents(); }, Qt::QueuedConnection);
}

// Runs from the Qt event loop: nothing may escape it.
void MpvDecoder::drainEvents() noexcept {
    drainQueued = false; // first, so that a wakeup during the drain queues another one
    try {
        while (handle) {
            const mpv_event* event = mpv_wait_event(handle.get(), 0);
            if (event->event_id == MPV_EVENT_NONE)
                break;
            handleEvent(*event);
        }
        readQuietClient();
    } catch (const std::exception& error) {
        qCWarning(lcDecoder, "decoder event: %s", error.what());
    } catch (...) {
        qCWarning(lcDecoder, "decoder event failed");
    }
}

// Blocking, up to the deadline: handles mpv's events right here until done() holds. The pictures go on
// meanwhile: the render thread draws them. The slices let a close requested by a signal end the wait.
bool MpvDecoder::waitBlocking(const std::function<bool()>& done, Clock::time_point deadline) {
    constexpr double kSlice = 0.02;
    while (!done()) {
        if (CloseRequested())
            return false; // the close that follows ends what this waited for
        const std::chrono::duration<double> left = deadline - Clock::now();
        if (left.count() <= 0)
            return false;
        const mpv_event* event = mpv_wait_event(handle.get(), std::min(left.count(), kSlice));
        if (event->event_id != MPV_EVENT_NONE)
            handleEvent(*event);
        readQuietClientAfter(*event);
    }
    return true;
}

void MpvDecoder::handleEvent(const mpv_event& event) {
    dispatchEvent(event);
    following.noticeEnds();
    following.refreshCut();
}

void MpvDecoder::dispatchEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_NONE:
    case MPV_EVENT_SHUTDOWN: // only a quit command would end mpv's core, and nothing of ours sends one
    case MPV_EVENT_GET_PROPERTY_REPLY:
    case MPV_EVENT_SET_PROPERTY_REPLY:
    case MPV_EVENT_TICK:
    case MPV_EVENT_CLIENT_MESSAGE:
    case MPV_EVENT_VIDEO_RECONFIG:
    case MPV_EVENT_AUDIO_RECONFIG:
    case MPV_EVENT_HOOK:
        return;
    case MPV_EVENT_COMMAND_REPLY: // only seeks are sent asynchronously
        seek.commandReplied(event.reply_userdata, event.error >= 0);
        return;
    case MPV_EVENT_IDLE: // sent as mpv enters its idle state, having closed its outputs
        idle = true;
        stopping = false;
        return;
    case MPV_EVENT_START_FILE:
        idle = false;
        startedEntryId = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        if (std::optional<MpvFollowing::NextFile> next = following.takeOverNext(startedEntryId))
            startFollowed(std::move(*next));
        if (clip.stage == Stage::Loading && clip.entryId < 0) // a libmpv that does not name the entry
            clip.entryId = startedEntryId;
        return;
    case MPV_EVENT_END_FILE:
        handleEndFile(*static_cast<const mpv_event_end_file*>(event.data));
        return;
    case MPV_EVENT_FILE_LOADED: // belongs to the entry started last
        if ((clip.stage == Stage::Loading || clip.reloading) && startedEntryId == clip.entryId)
            handleFileLoaded();
        return;
    case MPV_EVENT_SEEK:
        seek.seekBegan();
        return;
    case MPV_EVENT_PLAYBACK_RESTART:
        seek.playbackRestarted();
        return;
    case MPV_EVENT_PROPERTY_CHANGE:
        handlePropertyChange(event.reply_userdata, *static_cast<const mpv_event_property*>(event.data));
        return;
    case MPV_EVENT_LOG_MESSAGE:
        PassOn(mpvLog, *static_cast<const mpv_event_log_message*>(event.data));
        return;
    case MPV_EVENT_QUEUE_OVERFLOW:
        qCWarning(lcDecoder, "decoder events were lost");
        return;
    }
}

void MpvDecoder::handleEndFile(const mpv_event_end_file& end) {
    if (end.playlist_entry_id != clip.entryId)
        return; // a clip we already left
    if (clip.reloading) {
        reloadFailed(EndReason(end));
    } else if (clip.stage == Stage::Loading) {
        clip.stage = Stage::Failed;
        clip.failure = EndReason(end);
    } else if (clip.stage == Stage::Loaded) {
        clip.stage = Stage::Ended; // mpv gave up on it midway: it reads as played to its end
    }
}

void MpvDecoder::handleFileLoaded() {
    const bool reloaded = clip.reloading;
    clip.stage = Stage::Loaded;
    clip.reloading = false;
    // Observed anew for each clip: the first event of each carries this clip's value, never the last one's.
    using observe::ClipId;
    using observe::ClipProperty;
    quiet.observe(ClipId(clip.generation, ClipProperty::TimePos), mpvname::kTimePos, MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle.get(), ClipId(clip.generation, ClipProperty::Duration), mpvname::kDuration,
                         MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle.get(), ClipId(clip.generation, ClipProperty::EofReached),
                         mpvname::kEofReached, MPV_FORMAT_FLAG);
    if (clip.seekAfterReload) // asked for while the clip was being replaced
        issueSeek(*std::exchange(clip.seekAfterReload, std::nullopt));
    if (reloaded)
        return; // the same clip, only played another way
    if (clip.followed) {
        // Its kind is our scan's: mpv is about to show its first picture, which our window draws, so a call
        // that waits on mpv's core now would hold that picture back.
        clip.elementary = scan->elementaryLengthMs().has_value();
        clip.program = scan->programRuns().has_value();
        applyScan(false);
        return;
    }
    char* format = mpv_get_property_string(handle.get(), mpvname::kFileFormat);
    clip.elementary = format && std::string_view(format) == mpvname::kElementaryVideoFormat;
    clip.program = format && std::string_view(format) == mpvname::kProgramStreamFormat;
    mpv_free(format);
}

// The position as mpv last told it. mpv hands a client its queued events before any property change, so the
// position is read where the decoder's own queue has run dry: after a drain, and in a blocking wait after an
// event that is no queued one. A seek's end is known from the events before it (SeekTracker) and then from
// a position, which must come after them.
void MpvDecoder::readQuietClient() {
    quiet.read(
        [this](std::uint64_t id, const mpv_event_property& property) { handlePropertyChange(id, property); });
}

void MpvDecoder::readQuietClientAfter(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_NONE:
    case MPV_EVENT_PROPERTY_CHANGE:
    case MPV_EVENT_LOG_MESSAGE:
        readQuietClient();
        return;
    default:
        return;
    }
}

// From outside a drain, for a read of the position: unless a drain is still to run, which reads it after
// what mpv queued before it.
void MpvDecoder::catchUpPosition() {
    if (!drainQueued)
        readQuietClient();
}

void MpvDecoder::handlePropertyChange(std::uint64_t id, const mpv_event_property& property) {
    if (id == observe::kPause) {
        paused = FlagValue(property);
        return;
    }
    if (id == observe::kLoopFile) {
        looping = property.format == MPV_FORMAT_STRING &&
                  std::string_view(*static_cast<char* const*>(property.data)) != mpvname::kNo;
        return;
    }
    if (id >> observe::kGenerationShift != clip.generation)
        return; // a clip we already left
    switch (static_cast<observe::ClipProperty>(id & 0xFF)) {
    case observe::ClipProperty::TimePos:
        // mpv has no time for a moment where a clip ends; the clip stays where it was until then.
        if (const std::optional<double> time = DoubleValue(property)) {
            clip.timePos = time;
            clip.standInMs.reset(); // a replaced clip tells its position again
            seek.positionReported(*clip.timePos, seekStandIn());
        }
        return;
    case observe::ClipProperty::Duration:
        clip.mpvDuration = DoubleValue(property);
        clip.durationReported = true;
        return;
    case observe::ClipProperty::EofReached:
        clip.eof = FlagValue(property);
        return;
    }
}
