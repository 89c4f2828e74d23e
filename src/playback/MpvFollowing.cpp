// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the clip and the clip that follows it: mpv is told where the clip ends ("end" of its own
// playlist entry, so the cut falls on the frame) and holds the next clip as the entry after it, opened
// ahead, so that its first picture follows the last one of the clip before with no load in between.
#include "MpvFollowing.h"

#include "ClipFile.h"
#include "ClipScan.h"
#include "Log.h"
#include "MpvDecoderParts.h"
#include "MpvNames.h"

#include <QMetaObject>
#include <QObject>

using namespace mpvdecoder;

namespace {

bool JoinedRuns(const ClipScan& scan) {
    const std::optional<ClipRuns> runs = scan.programRuns();
    return runs && runs->joined();
}

} // namespace

MpvFollowing::MpvFollowing(Links links)
    : handle(links.handle), timeline(links.timeline), playing(std::move(links.playing)),
      soundReady(std::move(links.soundReady)), soundOptions(std::move(links.soundOptions)),
      pump(std::make_unique<QObject>()) {}

MpvFollowing::~MpvFollowing() = default;

void MpvFollowing::setFollowing(std::optional<FollowingClip> next) {
    if (next == following)
        return;
    following = std::move(next);
    const std::string nextPath = following ? following->path : std::string();
    if (!nextFile || nextFile->path != nextPath) {
        if (nextFile && nextFile->entryId >= 0 && handle) // mpv holds another clip to follow: it goes
            clearNext();
        nextFile.reset();
        if (!nextPath.empty())
            prepareNext(nextPath);
    }
    refreshCut();
}

void MpvFollowing::refreshCut() noexcept {
    try {
        updateCut();
    } catch (const std::exception& error) {
        qCWarning(lcDecoder, "the end of the clip is left to the panel: %s", error.what());
    }
}

// Every entry of mpv's playlist but the one that plays.
void MpvFollowing::clearNext() {
    const char* clear[] = {"playlist-clear", nullptr};
    mpv_command(handle.get(), clear);
    if (cut)
        cut->withNext = false;
    if (nextFile)
        nextFile->entryId = -1;
}

bool MpvFollowing::endsClipItself() const {
    const PlayingClip clip = playing();
    return (cut && cut->entryId == clip.entryId && !clip.repeats) || switching || told.has_value();
}

// The next clip's file is read now, as a load would read it, and scanned, so that its length is known the
// moment it starts.
void MpvFollowing::prepareNext(const std::string& path) {
    NextFile next;
    next.path = path;
    try {
        next.file = std::make_shared<const ClipFile>(LocalPath(path));
    } catch (const ClipFileError& error) {
        qCInfo(lcDecoder, "%s cannot follow at the cut (%s)", path.c_str(), error.what());
        nextFile = std::move(next);
        return;
    }
    const std::uint64_t serial = ++nextScans;
    next.scan = std::make_unique<ClipScan>(next.file, [this, serial] {
        // On the scan's thread; the pump outlives the scan.
        QMetaObject::invokeMethod(
            pump.get(),
            [this, serial] {
                if (nextFile && nextScans == serial && nextFile->scan) {
                    nextFile->scanned = true;
                    refreshCut();
                }
            },
            Qt::QueuedConnection);
    });
    nextFile = std::move(next);
    if (soundReady)
        soundReady(LocalPath(path)); // starts what the sound waits for alongside the scan
}

bool MpvFollowing::nextReady() const {
    return nextFile && nextFile->file && nextFile->scanned &&
           (!soundReady || soundReady(LocalPath(nextFile->path)));
}

void MpvFollowing::drop() {
    following.reset();
    nextFile.reset();
    cut.reset();
    switching = false;
    told.reset();
    heldEnd.reset();
}

// Brings what mpv was told in line with what is set. Called whenever either may have changed.
void MpvFollowing::updateCut() {
    if (!handle || switching || told)
        return;
    const PlayingClip clip = playing();
    if (cut && cut->entryId == clip.entryId && (clip.eof || clip.stage == Stage::Ended))
        return; // the cut came: what follows it is on its way
    const bool wanted = following && !clip.repeats && clip.lengthFinal;
    const std::int32_t atMs = wanted ? clip.durationMs - following->marginMs : 0;
    if (!wanted || atMs <= 0) { // the panel ends the clip, if anything does
        if (cut && cut->entryId == clip.entryId) {
            clearNext();
            if (const int error =
                    mpv_set_property_string(handle.get(), mpvname::kFileLocalEnd, mpvname::kNone);
                error < 0)
                qCWarning(lcDecoder, "the clip's end stays where it was: %s", mpv_error_string(error));
        }
        cut.reset();
        return;
    }
    const bool withNext = !following->path.empty() && nextReady();
    if (cut && cut->entryId == clip.entryId && cut->atMs == atMs && cut->withNext == withNext)
        return;
    armCut(clip, atMs, withNext);
}

