// SPDX-License-Identifier: GPL-3.0-or-later
// What the decoder is told to play at the end of the clip, and what the panel makes of the decoder's word
// that the end came: always the outcome a tick of the progress timer past the margin gives.
#include "TransportRig.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kLength = 10000;    // of the clip that plays
constexpr std::int32_t kNextLength = 8000; // of the clip that follows

// Decoders that end the clip themselves at the cut prepared for it.
struct SeamlessRig : TransportRig {
    SeamlessRig() { decoder.endsClips = true; }
};

std::string Prepared(const DecoderDouble& decoder) {
    if (!decoder.following)
        return "none";
    if (decoder.following->path.empty())
        return "hold " + std::to_string(decoder.following->marginMs);
    return std::to_string(decoder.following->marginMs) + " " + decoder.following->path;
}

// Where the transport stands: the clip it plays, or stopped with the entry selected.
std::string Outcome(const TransportRig& rig) {
    if (rig.transport.IsPlaying())
        return "play " + rig.transport.CurrentFile() + " #" + std::to_string(rig.playlist.selected());
    return "stop #" + std::to_string(rig.playlist.selected());
}

// The clip plays to its end: the decoder reaches the cut it was told, or, where it ends no clip itself,
// the tick finds the clip at its end.
void PlayToTheEnd(TransportRig& rig) {
    if (rig.decoder.endsClipItself()) {
        rig.decoder.reachCut(kNextLength);
        return;
    }
    rig.decoder.position = kLength;
    rig.progress.Timer1Timer();
}

using Action = std::function<void(TransportRig&)>;

struct Case {
    const char* name;
    bool listPlay, listRepeat, random;
    int playing; // of the entries a, b, c
    std::int32_t chombo;
    Action action; // between the start and the end
    std::vector<int> picks;
    const char* prepared; // what the decoder is told when the action is over
    const char* then;     // where the end leads
};

void None(TransportRig&) {}

