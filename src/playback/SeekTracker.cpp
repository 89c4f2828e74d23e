// SPDX-License-Identifier: GPL-3.0-or-later
#include "SeekTracker.h"

#include <cmath>

std::uint64_t SeekTracker::start(std::int32_t target, Clock::time_point now) {
    phase = Phase::AwaitReply;
    targetMs = target;
    startedAt = now;
    return ++lastReplyId;
}

void SeekTracker::commandReplied(std::uint64_t replyId, bool succeeded) {
    if (phase != Phase::AwaitReply || replyId != lastReplyId)
        return; // an earlier seek's reply: a later seek is already on its way
    phase = succeeded ? Phase::AwaitSeek : Phase::Idle;
}

void SeekTracker::seekBegan() {
    if (phase == Phase::AwaitSeek)
        phase = Phase::AwaitRestart;
}

void SeekTracker::playbackRestarted() {
    if (phase == Phase::AwaitRestart)
        phase = Phase::AwaitPosition;
}

void SeekTracker::positionReported(double seconds, double standInSeconds) {
    // Closer than a microsecond is the stand-in itself (both are the same double, or rounded alike).
    if (phase == Phase::AwaitPosition && std::abs(seconds - standInSeconds) > 1e-6)
        phase = Phase::Idle;
}

void SeekTracker::clear() {
    phase = Phase::Idle;
}

bool SeekTracker::inFlight(Clock::time_point now) {
    if (phase != Phase::Idle && now - startedAt > kGiveUpAfter)
        phase = Phase::Idle;
    return phase != Phase::Idle;
}
