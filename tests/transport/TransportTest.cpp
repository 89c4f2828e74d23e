// SPDX-License-Identifier: GPL-3.0-or-later
#include "TransportRig.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The start is read from the decoder double's call log and from the bare widgets. Entry 1 is
// selected rather than 0, so a start that ignored the selection would show up as a.mpg.
TEST(Transport, StartHandsTheEntryToTheDecoderAndShowsIt) {
    TransportRig rig;
    rig.load(3);
    rig.playlist.select(1);
    rig.decoder.duration = 100000;
    rig.transport.BtPlayClick();

    // The whole log is compared here, reads included: the length is asked for once, and only after
    // PlayerRun. Most tests below compare writes(), which leaves that query out.
    EXPECT_EQ(rig.decoder.log, StartCalls(1) + Calls{"Duration?"});
    EXPECT_TRUE(rig.transport.IsPlaying());
    EXPECT_FALSE(rig.transport.IsPaused());
    EXPECT_EQ(rig.transport.CurrentFile(), "/m/b.mpg");
    EXPECT_EQ(rig.lFileName.text(), "b.mpg");
    // 100000 ms is 100 s, hence 00:01:40.
    EXPECT_EQ(rig.lTime.text(), "00:00:00/00:01:40");
    EXPECT_TRUE(rig.timeBright());
    EXPECT_EQ(rig.shown(), "play");
    EXPECT_TRUE(rig.SeekBar.isEnabled());
    EXPECT_TRUE(rig.progress.running());
}

TEST(Transport, StopHaltsRewindsAndKeepsTheDisplay) {
    TransportRig rig;
    rig.load(2);
    // The one tick in playingAt() puts the bar and the time label at 42 s; without it both would
    // still be at zero and the checks on what a stop keeps would prove nothing.
    rig.playingAt(0, 100000, 42000);

    rig.transport.BtStopClick();

    // The decoder is sent back to 0 while the bar below still stands at 42000, so after a stop the
    // two differ on purpose.
    EXPECT_EQ(rig.decoder.log, StopCalls());
    EXPECT_FALSE(rig.transport.IsPlaying());
    EXPECT_EQ(rig.shown(), "stop");
    EXPECT_TRUE(rig.timeDim());
    EXPECT_FALSE(rig.SeekBar.isEnabled());
    EXPECT_FALSE(rig.progress.running());
    EXPECT_EQ(rig.SeekBar.value(), 42000) << "the bar keeps its place";
    EXPECT_EQ(rig.lTime.text(), "00:00:42/00:01:40");
    EXPECT_EQ(rig.lFileName.text(), "a.mpg");
    EXPECT_EQ(rig.transport.CurrentFile(), "/m/a.mpg");

    // The log must be emptied first, or the calls of the first stop would count against the
    // second.
    rig.decoder.clearLog();
    rig.transport.BtStopClick();
    rig.transport.BtPauseClick();
    EXPECT_TRUE(rig.decoder.log.empty()) << "stop and pause while stopped do nothing";
    EXPECT_EQ(rig.shown(), "stop");
}

TEST(Transport, PauseAndResume) {
    TransportRig rig;
    rig.load(2);
    rig.playing(0, 5000);
    rig.transport.BtPauseClick();
    EXPECT_EQ(rig.decoder.writes(), Calls{"PlayerPause"});
    EXPECT_TRUE(rig.transport.IsPaused());
    EXPECT_EQ(rig.shown(), "pause");
    EXPECT_TRUE(rig.timeBright()) << "a pause keeps the colour";
    EXPECT_TRUE(rig.SeekBar.isEnabled());

    rig.decoder.clearLog();
    rig.transport.BtPauseClick();
    // Resuming is a bare PlayerRun with no InputFileName before it, so the decoder goes on with
    // the clip it holds instead of starting it again.
    EXPECT_EQ(rig.decoder.writes(), Calls{"PlayerRun"});
    EXPECT_FALSE(rig.transport.IsPaused());
    EXPECT_EQ(rig.shown(), "play");
}