const Case kCases[] = {
    {"ListPlayOff", false, false, false, 0, 300, None, {}, "hold 300", "stop #0"},
    {"ListPlay", true, false, false, 0, 300, None, {}, "300 /m/b.mpg", "play /m/b.mpg #1"},
    {"ListPlayAtTheLast", true, false, false, 2, 300, None, {}, "hold 300", "stop #0"},
    {"ListRepeatAtTheLast", true, true, false, 2, 300, None, {}, "300 /m/a.mpg", "play /m/a.mpg #0"},
    {"RandomRepeat", true, true, true, 1, 300, None, {2}, "300 /m/c.mpg", "play /m/c.mpg #2"},
    // The list order decides whether to go on, even in random mode.
    {"RandomAtTheLast", true, false, true, 2, 300, None, {}, "hold 300", "stop #0"},
    {"RandomInTheMiddle", true, false, true, 0, 300, None, {0}, "300 /m/a.mpg", "play /m/a.mpg #0"},
    {"ChomboZeroNeverEnds", true, true, false, 0, 0, None, {}, "none", "play /m/a.mpg #0"},
    {"Stop",
     true,
     false,
     false,
     0,
     300,
     [](TransportRig& r) { r.transport.BtStopClick(); },
     {},
     "none",
     "stop #0"},
    {"PauseAndResume",
     true,
     false,
     false,
     0,
     300,
     [](TransportRig& r) {
         r.transport.BtPauseClick();
         r.transport.BtPauseClick();
     },
     {},
     "300 /m/b.mpg",
     "play /m/b.mpg #1"},
    {"Seek",
     true,
     false,
     false,
     0,
     300,
     [](TransportRig& r) { r.SeekBar.setValue(5000); },
     {},
     "300 /m/b.mpg",
     "play /m/b.mpg #1"},
    {"DoubleClickOnTheLast",
     true,
     false,
     false,
     0,
     300,
     [](TransportRig& r) {
         r.playlist.select(2);
         r.transport.ListBoxDblClick();
     },
     {},
     "hold 300",
     "stop #0"},
    {"NextKey",
     true,
     false,
     false,
     0,
     300,
     [](TransportRig& r) { r.transport.BtFFClick(); },
     {},
     "300 /m/c.mpg",
     "play /m/c.mpg #2"},
    {"SelectionMoved",
     true,
     false,
     false,
     0,
     300,
     [](TransportRig& r) { r.playlist.select(1); },
     {},
     "300 /m/c.mpg",
     "play /m/c.mpg #2"},
    {"EntryDeleted",
     true,
     true,
     false,
     0,
     300,
     [](TransportRig& r) {
         r.playlist.select(1);
         r.playlist.deleteSelected();
     },
     {},
     "300 /m/a.mpg",
     "play /m/a.mpg #0"},
    {"EntryAppendedAfterTheLast",
     true,
     false,
     false,
     2,
     300,
     [](TransportRig& r) { r.playlist.append("/m/d.mpg"); },
     {},
     "300 /m/d.mpg",
     "play /m/d.mpg #3"},
    {"ListCleared",
     true,
     true,
     false,
     0,
     300,
     [](TransportRig& r) { r.playlist.clear(); },
     {},
     "hold 300",
     "stop #-1"},
    {"ListPlayTurnedOn",
     false,
     false,
     false,
     0,
     300,
     [](TransportRig& r) { r.transport.btListPlayClick(); },
     {},
     "300 /m/b.mpg",
     "play /m/b.mpg #1"},
    {"RandomTurnedOn",
     true,
     true,
     false,
     0,
     300,
     [](TransportRig& r) { r.transport.btRandomClick(); },
     {2},
     "300 /m/c.mpg",
     "play /m/c.mpg #2"},
    {"ClipRepeatOn",
     true,
     false,
     false,
     0,
     300,
     [](TransportRig& r) { r.transport.BtRepeatClick(); },
     {},
     "300 /m/b.mpg",
     "play /m/a.mpg #0"},
    {"MarginChanged",
     true,
     false,
     false,
     0,
     300,
     [](TransportRig& r) { r.ending.setChomboMs(500); },
     {},
     "500 /m/b.mpg",
     "play /m/b.mpg #1"},
};

class NextClipTest : public testing::TestWithParam<Case> {
protected:
    // Loads a, b, c and plays the case's entry with its settings, then runs its action.
    static void run(TransportRig& rig, const Case& c) {
        rig.load(3);
        rig.transport.setListPlayFlags(c.listPlay, c.listRepeat);
        rig.ending.setChomboMs(c.chombo);
        rig.playing(c.playing, kLength);
        rig.random.picks.assign(c.picks.begin(), c.picks.end());
        if (c.random)
            rig.transport.setRandomOn(true);
        c.action(rig);
    }
};

TEST_P(NextClipTest, TheDecoderIsToldWhatTheTickWouldStart) {
    const Case& c = GetParam();
    SeamlessRig seamless;
    run(seamless, c);
    EXPECT_EQ(Prepared(seamless.decoder), c.prepared);
    seamless.decoder.clearLog();
    PlayToTheEnd(seamless);
    EXPECT_EQ(Outcome(seamless), c.then);
    EXPECT_EQ(seamless.errors.shown, std::vector<std::string>{});

    // The same with a decoder that leaves every end to the progress timer.
    TransportRig ticking;
    run(ticking, c);
    PlayToTheEnd(ticking);
    EXPECT_EQ(Outcome(ticking), c.then);
}

INSTANTIATE_TEST_SUITE_P(Table, NextClipTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& p) { return p.param.name; });