void MpvFollowing::armCut(const PlayingClip& clip, std::int32_t atMs, bool withNext) {
    mpv_handle* mpv = handle.get();
    const bool hadNext =
        cut && cut->entryId == clip.entryId && cut->withNext && nextFile && nextFile->entryId >= 0;
    if (cut && cut->withNext && !hadNext)
        clearNext();
    if (hadNext && !withNext)
        clearNext();
    const std::string end = SecondsText(atMs);
    if (const int error = mpv_set_property_string(mpv, mpvname::kFileLocalEnd, end.c_str()); error < 0)
        throw DecoderError(std::string("end: ") + mpv_error_string(error));
    cut = Cut{clip.entryId, atMs, false};
    if (!withNext)
        return;
    if (!hadNext) {
        RunTimeline::Load load = followingLoad();
        if (const std::string sound = soundOptions ? soundOptions(LocalPath(nextFile->path)) : "";
            !sound.empty())
            load.options += (load.options.empty() ? "" : ",") + sound;
        const char* append[] = {"loadfile", load.url.c_str(), "append",
                                load.options.empty() ? nullptr : load.options.c_str(), nullptr};
        MpvNode result;
        if (const int error = mpv_command_ret(mpv, append, result.out()); error < 0) {
            qCWarning(lcDecoder, "%s cannot be prepared to follow: %s", nextFile->path.c_str(),
                      mpv_error_string(error));
            return;
        }
        result.markFilled();
        nextFile->entryId = EntryId(result.get());
        if (nextFile->entryId < 0) { // a libmpv that does not name it: it could not be told from others
            clearNext();
            return;
        }
    }
    cut->withNext = true;
}

// The next clip as mpv is to play it: the file as it is, or a program stream whose clock starts again part
// way as its runs laid end to end, as a load of it would end up playing it.
RunTimeline::Load MpvFollowing::followingLoad() {
    if (!JoinedRuns(*nextFile->scan))
        return {LocalPath(nextFile->path), ""};
    return timeline.prepareFollowing(nextFile->file, *nextFile->scan->programRuns());
}

// mpv went on to the entry prepared to follow: the decoder makes it its clip, its file and scan those read
// ahead, while the panel still reads the clip before as it ended.
std::optional<MpvFollowing::NextFile> MpvFollowing::takeOverNext(std::int64_t startedEntryId) {
    if (!nextFile || nextFile->entryId != startedEntryId || !cut || !cut->withNext)
        return std::nullopt;
    const std::int32_t heldMs = cut->atMs;
    const std::int32_t lengthMs = playing().durationMs;
    NextFile next = std::move(*nextFile);
    if (JoinedRuns(*next.scan)) // it was appended as its runs
        timeline.followingStarted();
    drop();
    switching = true;
    heldEnd = {heldMs, lengthMs};
    ++followingCount;
    return next;
}

// After each event: a clip that reached its cut with nothing to follow in mpv, a clip that followed and is
// loaded (or failed), are told to the panel.
void MpvFollowing::noticeEnds() {
    if (told)
        return;
    const PlayingClip clip = playing();
    if (switching && clip.stage == Stage::Failed) {
        switching = false;
        tell(EndEvent::CutReached); // the panel's own start of the clip reports why
        return;
    }
    if (switching && clip.stage == Stage::Loaded && clip.durationReported) {
        switching = false;
        tell(EndEvent::FollowingStarted);
        return;
    }
    if (!switching && cut && cut->entryId == clip.entryId && !cut->withNext &&
        (clip.eof || clip.stage == Stage::Ended))
        tell(EndEvent::CutReached);
}

// From the event loop, never from inside a call the panel made: the receiver may call back in.
void MpvFollowing::tell(EndEvent what) {
    const std::uint64_t generation = playing().generation;
    told = generation;
    QMetaObject::invokeMethod(
        pump.get(),
        [this, what, generation] {
            if (told != generation)
                return; // a load or a stop came first
            told.reset();
            if (what == EndEvent::FollowingStarted)
                heldEnd.reset(); // the panel reads the new clip from here on
            if (!events)
                return;
            if (what == EndEvent::FollowingStarted)
                events->FollowingStarted();
            else
                events->CutReached();
        },
        Qt::QueuedConnection);
}

std::optional<std::int32_t> MpvFollowing::cutOf(std::int64_t entryId) const {
    if (cut && cut->entryId == entryId)
        return cut->atMs;
    return std::nullopt;
}
