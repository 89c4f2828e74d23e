// SPDX-License-Identifier: GPL-3.0-or-later
#include "TransportRig.h"

#include <QAbstractSlider>
#include <gtest/gtest.h>

namespace {

void ExpectStopped(const TransportRig& rig) {
    EXPECT_FALSE(rig.transport.IsPlaying());
    EXPECT_FALSE(rig.transport.IsPaused());
    EXPECT_FALSE(rig.progress.running());
    EXPECT_EQ(rig.shown(), "stop");
    EXPECT_FALSE(rig.SeekBar.isEnabled());
    EXPECT_TRUE(rig.timeDim());
}

TEST(TransportFailure, EntriesWithoutSelectionStartNothing) {
    TransportRig rig;
    rig.load(3);
    rig.playlist.select(-1);
    EXPECT_NO_THROW(rig.transport.BtPlayClick());
    EXPECT_TRUE(rig.decoder.log.empty());
    EXPECT_FALSE(rig.transport.IsPlaying());
    EXPECT_EQ(rig.shown(), "stop");
    EXPECT_FALSE(rig.progress.running());
}

// A row is named by the decoder operation that fails in it.
std::string FailingOperation(const testing::TestParamInfo<const char*>& row) {
    return row.param;
}

// A clip the decoder cannot open or run, or whose length it cannot give: one error naming the clip, and
// the transport back to Stopped, with nothing left ticking to move on by itself.
class StartFailureTest : public testing::TestWithParam<const char*> {};

TEST_P(StartFailureTest, ReportsOnceAndStops) {
    TransportRig rig;
    rig.load(2);
    rig.transport.setListPlayFlags(true, true);
    rig.ending.setChomboMs(300);
    rig.decoder.failing = {GetParam()};
    try {
        rig.transport.BtPlayClick();
        FAIL() << "no error";
    } catch (const DecoderError& e) {
        EXPECT_NE(std::string(e.what()).find("/m/a.mpg"), std::string::npos) << e.what();
    }
    ExpectStopped(rig);
    EXPECT_EQ(rig.decoder.log.back(), "PlayerStop") << "whatever was half opened is stopped";

    rig.decoder.clearLog();
    rig.progress.Timer1Timer();
    EXPECT_TRUE(rig.decoder.log.empty());
    EXPECT_EQ(rig.playlist.selected(), 0) << "list play does not skip on by itself";
}

INSTANTIATE_TEST_SUITE_P(Operations, StartFailureTest,
                         testing::Values("InputFileName", "PlayerRun", "Duration"), FailingOperation);

TEST(TransportFailure, ErrorThatNamesTheClipIsPassedOnAsItIs) {
    struct NamingDecoder : DecoderDouble {
        void PlayerRun() override { throw DecoderError("Cannot open /m/a.mpg: not a clip"); }
    };
    BasicTransportRig<NamingDecoder> rig;
    rig.load(1);
    try {
        rig.transport.BtPlayClick();
        FAIL() << "no error";
    } catch (const DecoderError& e) {
        EXPECT_STREQ(e.what(), "Cannot open /m/a.mpg: not a clip");
    }
}

// A tick that cannot read the clip's place or length stops, so it is reported once, not every 100 ms.
class TickFailureTest : public testing::TestWithParam<const char*> {};

TEST_P(TickFailureTest, ReportsOnceAndStops) {
    TransportRig rig;
    rig.load(2);
    rig.playing(0, 5000);
    rig.decoder.failing = {GetParam()};
    EXPECT_THROW(rig.progress.Timer1Timer(), DecoderError);
    ExpectStopped(rig);
    rig.decoder.clearLog();
    EXPECT_NO_THROW(rig.progress.Timer1Timer());
    EXPECT_TRUE(rig.decoder.log.empty());
}

INSTANTIATE_TEST_SUITE_P(Reads, TickFailureTest, testing::Values("Position", "Duration"), FailingOperation);

TEST(TransportFailure, ClipThatFailsAtTheEndOfTheListStopsOnce) {
    TransportRig rig;
    rig.load(2);
    rig.transport.setListPlayFlags(true, false);
    rig.ending.setChomboMs(300);
    rig.playing(0, 2000);
    rig.decoder.position = 1900;
    rig.decoder.failing = {"PlayerRun"}; // the next clip will not run
    EXPECT_THROW(rig.progress.Timer1Timer(), DecoderError);
    ExpectStopped(rig);
    EXPECT_EQ(rig.transport.CurrentFile(), "/m/b.mpg");
}

} // namespace
