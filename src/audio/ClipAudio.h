// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Loudness.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

// Whether reading a clip is to stop: its caller cancelled, or its time is up.
class StopCheck {
public:
    StopCheck(const std::atomic<bool>& cancel, std::chrono::steady_clock::time_point deadline)
        : flag(cancel), until(deadline) {}
    bool operator()() const {
        return flag.load(std::memory_order_relaxed) || std::chrono::steady_clock::now() >= until;
    }

private:
    const std::atomic<bool>& flag;
    std::chrono::steady_clock::time_point until;
};

// Where a channel sits, as far as its loudness is concerned: the low-frequency channel counts for nothing,
// the surround channels count more than the front ones.
enum class Speaker { Left, Right, Center, Lfe, LeftSurround, RightSurround, Other };

// The first audio stream of a clip, decoded with FFmpeg's libraries and converted to interleaved floats at
// its own rate and channels, packet by packet in the order of the file. The order of the file, not of the
// clock: a program stream joined from recordings whose clocks each start again is read through all of its
// runs, never sought by time nor stopped at a duration. A damaged packet is skipped.
class ClipAudio {
public:
    enum class State {
        Audio,   // an audio stream to decode
        NoAudio, // a media file without audio (or with none FFmpeg can decode)
        Stopped, // stop() held before the file's streams were known
        Failed,  // no regular file, or nothing FFmpeg can read: error() says why
    };

    // Opens path under the odd-file rules and finds its streams. stop is looked at while FFmpeg reads, and
    // must outlive this.
    ClipAudio(const std::string& path, const StopCheck& stop);
    ~ClipAudio();
    ClipAudio(const ClipAudio&) = delete;
    ClipAudio& operator=(const ClipAudio&) = delete;

    State state() const;
    const std::string& error() const;
    FileStamp stamp() const;

    // The next of the stream's samples, at least one frame of them (interleaved, channels() floats a frame);
    // false when there are no more: at the end of the file (ended()) or when stop() holds.
    bool next(std::vector<float>& samples);
    bool ended() const;
    // The rate and channels of the samples, fixed by the first that next() gives: a later part of a joined
    // stream with a rate or channels of its own is converted to these.
    int rate() const;
    const std::vector<Speaker>& speakers() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};