// Play in each state, against what the decoder is told.
struct PlayCase {
    const char* name;
    int entries;
    std::function<void(TransportRig&)> before; // from entry 0 playing a 5 s clip
    // Everything written between the start of entry 0 and the end of the Play click. A before step
    // that itself makes the decoder write must therefore clear the log, as those that press pause
    // or stop do.
    Calls calls;
    bool playing, paused;
    // The transport's own file, not the selection: it outlives a stop, a cleared list and a lost
    // selection.
    const char* currentFile;
};

// While playing, Play acts only if the selection names another path than the current file. While
// paused it resumes and ignores the list. While stopped it starts the selection, if there is one.
const PlayCase kPlayCases[] = {
    {"SameEntryPlaysOn", 3, [](TransportRig&) {}, {}, true, false, "/m/a.mpg"},
    {"AnotherEntryStopsThenStarts", 3, [](TransportRig& r) { r.playlist.select(2); },
     StopCalls() + StartCalls(2), true, false, "/m/c.mpg"},
    {"PausedResumesWhateverIsSelected",
     3,
     [](TransportRig& r) {
         // The pause has to come before the change of selection: it is the paused state that makes
         // Play resume a.mpg, where the same selection while playing would stop it and start
         // c.mpg.
         r.transport.BtPauseClick();
         r.playlist.select(2);
         r.decoder.clearLog();
     },
     {"PlayerRun"},
     true,
     false,
     "/m/a.mpg"},
    {"PausedResumesWithAnEmptyList",
     3,
     [](TransportRig& r) {
         r.transport.BtPauseClick();
         r.playlist.clear();
         r.decoder.clearLog();
     },
     {"PlayerRun"},
     true,
     false,
     "/m/a.mpg"},
    {"EmptyListWhilePlayingPlaysOn",
     3,
     [](TransportRig& r) { r.playlist.clear(); },
     {},
     true,
     false,
     "/m/a.mpg"},
    {"NoSelectionWhilePlayingPlaysOn",
     3,
     [](TransportRig& r) { r.playlist.select(-1); },
     {},
     true,
     false,
     "/m/a.mpg"},
    {"StoppedStartsTheSelection", 3,
     [](TransportRig& r) {
         r.transport.BtStopClick();
         r.playlist.select(1);
         r.decoder.clearLog();
     },
     StartCalls(1), true, false, "/m/b.mpg"},
    {"StoppedWithoutSelectionStaysStopped",
     3,
     [](TransportRig& r) {
         r.transport.BtStopClick();
         // An index of -1 takes the selection away while the list keeps its entries.
         r.playlist.select(-1);
         r.decoder.clearLog();
     },
     {},
     false,
     false,
     "/m/a.mpg"},
    // The path is compared exactly: a case difference is another clip.
    {"PathComparedCaseAndAll", 2,
     [](TransportRig& r) {
         // load(2) made entries 0 and 1, so this one lands at index 2, which the next line
         // selects. It differs from the playing /m/a.mpg in case alone.
         r.playlist.append("/m/A.mpg");
         r.playlist.select(2);
     },
     StopCalls() + Calls{"InputFileName=/m/A.mpg", "PlayerRun"}, true, false, "/m/A.mpg"},
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of PlayCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayTest : public testing::TestWithParam<PlayCase> {};

TEST_P(PlayTest, Play) {
    const PlayCase& c = GetParam();
    TransportRig rig;
    rig.load(c.entries);
    rig.playing(0, 5000);
    // Runs after playing() has cleared the log, so whatever it leaves there is compared along with
    // the calls of the click.
    c.before(rig);
    rig.transport.BtPlayClick();
    EXPECT_EQ(rig.decoder.writes(), c.calls);
    EXPECT_EQ(rig.transport.IsPlaying(), c.playing);
    EXPECT_EQ(rig.transport.IsPaused(), c.paused);
    // No case in the table ends paused, so the display can only be one of these two.
    EXPECT_EQ(rig.shown(), c.playing ? "play" : "stop");
    EXPECT_EQ(rig.transport.CurrentFile(), c.currentFile);
}

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(States, PlayTest, testing::ValuesIn(kPlayCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Transport, PlayWithAnEmptyListWhileStoppedDoesNothing) {
    TransportRig rig;
    rig.imgRandom.show(); // random mode must not ask for a pick among none
    rig.transport.BtPlayClick();
    EXPECT_TRUE(rig.decoder.log.empty());
    EXPECT_TRUE(rig.random.countsAsked.empty());
    EXPECT_FALSE(rig.transport.IsPlaying());
}

TEST(Transport, RandomModePicksFromTheSource) {
    TransportRig rig;
    rig.load(3);
    rig.transport.btRandomClick();
    ASSERT_TRUE(rig.transport.RandomOn());
    // One pick is used up per play, in this order: 2 from stopped, 2 again while playing, 0 for
    // the double-click.
    rig.random.picks = {2, 2, 0};

    rig.transport.BtPlayClick(); // from stopped: the pick, not the selection
    EXPECT_EQ(rig.decoder.writes(), StartCalls(2));
    EXPECT_EQ(rig.playlist.selected(), 2);

    rig.decoder.clearLog();
    rig.transport.BtPlayClick(); // while playing: a fresh pick restarts, even the same entry
    EXPECT_EQ(rig.decoder.writes(), StopCalls() + StartCalls(2));

    rig.decoder.clearLog();
    // Selecting 1 sets the selection apart from the coming pick of 0, so the start of entry 0
    // shows that the pick wins.
    rig.playlist.select(1);
    rig.transport.ListBoxDblClick(); // the double-click starts a pick too
    EXPECT_EQ(rig.decoder.writes(), StopCalls() + StartCalls(0));

    // Each pick is asked for among all 3 entries; the playing one is not left out, which is how 2
    // can come up twice running.
    EXPECT_EQ(rig.random.countsAsked, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(rig.random.reseeds, 3) << "reseeded at every play";

    rig.transport.btRandomClick();
    EXPECT_FALSE(rig.transport.RandomOn());
}

// Play on the entry already playing writes nothing, while a double-click on it stops and starts it
// anew.
TEST(Transport, DoubleClickRestartsThePlayingEntry) {
    TransportRig rig;
    rig.load(2);
    rig.playing(1, 5000);
    rig.transport.ListBoxDblClick();
    EXPECT_EQ(rig.decoder.writes(), StopCalls() + StartCalls(1));
    EXPECT_TRUE(rig.transport.IsPlaying());
}

// Next and previous: where the selection goes, and the restart when a clip is loaded.
struct StepCase {
    const char* name;
    // True presses BtFFClick, false BtRWClick.
    bool next;
    int selectedBefore, selectedAfter;
};

// Indexes are for a list of three entries. With no selection, next goes to the first entry and
// previous to the last.
const StepCase kStepCases[] = {
    {"NextMovesOn", true, 0, 1},
    {"NextWrapsFromTheLast", true, 2, 0},
    {"NextWithoutSelection", true, -1, 0},
    {"PreviousMovesBack", false, 2, 1},
    {"PreviousWrapsFromTheFirst", false, 0, 2},
    {"PreviousWithoutSelection", false, -1, 2},
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class StepTest : public testing::TestWithParam<StepCase> {
protected:
    void step(TransportRig& rig) {
        // The selection is set apart from the clip that is playing, and the step counts from the
        // selection. In NextMovesOn with entry 1 playing, the selection goes from 0 to 1 and entry
        // 1 is stopped and started again.
        rig.playlist.select(GetParam().selectedBefore);
        GetParam().next ? rig.transport.BtFFClick() : rig.transport.BtRWClick();
    }
};

TEST_P(StepTest, WhileStoppedOnlyTheSelectionMoves) {
    TransportRig rig;
    rig.load(3);
    step(rig);
    EXPECT_EQ(rig.playlist.selected(), GetParam().selectedAfter);
    EXPECT_TRUE(rig.decoder.log.empty());
    EXPECT_FALSE(rig.transport.IsPlaying());
}

TEST_P(StepTest, WhilePlayingRewindsTheBarStopsAndStarts) {
    TransportRig rig;
    rig.load(3);
    // The bar must stand away from 0: only a change of its value sends a seek. Position=0 is then
    // written twice, once by the bar's rewind and once by the stop.
    rig.playingAt(1, 5000, 1500);
    step(rig);
    // The bar's rewind reaches the decoder before the stop.
    EXPECT_EQ(rig.decoder.writes(), Calls{"Position=0"} + StopCalls() + StartCalls(GetParam().selectedAfter));
    EXPECT_EQ(rig.SeekBar.maximum(), 5000);
}

TEST_P(StepTest, WhilePausedStartsPlaying) {
    TransportRig rig;
    rig.load(3);
    rig.playing(1, 5000);
    rig.transport.BtPauseClick();
    rig.decoder.clearLog();
    step(rig);
    // The bar stood at 0, so its rewind writes nothing.
    EXPECT_EQ(rig.decoder.writes(), StopCalls() + StartCalls(GetParam().selectedAfter));
    EXPECT_FALSE(rig.transport.IsPaused());
    EXPECT_EQ(rig.shown(), "play");
}

INSTANTIATE_TEST_SUITE_P(Table, StepTest, testing::ValuesIn(kStepCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Transport, NextOnAnEmptyListWhileLoadedStops) {
    TransportRig rig;
    rig.load(2);
    rig.playing(0, 5000);
    // Clearing the list leaves the clip playing, so next still has something to stop but nothing
    // to start.
    rig.playlist.clear();
    rig.transport.BtFFClick();
    EXPECT_EQ(rig.decoder.writes(), StopCalls());
    EXPECT_FALSE(rig.transport.IsPlaying());
    EXPECT_EQ(rig.shown(), "stop");
    EXPECT_EQ(rig.SeekBar.maximum(), 1000000) << "the range stays open for whatever starts next";
}

// Seek bar sizes from the clip's length: ticks a tenth, arrow keys a thousandth, page a hundredth.
TEST(Transport, SeekBarSizedToTheClip) {
    struct Case {
        std::int32_t duration;
        int tick, single, page;
    };
    // The sizes are integer divisions, rounded down: 999 gives 999/10 = 99, 999/1000 = 0 and
    // 999/100 = 9. A length of 0 leaves an empty range.
    const Case cases[] = {{100000, 10000, 100, 1000}, {999, 99, 0, 9}, {9, 0, 0, 0}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        TransportRig rig;
        rig.load(1);
        rig.playing(0, c.duration);
        EXPECT_EQ(rig.SeekBar.minimum(), 0);
        EXPECT_EQ(rig.SeekBar.maximum(), c.duration);
        EXPECT_EQ(rig.SeekBar.tickInterval(), c.tick) << c.duration;
        EXPECT_EQ(rig.SeekBar.singleStep(), c.single) << c.duration;
        EXPECT_EQ(rig.SeekBar.pageStep(), c.page) << c.duration;
    }
}

// A bar left beyond the next clip's length is pulled down by its new maximum, and that is a seek.
TEST(Transport, ShorterClipPullsTheBarDownAndSeeks) {
    // The bar can be left too far on in two ways: a stop keeps its place, and Play on another
    // entry stops and starts in one click.
    const std::function<void(TransportRig&)> ways[] = {
        [](TransportRig& r) {
            r.transport.BtStopClick();
            r.playlist.select(1);
            r.transport.BtPlayClick();
        },
        [](TransportRig& r) {
            r.playlist.select(1);
            r.transport.BtPlayClick();
        },
    };
    for (const auto& startTheShorter : ways) {
        TransportRig rig;
        rig.load(2);
        rig.playingAt(0, 300000, 250000);
        // The double reports this length at the next start, so the bar at 250000 no longer fits.
        rig.decoder.duration = 100000;
        startTheShorter(rig);
        EXPECT_EQ(rig.SeekBar.value(), 100000);
        const Calls writes = rig.decoder.writes();
        ASSERT_FALSE(writes.empty());
        // The seek comes last because the length is read only after PlayerRun, and it is the new
        // maximum that moves the bar.
        EXPECT_EQ(writes.back(), "Position=100000");
    }
}

TEST(Transport, RepeatButtonTogglesTheDecoderEvenWhileStopped) {
    TransportRig rig;
    rig.transport.BtRepeatClick();
    EXPECT_EQ(rig.decoder.writes(), Calls{"AutoRepeat=1"});
    EXPECT_FALSE(rig.imgRepeat.isHidden());
    rig.transport.BtRepeatClick();
    // The log was not cleared, so both writes are listed. The extra parentheses keep the macro
    // from splitting the braces at their comma.
    EXPECT_EQ(rig.decoder.writes(), (Calls{"AutoRepeat=1", "AutoRepeat=0"}));
    EXPECT_TRUE(rig.imgRepeat.isHidden());

    // The image shows what was written: a refused write leaves it as it was.
    rig.decoder.failing = {"AutoRepeat"};
    EXPECT_THROW(rig.transport.BtRepeatClick(), DecoderError);
    EXPECT_TRUE(rig.imgRepeat.isHidden());

    rig.decoder.failing.clear();
    // The state is set in the decoder directly, with no click, and ShowAutoRepeat brings the image
    // in line with it.
    rig.decoder.autoRepeat = true;
    rig.transport.ShowAutoRepeat();
    EXPECT_FALSE(rig.imgRepeat.isHidden());
}

TEST(Transport, ListPlayButtonCycles) {
    TransportRig rig;
    struct Step {
        std::int32_t mode;
        bool listPlay, listRepeat;
    };
    // One rig goes through all three steps, so their order matters: off, list play, list play with
    // repeat, and off again.
    for (const Step& s : {Step{1, true, false}, Step{2, true, true}, Step{0, false, false}}) {
        rig.transport.btListPlayClick();
        EXPECT_EQ(rig.transport.ListPlayMode(), s.mode);
        EXPECT_EQ(rig.transport.ListPlayOn(), s.listPlay) << s.mode;
        EXPECT_EQ(rig.transport.ListRepeatOn(), s.listRepeat) << s.mode;
        EXPECT_EQ(!rig.imgListPlay.isHidden(), s.listPlay) << s.mode;
        EXPECT_EQ(!rig.imgListRepeat.isHidden(), s.listRepeat) << s.mode;
    }
    // Flags set by the settings reader leave the mode alone: the button steps on from the mode.
    rig.transport.setListPlayFlags(true, true);
    EXPECT_EQ(rig.transport.ListPlayMode(), 0);
    EXPECT_TRUE(rig.imgListPlay.isHidden());
    // The click goes from mode 0 to 1 and sets both flags from the new mode, which overwrites the
    // list repeat set just above.
    rig.transport.btListPlayClick();
    EXPECT_EQ(rig.transport.ListPlayMode(), 1);
    EXPECT_FALSE(rig.transport.ListRepeatOn());
}

TEST(Transport, ListPlayModeDerivedFromTheSettings) {
    struct Case {
        bool listPlay, listRepeat;
        std::int32_t mode;
        bool repeatKept;
    };
    for (const Case& c : {Case{false, false, 0, false}, Case{false, true, 0, false},
                          Case{true, false, 1, false}, Case{true, true, 2, true}}) {
        TransportRig rig;
        rig.imgListRepeat.show(); // stale images are set right too
        rig.transport.setListPlayFlags(c.listPlay, c.listRepeat);
        // Setting the flags changes neither mode nor images; this call brings both in line. Repeat
        // alone gives mode 0 and loses its flag, and both flags together give mode 2.
        rig.transport.DeriveListPlayMode();
        EXPECT_EQ(rig.transport.ListPlayMode(), c.mode);
        EXPECT_EQ(rig.transport.ListRepeatOn(), c.repeatKept) << "list repeat without list play is dropped";
        EXPECT_EQ(!rig.imgListPlay.isHidden(), c.listPlay);
        EXPECT_EQ(!rig.imgListRepeat.isHidden(), c.repeatKept);
    }
}

} // namespace
