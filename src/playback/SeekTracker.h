// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>

// Tells when the last seek sent to mpv has finished, so that the position reads as the seek's target until
// then. mpv's PLAYBACK_RESTART does not say which seek it ends, and seeks that queue up are merged into one,
// so the seek is followed through the order of mpv's events:
//   1. the reply to its (asynchronous) seek command: mpv sends it once the seek is queued, after every event
//      that belongs to earlier seeks;
//   2. the next SEEK: mpv starts this seek, or a later one merged with it;
//   3. the PLAYBACK_RESTART after that SEEK: decoding has reached the target;
//   4. an observed time-pos other than the stand-in mpv reports while seeking (the target, held within mpv's
//      idea of the length): the position from the new place has arrived.
// A seek that never gets there (mpv refused it, or dropped it) is given up after a few seconds.
class SeekTracker {
public:
    using Clock = std::chrono::steady_clock;

    // A new seek to targetMs; returns the reply id its command must carry.
    std::uint64_t start(std::int32_t targetMs, Clock::time_point now);
    void commandReplied(std::uint64_t replyId, bool succeeded);
    void seekBegan();
    void playbackRestarted();
    void positionReported(double seconds, double standInSeconds);
    // Forget the seek (the clip was stopped or replaced).
    void clear();

    bool inFlight(Clock::time_point now);
    std::int32_t target() const { return targetMs; }

private:
    enum class Phase { Idle, AwaitReply, AwaitSeek, AwaitRestart, AwaitPosition };
    static constexpr auto kGiveUpAfter = std::chrono::seconds(5);

    Phase phase = Phase::Idle;
    std::uint64_t lastReplyId = 0;
    std::int32_t targetMs = 0;
    Clock::time_point startedAt{};
};
