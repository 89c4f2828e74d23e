// SPDX-License-Identifier: GPL-3.0-or-later
#include "EndOfClip.h"
#include "ClipTime.h"
#include "TransportRig.h"

#include <gtest/gtest.h>
#include <limits>
#include <utility>

namespace {

constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
constexpr auto kMin = std::numeric_limits<std::int32_t>::min();

TEST(PastEndMargin, StrictlyBeyondTheMaximumLessTheMargin) {
    struct Case {
        std::int32_t position, maximum, chombo;
        bool ended;
    };
    const Case cases[] = {
        {100000, 100000, 0, false}, // the bar never passes its maximum: margin 0 never ends
        {97000, 100000, 3000, false},
        {97001, 100000, 3000, true},
        {0, 0, 1, true}, // a clip of length 0 ends at once with any margin
        {0, 0, 0, false},
        {50, 100, -10, false},
        {kMax, kMax, -1, false}, // no wrap-around at the top of the range
        {0, 0, kMax, true},
        {kMin, 0, kMax, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PastEndMargin(c.position, c.maximum, c.chombo), c.ended)
            << c.position << " of " << c.maximum << ", margin " << c.chombo;
}

TEST(ClipEndOutcome, FollowsTheListPlayFlags) {
    EXPECT_EQ(ClipEndOutcome(false, false), ClipEnd::Stop);
    EXPECT_EQ(ClipEndOutcome(false, true), ClipEnd::Stop); // list repeat means nothing without list play
    EXPECT_EQ(ClipEndOutcome(true, true), ClipEnd::NextWrapping);
    EXPECT_EQ(ClipEndOutcome(true, false), ClipEnd::NextUntilLast);
}

// The steps the panel takes at the end and the plan the decoder is told ahead come from the one rule.
TEST(ClipEndRule, StepsAndThePlanTheyGive) {
    using Kind = ClipEndPlan::Kind;
    const ClipEndSteps stop{false, false}, stepThenStop{true, false}, stepThenStart{true, true};
    const ClipEndPlan hold{Kind::Hold, -1};
    struct Case {
        const char* name;
        bool listPlay, listRepeat, random;
        int selected, count;
        ClipEndSteps steps;
        ClipEndPlan plan;
    };
    const Case cases[] = {
        {"list play off", false, false, false, 1, 3, stop, hold},
        {"list repeat without list play", false, true, true, 1, 3, stop, hold},
        {"list play", true, false, false, 0, 3, stepThenStart, {Kind::Next, 1}},
        {"list play at the last", true, false, false, 2, 3, stepThenStop, hold},
        {"list play from no selection", true, false, false, -1, 3, stepThenStart, {Kind::Next, 0}},
        {"list play, empty list", true, false, false, -1, 0, stepThenStop, hold},
        {"list repeat at the last", true, true, false, 2, 3, stepThenStart, {Kind::Next, 0}},
        {"list repeat, empty list: the start starts nothing", true, true, false, -1, 0, stepThenStart, hold},
        {"random list repeat", true, true, true, 2, 3, stepThenStart, {Kind::RandomNext, -1}},
        {"random list play at the last in list order", true, false, true, 2, 3, stepThenStop, hold},
        {"random list play in the middle", true, false, true, 0, 3, stepThenStart, {Kind::RandomNext, -1}},
    };
    for (const Case& c : cases) {
        const ClipEndState state{true, 300, c.listPlay, c.listRepeat, c.random, c.selected, c.count};
        EXPECT_EQ(ClipEndRule(state), c.steps) << c.name;
        EXPECT_EQ(PlanClipEnd(state), c.plan) << c.name;
    }
    // No end comes, so nothing is planned: stopped, or a margin that never ends a clip.
    for (const auto& [playing, chombo] : {std::pair{false, 300}, {true, 0}, {true, -300}})
        EXPECT_EQ(PlanClipEnd({playing, chombo, true, true, false, 0, 3}), ClipEndPlan{})
            << playing << " " << chombo;
}

// One tick of the progress timer at a position inside or beyond the margin, and what it led to.
struct EndCase {
    const char* name;
    int entries, playingEntry;
    bool listPlay, listRepeat, random, autoRepeat;
    std::int32_t chombo, duration, position;
    int randomPick; // used in random mode only
    Calls calls;    // after the tick's follow write "Position=<position>"
    int selected;
    bool playing;
};

const Calls kFollowed{};
const Calls kStopped = Calls{"Position=0"} + StopCalls();
Calls Restarted(int entry) {
    return Calls{"Position=0"} + StopCalls() + StartCalls(entry);
}

const EndCase kEndCases[] = {
    {"MarginZeroNeverEnds", 3, 0, false, false, false, false, 0, 100000, 100000, 0, kFollowed, 0, true},
    {"InsideTheMargin", 3, 0, true, false, false, false, 3000, 100000, 97000, 0, kFollowed, 0, true},
    {"AutoRepeatNeverEnds", 3, 0, true, true, false, true, 3000, 100000, 99000, 0, kFollowed, 0, true},
    {"ListPlayOffStops", 3, 0, false, false, false, false, 3000, 100000, 97001, 0, kStopped, 0, false},
    {"ListPlayOffIgnoresListRepeat", 3, 0, false, true, false, false, 3000, 100000, 99000, 0, kStopped, 0,
     false},
    {"ListPlayGoesOn", 3, 1, true, false, false, false, 3000, 100000, 99000, 0, Restarted(2), 2, true},
    {"ListPlayStopsAtTheLastOnTheFirst", 3, 2, true, false, false, false, 3000, 100000, 99000, 0, kStopped, 0,
     false},
    {"ListPlaySingleEntryStops", 1, 0, true, false, false, false, 3000, 100000, 99000, 0, kStopped, 0, false},
    {"ListRepeatWrapsToTheFirst", 3, 2, true, true, false, false, 3000, 100000, 99000, 0, Restarted(0), 0,
     true},
    {"ListRepeatSingleEntryRestarts", 1, 0, true, true, false, false, 3000, 100000, 99000, 0, Restarted(0), 0,
     true},
    {"RandomListPlayStartsAPick", 3, 0, true, false, true, false, 3000, 100000, 99000, 2, Restarted(2), 2,
     true},
    {"RandomListPlayStopsAfterTheLastInListOrder", 3, 2, true, false, true, false, 3000, 100000, 99000, 1,
     kStopped, 0, false},
    {"RandomListRepeatStartsAPick", 3, 2, true, true, true, false, 3000, 100000, 99000, 1, Restarted(1), 1,
     true},
    // The bar already stands at 0, so only the stop writes.
    {"ZeroDurationEndsAtOnce", 3, 0, false, false, false, false, 300, 0, 0, 0, StopCalls(), 0, false},
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class EndOfClipTest : public testing::TestWithParam<EndCase> {};

TEST_P(EndOfClipTest, OneTickDecides) {
    const EndCase& c = GetParam();
    TransportRig rig;
    rig.load(c.entries);
    rig.transport.setListPlayFlags(c.listPlay, c.listRepeat);
    rig.imgRandom.setVisible(c.random);
    rig.random.picks = {c.playingEntry, c.randomPick};
    rig.decoder.autoRepeat = c.autoRepeat;
    rig.ending.setChomboMs(c.chombo);
    rig.playing(c.playingEntry, c.duration);
    rig.decoder.position = c.position;

    rig.progress.Timer1Timer();

    const Calls follow = c.position == 0 ? Calls{} : Calls{"Position=" + std::to_string(c.position)};
    EXPECT_EQ(rig.decoder.writes(), follow + c.calls);
    EXPECT_EQ(rig.playlist.selected(), c.selected);
    EXPECT_EQ(rig.transport.IsPlaying(), c.playing);
    EXPECT_EQ(rig.progress.running(), c.playing);
    if (!c.playing) {
        // A stop leaves the bar rewound and the last time showing, dim.
        EXPECT_EQ(rig.SeekBar.value(), 0);
        EXPECT_EQ(rig.lTime.text().toStdString(),
                  FormatClipTime(c.position) + "/" + FormatClipTime(c.duration));
        EXPECT_TRUE(rig.timeDim());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EndOfClipTest, testing::ValuesIn(kEndCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ProgressTimer, ShowsTimeAndMovesTheBarWhilePlaying) {
    TransportRig rig;
    rig.load(1);
    rig.playing(0, 100000);
    rig.decoder.position = 61500;
    rig.progress.Timer1Timer();
    EXPECT_EQ(rig.lTime.text(), "00:01:01/00:01:40");
    EXPECT_EQ(rig.SeekBar.value(), 61500);
    EXPECT_EQ(rig.decoder.log, (Calls{"Position?", "Duration?", "Position=61500"}));

    // The same place again: the bar does not move, so nothing is written.
    rig.decoder.clearLog();
    rig.progress.Timer1Timer();
    EXPECT_TRUE(rig.decoder.writes().empty());
}

TEST(ProgressTimer, DoesNothingUnlessPlaying) {
    TransportRig rig;
    rig.load(2);
    rig.ending.setChomboMs(3000);
    rig.progress.Timer1Timer(); // stopped
    EXPECT_TRUE(rig.decoder.log.empty());
    rig.playing(0, 10000);
    rig.transport.BtPauseClick();
    rig.decoder.clearLog();
    rig.decoder.position = 9999; // inside the margin, yet paused
    rig.progress.Timer1Timer();
    EXPECT_TRUE(rig.decoder.log.empty());
    EXPECT_TRUE(rig.transport.IsPlaying());
    EXPECT_EQ(rig.lTime.text(), "00:00:00/00:00:10");

    rig.transport.BtPauseClick();
    rig.progress.Timer1Timer();
    EXPECT_FALSE(rig.transport.IsPlaying()) << "resumed inside the margin: ends at the next tick";
}

// A length the decoder learns after the clip has started (its own reading of the file ended) sets the bar's
// range and steps at the next tick; a place the new range pulls the bar to is written as any move of it.
TEST(ProgressTimer, FollowsALengthLearntAfterTheStart) {
    const struct {
        const char* name;
        std::int32_t first, position, later;
        Calls writes;
    } cases[] = {
        {"longer", 29850, 20000, 40030, {}},
        {"shorter than where the bar stands", 100000, 50000, 8000, {"Position=8000"}},
    };
    for (const auto& c : cases) {
        TransportRig rig;
        rig.load(1);
        rig.playing(0, c.first);
        rig.decoder.position = c.position;
        rig.progress.Timer1Timer();
        rig.decoder.clearLog();
        rig.decoder.duration = c.later;
        rig.decoder.position = std::min(c.position, c.later);
        rig.progress.Timer1Timer();
        EXPECT_EQ(rig.SeekBar.maximum(), c.later) << c.name;
        EXPECT_EQ(rig.SeekBar.tickInterval(), c.later / 10) << c.name;
        EXPECT_EQ(rig.SeekBar.singleStep(), c.later / 1000) << c.name;
        EXPECT_EQ(rig.SeekBar.pageStep(), c.later / 100) << c.name;
        EXPECT_EQ(rig.SeekBar.value(), std::min(c.position, c.later)) << c.name;
        EXPECT_EQ(rig.decoder.writes(), c.writes) << c.name;
        EXPECT_TRUE(rig.lTime.text().endsWith(QString::fromStdString("/" + FormatClipTime(c.later))))
            << c.name;
    }
}

// The decoder's clock runs 100 ms a tick; a 2 s clip with a 300 ms margin ends at the first tick past
// 1700 ms, and list play then starts the next entry.
TEST(ProgressTimer, ListPlayMovesOnAtTheFirstTickPastTheMargin) {
    TransportRig rig;
    rig.load(2);
    rig.transport.setListPlayFlags(true, false);
    rig.ending.setChomboMs(300);
    rig.playing(0, 2000);
    std::int32_t endedAt = -1;
    for (std::int32_t clock = 0; clock <= 2000 && endedAt < 0; clock += 100) {
        rig.decoder.position = clock;
        rig.progress.Timer1Timer();
        if (rig.transport.CurrentFile() != TransportRig::entryPath(0))
            endedAt = clock;
    }
    EXPECT_EQ(endedAt, 1800);
    EXPECT_TRUE(rig.transport.IsPlaying());
    EXPECT_EQ(rig.lFileName.text(), "b.mpg");
    EXPECT_EQ(rig.SeekBar.maximum(), 2000);
}

} // namespace
