// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DecoderControl.h"
#include "MpvClip.h"
#include "MpvHandle.h"
#include "RunTimeline.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class ClipFile;
class ClipScan;
class QObject;

// The clip that plays in the libmpv decoder, as far as its end concerns MpvFollowing; the decoder fills it
// in afresh for each read.
struct PlayingClip {
    std::uint64_t generation = 0; // of its load: what is told of it is dropped once another load came
    std::int64_t entryId = -1;    // mpv's playlist entry
    MpvClip::Stage stage = MpvClip::Stage::None;
    bool durationReported = false;
    bool eof = false;
    // Loaded, and neither a reload nor a scan of ours is left to change its length.
    bool lengthFinal = false;
    std::int32_t durationMs = 0; // the decoder's Duration
    bool repeats = false;        // mpv repeats it by itself ("loop-file"): it has no cut
};

// What follows the clip that plays in the libmpv decoder, and the cut that ends it: the clip set to follow,
// its file read ahead (its scan too, so its length is known when it starts), what mpv was told (the clip's
// end as the "end" of its playlist entry, and the entry appended after it), the switch to that entry, and
// the events that tell the panel. MpvDecoder owns the clip that plays and hands a clip that follows over
// to itself; everything here runs on the GUI thread.
class MpvFollowing {
public:
    // What is read of the decoder; all of it is the decoder's and lives as long as it does.
    struct Links {
        const MpvHandle& handle;              // empty once the decoder is shut down
        RunTimeline& timeline;                // serves the runs of a clip prepared to follow
        std::function<PlayingClip()> playing; // the clip that plays, as it stands
        // Whether the clip set to follow (its local path) is ready as far as its sound goes; asking starts
        // what it waits for.
        std::function<bool(const std::string&)> soundReady;
        // The per-file options of its sound, for its append.
        std::function<std::string(const std::string&)> soundOptions;
    };
    // The next clip as read ahead; the decoder's clip once mpv has gone on to it.
    struct NextFile {
        std::string path;
        std::shared_ptr<const ClipFile> file; // null: it cannot be opened, and a load will say why
        std::unique_ptr<ClipScan> scan;
        bool scanned = false;
        std::int64_t entryId = -1; // once appended to mpv's playlist
    };
    // The clip before, from the switch until the panel is told: where it ended, and its length.
    struct HeldEnd {
        std::int32_t positionMs = 0;
        std::int32_t lengthMs = 0;
    };

    explicit MpvFollowing(Links links);
    ~MpvFollowing();
    MpvFollowing(const MpvFollowing&) = delete;
    MpvFollowing& operator=(const MpvFollowing&) = delete;

    // DecoderControl's calls of the same names.
    void setFollowing(std::optional<FollowingClip> next);
    bool endsClipItself() const;
    void setEvents(DecoderEvents* receiver) { events = receiver; }

    // After each of mpv's events: an end reached is told to the panel, and mpv is told what is set.
    void noticeEnds();
    void refreshCut() noexcept;
    // A load, a stop or the shutdown: nothing is prepared any more, and an event not yet delivered is
    // dropped.
    void drop();
    // mpv started the entry startedEntryId: when it is the one prepared at the cut, its file for the decoder
    // to take over as its clip.
    std::optional<NextFile> takeOverNext(std::int64_t startedEntryId);
    std::optional<HeldEnd> clipBefore() const { return heldEnd; }
    // Where the cut of that entry falls, if one is set.
    std::optional<std::int32_t> cutOf(std::int64_t entryId) const;
    int starts() const { return followingCount; }

private:
    using Stage = MpvClip::Stage;
    struct Cut {
        std::int64_t entryId = -1; // of the clip it ends
        std::int32_t atMs = 0;
        bool withNext = false;
    };

    void updateCut();
    void clearNext();
    void armCut(const PlayingClip& clip, std::int32_t atMs, bool withNext);
    void prepareNext(const std::string& path);
    bool nextReady() const;
    RunTimeline::Load followingLoad();
    enum class EndEvent { CutReached, FollowingStarted };
    void tell(EndEvent what);

    const MpvHandle& handle;
    RunTimeline& timeline;
    std::function<PlayingClip()> playing;
    std::function<bool(const std::string&)> soundReady;
    std::function<std::string(const std::string&)> soundOptions;
    std::unique_ptr<QObject> pump; // lives on the GUI thread: the scan's news and the events are queued to it

    DecoderEvents* events = nullptr;
    std::optional<FollowingClip> following;
    std::optional<NextFile> nextFile; // after the pump: its scan is joined before the pump goes
    std::optional<Cut> cut;
    bool switching = false;            // mpv went on to the next entry; the panel is told once it is loaded
    std::optional<std::uint64_t> told; // the generation an event is queued for
    std::optional<HeldEnd> heldEnd;
    std::uint64_t nextScans = 0; // tells a scan of an earlier next clip from the current one's
    int followingCount = 0;
};
