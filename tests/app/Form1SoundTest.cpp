// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1Rig.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// The decoder's sound calls in the log, in order.
Calls SoundCalls(const DecoderDouble& decoder) {
    Calls calls;
    for (const auto& entry : decoder.log)
        if (entry.rfind("DeviceGetVolume", 0) == 0 || entry.rfind("DeviceSetVolume", 0) == 0 ||
            entry.rfind("DeviceGetMute", 0) == 0 || entry.rfind("DeviceSetMute", 0) == 0)
            calls.push_back(entry);
    return calls;
}

// The slider moved as a user moves it (keys on the focused slider) or set by the program: the decoder's
// volume and the bar follow.
TEST(Form1Sound, VolumeFollowsTheSlider) {
    const struct {
        int position;
        int volume;
        int bar;
    } cases[] = {{50, 50, 25}, {0, 100, 50}, {1, 99, 49}, {99, 1, 0}, {100, 0, 0}, {31, 69, 34}};
    StartedRig rig;
    QSlider* slider = rig.form->controls().Volume;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        rig.decoder.clearLog();
        slider->setValue(c.position);
        EXPECT_EQ(rig.decoder.writes(), Calls{"DeviceSetVolume=" + std::to_string(c.volume)});
        EXPECT_EQ(rig.form->controls().imgVolume->width(), c.bar);
        EXPECT_EQ(rig.form->controls().imgVolume->height(), 8);
    }
    // A key on the slider: down one step from 31 is quieter.
    rig.form->show();
    slider->setFocus();
    rig.decoder.clearLog();
    QTest::keyClick(slider, Qt::Key_Down);
    EXPECT_EQ(slider->value(), 32);
    EXPECT_EQ(rig.decoder.writes(), Calls{"DeviceSetVolume=68"});
}

// Start-up shows what the decoder holds: the slider goes to 100 - volume (its own change writes the volume
// once when it moves), the volume is written back once more in any case, and imgMute shows any non-zero mute.
TEST(Form1Sound, StartUpShowsTheDecoderVolumeAndMute) {
    const struct {
        std::int32_t volume;
        std::int16_t mute;
        int slider;
        int bar;
        Calls calls;
    } cases[] = {
        {30, 0, 70, 15, {"DeviceGetVolume?", "DeviceSetVolume=30", "DeviceSetVolume=30", "DeviceGetMute?"}},
        {100, -1, 0, 50, {"DeviceGetVolume?", "DeviceSetVolume=100", "DeviceGetMute?"}},
        {0, 1, 100, 0, {"DeviceGetVolume?", "DeviceSetVolume=0", "DeviceSetVolume=0", "DeviceGetMute?"}},
        // Answers outside 0..100 leave the slider at its bound.
        {130, 0, 0, 50, {"DeviceGetVolume?", "DeviceSetVolume=100", "DeviceGetMute?"}},
        {INT32_MIN,
         0,
         100,
         0,
         {"DeviceGetVolume?", "DeviceSetVolume=0", "DeviceSetVolume=0", "DeviceGetMute?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        Form1Rig rig;
        rig.decoder.volume = c.volume;
        rig.decoder.mute = c.mute;
        rig.start();
        EXPECT_EQ(rig.form->controls().Volume->value(), c.slider);
        EXPECT_EQ(rig.form->controls().imgVolume->width(), c.bar);
        EXPECT_EQ(rig.form->controls().imgMute->isVisibleTo(rig.form.get()), c.mute != 0);
        EXPECT_EQ(SoundCalls(rig.decoder), c.calls);
        // After the decoder is up, before the rest of start-up reads it.
        EXPECT_EQ(rig.decoder.log.front(), "DeviceStartUp");
        EXPECT_EQ(rig.decoder.log[1], "DeviceGetVolume?");
    }
}

// The mute button toggles the decoder's mute by what the decoder says now, writing -1 or 0; the system
// mixer is never touched.
TEST(Form1Sound, MuteButtonTogglesTheDecoderMute) {
    const struct {
        std::int16_t read;
        std::int16_t written;
        bool shown;
    } cases[] = {{0, -1, true}, {-1, 0, false}, {1, 0, false}, {0x4000, 0, false}};
    StartedRig rig;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        rig.decoder.mute = c.read;
        rig.decoder.clearLog();
        rig.mixer->log.clear();
        rig.form->controls().BtMute->click();
        EXPECT_EQ(SoundCalls(rig.decoder),
                  (Calls{"DeviceGetMute?", "DeviceSetMute=" + std::to_string(c.written)}));
        EXPECT_EQ(rig.form->controls().imgMute->isVisibleTo(rig.form.get()), c.shown);
        EXPECT_EQ(rig.mixer->log, Calls{});
    }
}

// The chosen line is inverted before the decoder comes up, and set back when the panel closes, also when a
// signal closes it.
TEST(Form1Sound, MixerLineIsInvertedForTheRunAndSetBackOnEveryClose) {
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal);
        Form1Rig rig;
        rig.prog.write("Quorvel.ini", "[Mute]\r\nID=0\r\n");
        rig.start();
        EXPECT_TRUE(rig.mixer->muted("Master"));
        EXPECT_TRUE(FileExists(MuteRecordPath(rig.runtime.path())));
        if (bySignal)
            rig.form->closeFromSignal();
        else
            rig.form->close();
        EXPECT_FALSE(rig.mixer->muted("Master"));
        EXPECT_FALSE(FileExists(MuteRecordPath(rig.runtime.path())));
        EXPECT_TRUE(rig.errors.shown.empty());
    }
}

// The operator picks another line during the run (the settings are read again, as after the options
// dialog): the line inverted at start gets its state back at exit, the newly chosen one is never written,
// and the new choice is what the settings keep.
TEST(Form1Sound, LineChangedDuringTheRunStillRestoresTheFirstLine) {
    Form1Rig rig;
    *rig.mixer = MixerDouble({"Line", "PCM"});
    rig.mixer->setMutedNow("PCM", true);
    rig.prog.write("Quorvel.ini", "[Mute]\r\nID=3\r\n");
    rig.start();
    EXPECT_TRUE(rig.mixer->muted("Line"));

    rig.prog.write("Quorvel.ini", "[Mute]\r\nID=9\r\n");
    rig.form->settings().LoadIni();
    rig.form->close();
    EXPECT_FALSE(rig.mixer->muted("Line"));
    EXPECT_TRUE(rig.mixer->muted("PCM"));
    EXPECT_EQ(rig.mixer->switchCalls(), (Calls{"read Line", "write Line=muted", "write Line=sounding"}));
    EXPECT_NE(ReadBytes(rig.ini()).find("[Mute]\r\nID=9\r\n"), std::string::npos);
}

} // namespace
