// SPDX-License-Identifier: GPL-3.0-or-later
#include "SeekTracker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = SeekTracker::Clock;

// mpv's events as they reach us, written as a script: "reply:N" (the reply to the N-th seek, counting from
// 1), "fail:N", "seek", "restart", "pos:S" (time-pos S seconds, stand-in = the target), "standin" (time-pos
// equal to the stand-in).
struct TrackerCase {
    const char* name;
    // Must hold at least one seek, since the closing check reads the last target.
    std::vector<std::int32_t> targets; // seeks started, in order, before the events
    std::vector<std::string> events;
    // Whether the last seek still counts as running once the events are played.
    bool inFlight;
};

// Scripts count seeks from 1 and ids is indexed from 0, so "reply:2" answers ids.at(1). A number
// beyond the seeks started throws there instead of passing unnoticed.
void Play(SeekTracker& tracker, const std::vector<std::uint64_t>& ids, const std::string& event) {
    const double standIn = tracker.target() / 1000.0;
    if (event.starts_with("reply:"))
        tracker.commandReplied(ids.at(std::stoul(event.substr(6)) - 1), true);
    else if (event.starts_with("fail:"))
        tracker.commandReplied(ids.at(std::stoul(event.substr(5)) - 1), false);
    else if (event == "seek")
        tracker.seekBegan();
    else if (event == "restart")
        tracker.playbackRestarted();
    else if (event == "standin")
        tracker.positionReported(standIn, standIn);
    else if (event.starts_with("pos:"))
        tracker.positionReported(std::stod(event.substr(4)), standIn);
    else
        FAIL() << "unknown event " << event;
}

TEST(SeekTracker, FollowsTheLastSeekThroughMpvsEvents) {
    const TrackerCase cases[] = {
        {"finished", {5000}, {"reply:1", "seek", "restart", "pos:5.02"}, false},
        {"restart without a new position yet", {5000}, {"reply:1", "seek", "restart"}, true},
        {"the stand-in value is not the landing", {5000}, {"reply:1", "seek", "restart", "standin"}, true},
        {"positions before the restart are not the landing", {5000}, {"reply:1", "seek", "pos:3.1"}, true},
        {"events before the reply belong to earlier seeks", {5000}, {"seek", "restart", "pos:3.0"}, true},
        {"an earlier seek's restart after the reply", {5000}, {"reply:1", "restart", "pos:3.0"}, true},
        {"merged seeks end with the last one",
         {5000, 8000},
         {"reply:1", "reply:2", "seek", "restart", "pos:8.02"},
         false},
        {"the first seek ending while a second is queued",
         {5000, 8000},
         {"reply:1", "seek", "restart", "pos:5.0"},
         true},
        {"the second seek after the first",
         {5000, 8000},
         {"reply:1", "seek", "reply:2", "restart", "pos:5.0", "seek", "restart", "pos:8.02"},
         false},
        {"a refused seek is over", {5000}, {"fail:1"}, false},
        {"an earlier seek refused", {5000, 8000}, {"fail:1"}, true},
    };
    for (const TrackerCase& c : cases) {
        SeekTracker tracker;
        std::vector<std::uint64_t> ids;
        // One instant serves both the starts and the final question, so no time passes for the
        // tracker and giving up on a slow seek cannot affect a result.
        const auto now = Clock::now();
        // All seeks start before the first event, so in the cases with two targets "reply:1"
        // arrives when the second is already the current one.
        for (const std::int32_t target : c.targets)
            ids.push_back(tracker.start(target, now));
        for (const std::string& event : c.events)
            Play(tracker, ids, event);
        EXPECT_EQ(tracker.inFlight(now), c.inFlight) << c.name;
        // The target outlives the seek: it is still the last one asked for after a landing or a
        // refusal.
        EXPECT_EQ(tracker.target(), c.targets.back()) << c.name;
    }
}

// The times are handed in, so the test needs no waiting. The limit has to lie between the two
// instants asked about, 1 s and 6 s after the start.
TEST(SeekTracker, GivesUpOnASeekThatNeverFinishes) {
    SeekTracker tracker;
    const auto start = Clock::now();
    tracker.start(1000, start);
    EXPECT_TRUE(tracker.inFlight(start + std::chrono::seconds(1)));
    EXPECT_FALSE(tracker.inFlight(start + std::chrono::seconds(6)));
}

TEST(SeekTracker, ClearForgetsTheSeek) {
    SeekTracker tracker;
    tracker.start(1000, Clock::now());
    tracker.clear();
    // Asked right after the start, long before the tracker would give up by itself, so the answer
    // comes from clear().
    EXPECT_FALSE(tracker.inFlight(Clock::now()));
}

} // namespace
