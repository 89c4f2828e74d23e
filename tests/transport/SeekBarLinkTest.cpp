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
    std::vector<std::string> reported;
    rig.transport.reportError = [&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const DecoderError& d) {
            reported.push_back(d.what());
        }
    };
    rig.decoder.failing = {"Position"};
    EXPECT_NO_THROW(UserPageStep(rig.SeekBar));
    EXPECT_EQ(reported, std::vector<std::string>{"Position failed"});
    EXPECT_EQ(rig.SeekBar.value(), 1000);

    // Without a reporter, or with one that fails itself, nothing reaches Qt either.
    rig.transport.reportError = [](std::exception_ptr) { throw std::runtime_error("box failed"); };
    EXPECT_NO_THROW(UserPageStep(rig.SeekBar));
    rig.transport.reportError = nullptr;
    EXPECT_NO_THROW(UserPageStep(rig.SeekBar));
    EXPECT_EQ(rig.SeekBar.value(), 3000);
}

TEST(SeekBarLink, ProgramMoveFailureEndsTheHandlerAfterTheSignal) {
    TransportRig rig;
    rig.load(2);
    rig.playing(0, 100000);
    rig.decoder.position = 1500;
    rig.progress.Timer1Timer();
    bool reported = false;
    rig.transport.reportError = [&](std::exception_ptr) { reported = true; };
    rig.decoder.failing = {"Position"};
    rig.decoder.clearLog();

    // Next rewinds the bar first; the refused write ends the handler there, before the stop.
    EXPECT_THROW(rig.transport.BtFFClick(), DecoderError);
    EXPECT_EQ(rig.decoder.writes(), Calls{"Position=0"});
    EXPECT_EQ(rig.SeekBar.value(), 0) << "the slider finished its own change";
    EXPECT_TRUE(rig.transport.IsPlaying);
    EXPECT_FALSE(reported) << "the handler's caller reports it, not the user path";

    // A later user move is the user's again.
    UserPageStep(rig.SeekBar);
    EXPECT_TRUE(reported);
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
