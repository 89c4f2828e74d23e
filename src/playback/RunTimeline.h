// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClipFile.h"
#include "ClipRuns.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct mpv_handle;
struct mpv_stream_cb_info;

// Plays the timestamp runs of a program stream as one clip of their summed length; and an elementary
// stream from its file's first bytes alone, when the rest is padding.
//
// Each run becomes a segment of an mpv timeline (an EDL): mpv opens a demuxer per run, reading the run's
// bytes through a stream protocol of ours, so that within a segment the time stamps never jump, and lays
// the segments end to end. Time, length, seeks (to the frame) and the end of the clip are then mpv's own.
// A segment's length is the run's measured length, so no picture at a join is cut or held.
class RunTimeline {
public:
    RunTimeline() = default;
    RunTimeline(const RunTimeline&) = delete;
    RunTimeline& operator=(const RunTimeline&) = delete;

    // Once, after mpv is initialised. This object must outlive the mpv core, which calls into it from
    // its own threads.
    void registerWith(mpv_handle* mpv);

    struct Load {
        std::string url;
        std::string options; // loadfile's per-file options
    };
    // What to hand loadfile to play file's runs from startSeconds into the clip. It replaces the runs of
    // the clip played before; those of a clip prepared to follow stay.
    Load load(std::shared_ptr<const ClipFile> file, const ClipRuns& runs, double startSeconds);
    // The same for the clip prepared to follow the one that plays, from its start; it replaces one prepared
    // before. Once mpv has gone on to it, followingStarted() makes its runs the ones that play.
    Load prepareFollowing(std::shared_ptr<const ClipFile> file, const ClipRuns& runs);
    void followingStarted();
    // What to hand loadfile to play the elementary stream in file's first `end` bytes, from startSeconds:
    // the bytes past it are never read. It replaces the runs of the clip played before.
    Load bytesUpTo(std::shared_ptr<const ClipFile> file, std::int64_t end, double startSeconds);

private:
    // The runs of one load: the byte ranges its segments read.
    struct Runs {
        std::uint64_t load = 0;
        std::shared_ptr<const ClipFile> source;
        std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    };
    static int openSegment(void* self, char* uri, mpv_stream_cb_info* info);
    Load describe(Runs& into, std::shared_ptr<const ClipFile> file, const ClipRuns& runs);

    std::mutex mutex;
    std::uint64_t loads = 0;
    Runs playing, following;
};