// The clip that follows shows as a start would show it, with no call to the decoder that plays it already,
// and what follows it is prepared in turn.
TEST(NextClip, FollowingClipShowsAsAStart) {
    SeamlessRig rig;
    rig.load(3);
    rig.transport.setListPlayFlags(true, false);
    rig.ending.setChomboMs(300);
    rig.playingAt(0, kLength, 9600);
    rig.decoder.reachCut(kNextLength);

    EXPECT_EQ(rig.decoder.writes(), Calls{});
    EXPECT_EQ(rig.lFileName.text(), "b.mpg");
    EXPECT_EQ(rig.playlist.selected(), 1);
    EXPECT_EQ(rig.transport.CurrentFile(), "/m/b.mpg");
    EXPECT_EQ(rig.lTime.text(), "00:00:00/00:00:08");
    EXPECT_EQ(rig.SeekBar.maximum(), kNextLength);
    EXPECT_EQ(rig.SeekBar.value(), 0);
    EXPECT_EQ(rig.shown(), "play");
    EXPECT_TRUE(rig.progress.running());
    EXPECT_EQ(rig.transport.LastStarted().path, "/m/b.mpg");
    EXPECT_EQ(Prepared(rig.decoder), "300 /m/c.mpg");
}

// What the operator does in the instant between the decoder's start of the next clip and its word of it.
struct SwitchCase {
    const char* name;
    Action action;
    const char* then;
    const char* shown;
    Calls calls; // made to the decoder once it tells
};

const SwitchCase kSwitchCases[] = {
    {"Nothing", None, "play /m/b.mpg #1", "play", {}},
    // The decoder holds the new clip paused.
    {"Pause", [](TransportRig& r) { r.transport.BtPauseClick(); }, "play /m/b.mpg #1", "pause", {}},
    // The list no longer leads to the clip that started: the rules pick again, from the selection.
    {"EntryDeleted",
     [](TransportRig& r) {
         r.playlist.select(1);
         r.playlist.deleteSelected();
     },
     "play /m/a.mpg #0", "play", StopCalls() + StartCalls(0)},
};

class SwitchTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTest, ThePanelFollowsWhatTheRulesGiveWhenTold) {
    const SwitchCase& c = GetParam();
    SeamlessRig rig;
    rig.load(3);
    rig.transport.setListPlayFlags(true, true);
    rig.ending.setChomboMs(300);
    rig.playing(0, kLength);
    ASSERT_EQ(Prepared(rig.decoder), "300 /m/b.mpg");
    // The decoder went on to the clip prepared; it has yet to say so.
    rig.decoder.inputFileName = "/m/b.mpg";
    rig.decoder.following.reset();
    c.action(rig);
    rig.decoder.duration = kNextLength;
    rig.decoder.position = 0;
    rig.decoder.clearLog();
    rig.decoder.events->FollowingStarted();

    EXPECT_EQ(Outcome(rig), c.then);
    EXPECT_EQ(rig.shown(), c.shown);
    EXPECT_EQ(rig.decoder.writes(), c.calls);
    EXPECT_EQ(rig.errors.shown, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, SwitchTest, testing::ValuesIn(kSwitchCases),
                         [](const testing::TestParamInfo<SwitchCase>& p) { return p.param.name; });

// A clip the decoder could not start at the cut is started by the rules' own step, which reports why it
// cannot be, once, and leaves the transport stopped.
TEST(NextClip, FollowingClipThatFailsIsReportedOnce) {
    SeamlessRig rig;
    rig.load(3);
    rig.transport.setListPlayFlags(true, true);
    rig.ending.setChomboMs(300);
    rig.playing(0, kLength);
    rig.decoder.failFollowing = true;
    rig.decoder.failing = {"PlayerRun"};
    rig.decoder.reachCut(kNextLength);

    EXPECT_EQ(rig.errors.shown.size(), 1u);
    EXPECT_FALSE(rig.transport.IsPlaying());
    EXPECT_FALSE(rig.progress.running());
    EXPECT_EQ(rig.shown(), "stop");
    EXPECT_EQ(Prepared(rig.decoder), "none");
    rig.progress.Timer1Timer();
    EXPECT_EQ(rig.errors.shown.size(), 1u);
}

} // namespace
