// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunTimeline.h"

#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <mpv/client.h>
#include <mpv/stream_cb.h>
#include <utility>

namespace {

constexpr const char* kProtocol = "quorvel-run";

// One run's bytes of the clip file, as a stream of its own.
struct Segment {
    std::shared_ptr<const ClipFile> file;
    std::int64_t begin = 0, end = 0, at = 0;

    static std::int64_t read(void* cookie, char* buffer, std::uint64_t bytes) {
        auto& s = *static_cast<Segment*>(cookie);
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(bytes, std::uint64_t(s.end - s.at)));
        try {
            const std::size_t got = s.file->readAt(s.at, {reinterpret_cast<std::uint8_t*>(buffer), wanted});
            s.at += static_cast<std::int64_t>(got);
            return static_cast<std::int64_t>(got);
        } catch (const ClipFileError&) {
            return -1;
        }
    }
    static std::int64_t seek(void* cookie, std::int64_t offset) {
        auto& s = *static_cast<Segment*>(cookie);
        if (offset < 0 || offset > s.end - s.begin)
            return MPV_ERROR_GENERIC;
        s.at = s.begin + offset;
        return offset;
    }
    static std::int64_t size(void* cookie) {
        const auto& s = *static_cast<Segment*>(cookie);
        return s.end - s.begin;
    }
    static void close(void* cookie) { delete static_cast<Segment*>(cookie); }
};

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", seconds);
    return text;
}

} // namespace

void RunTimeline::registerWith(mpv_handle* mpv) {
    mpv_stream_cb_add_ro(mpv, kProtocol, this, &RunTimeline::openSegment);
}

// On one of mpv's threads. The URI names the load and the run: quorvel-run://<load>/<run>.
int RunTimeline::openSegment(void* self, char* uri, mpv_stream_cb_info* info) {
    auto& timeline = *static_cast<RunTimeline*>(self);
    std::uint64_t load = 0;
    std::size_t run = 0;
    if (std::sscanf(uri, "quorvel-run://%" SCNu64 "/%zu", &load, &run) != 2)
        return MPV_ERROR_LOADING_FAILED;
    const std::lock_guard lock(timeline.mutex);
    const Runs* runs = nullptr;
    for (const Runs* held : {&timeline.playing, &timeline.following})
        if (held->load == load && held->source)
            runs = held;
    if (!runs || run >= runs->ranges.size())
        return MPV_ERROR_LOADING_FAILED; // a clip already left
    const auto [begin, end] = runs->ranges[run];
    info->cookie = new Segment{runs->source, begin, end, begin};
    info->read_fn = &Segment::read;
    info->seek_fn = &Segment::seek;
    info->size_fn = &Segment::size;
    info->close_fn = &Segment::close;
    return 0;
}

RunTimeline::Load RunTimeline::load(std::shared_ptr<const ClipFile> file, const ClipRuns& runs,
                                    double startSeconds) {
    const std::lock_guard lock(mutex);
    Load timeline = describe(playing, std::move(file), runs);
    if (startSeconds > 0)
        timeline.options += ",start=" + Seconds(startSeconds);
    return timeline;
}

RunTimeline::Load RunTimeline::bytesUpTo(std::shared_ptr<const ClipFile> file, std::int64_t end,
                                         double startSeconds) {
    const std::lock_guard lock(mutex);
    playing = Runs{++loads, std::move(file), {{0, end}}};
    // The stream has no name to tell its kind by.
    Load stream{std::string(kProtocol) + "://" + std::to_string(playing.load) + "/0",
                "demuxer-lavf-format=mpegvideo"};
    if (startSeconds > 0)
        stream.options += ",start=" + Seconds(startSeconds);
    return stream;
}

RunTimeline::Load RunTimeline::prepareFollowing(std::shared_ptr<const ClipFile> file, const ClipRuns& runs) {
    const std::lock_guard lock(mutex);
    return describe(following, std::move(file), runs);
}

void RunTimeline::followingStarted() {
    const std::lock_guard lock(mutex);
    playing = std::exchange(following, Runs{});
}

// Called with the mutex held.
RunTimeline::Load RunTimeline::describe(Runs& into, std::shared_ptr<const ClipFile> file,
                                        const ClipRuns& runs) {
    // The file is read in order from here on, not sampled.
    ::posix_fadvise(file->descriptor(), 0, 0, POSIX_FADV_NORMAL);
    into = Runs{++loads, std::move(file), {}};
    Load timeline{"edl://", ""};
    for (std::size_t k = 0; k < runs.runs().size(); ++k) {
        const ClipRun& run = runs.runs()[k];
        into.ranges.emplace_back(run.byteBegin, run.byteEnd);
        // Each segment starts where its demuxer's stream starts; only its length is ours.
        timeline.url += (k ? ";" : "") + std::string(kProtocol) + "://" + std::to_string(into.load) + "/" +
                        std::to_string(k) + ",length=" + Seconds(runs.lengthSeconds(k));
    }
    // Our own list, read by mpv's timeline reader; the runs inside are program streams and nothing else.
    timeline.options = "demuxer=edl,access-references=yes,demuxer-lavf-format=mpeg";
    return timeline;
}
