// SPDX-License-Identifier: GPL-3.0-or-later
#include "TransportRig.h"

#include <QAbstractSlider>
#include <gtest/gtest.h>

namespace {

// Moves the bar the way a key press or a click on the groove does, with no handler running.
void UserPageStep(QSlider& bar) {
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
}

TEST(SeekBarLink, UserMoveSeeks) {
    TransportRig rig;
    rig.load(1);
    rig.playing(0, 100000);
    UserPageStep(rig.SeekBar);
    EXPECT_EQ(rig.decoder.writes(), Calls{"Position=1000"});
}

TEST(SeekBarLink, UserMoveFailureGoesToTheReporter) {
    TransportRig rig;
    rig.load(1);
    rig.playing(0, 100000);
    rig.decoder.failing = {"Position"};
    EXPECT_NO_THROW(UserPageStep(rig.SeekBar));
    EXPECT_EQ(rig.errors.shown, std::vector<std::string>{"Position failed."});
    EXPECT_EQ(rig.SeekBar.value(), 1000);
}

TEST(SeekBarLink, ProgramMoveFailureEndsTheHandlerAfterTheSignal) {
    TransportRig rig;
    rig.load(2);
    rig.playingAt(0, 100000, 1500);
    rig.decoder.failing = {"Position"};

    // Next rewinds the bar first; the refused write ends the handler there, before the stop.
    EXPECT_THROW(rig.transport.BtFFClick(), DecoderError);
    EXPECT_EQ(rig.decoder.writes(), Calls{"Position=0"});
    EXPECT_EQ(rig.SeekBar.value(), 0) << "the slider finished its own change";
    EXPECT_TRUE(rig.transport.IsPlaying());
    EXPECT_TRUE(rig.errors.shown.empty()) << "the handler's caller reports it, not the user path";

    // A later user move is the user's again.
    UserPageStep(rig.SeekBar);
    EXPECT_EQ(rig.errors.shown.size(), 1u);
}

TEST(SeekBarLink, RangeThatPullsThePositionSeeksAndCarriesItsFailure) {
    TransportRig rig;
    rig.load(1);
    rig.SeekBar.setMaximum(1000);
    rig.SeekBar.setValue(800);
    rig.decoder.clearLog();
    rig.transport.seekBar().setMaximum(500);
    rig.transport.seekBar().setMaximum(600); // the position stays: no write
    EXPECT_EQ(rig.decoder.writes(), Calls{"Position=500"});

    rig.decoder.failing = {"Position"};
    EXPECT_THROW(rig.transport.seekBar().setMaximum(100), DecoderError);
    EXPECT_NO_THROW(rig.transport.seekBar().setMaximum(100)) << "a held failure is thrown once";
}

} // namespace
