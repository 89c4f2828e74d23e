// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1Rig.h"
#include "Pump.h"
#include "VideoWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The panel started on a settings file that binds keys, with two entries from the default playlist, the
// first selected; shown, with the list focused.
struct KeysRig : Form1Rig {
    explicit KeysRig(const std::string& keySection) {
        prog.write("Quorvel.ini", "[List]\nSAVELOAD=1\nRANDOM=0\n[Key]\n" + keySection);
        prog.write("default.lst", "/c/one.mpg\n/c/two.mpg\n");
        start();
        form->show();
        form->controls().ListBox->setFocus();
    }
    bool random() const { return !form->controls().imgRandom->isHidden(); }
    QWindow* window() const { return form->windowHandle(); }
};

// The panel sees the key first, then the focused list gets it as usual: Play starts the entry selected when
// the key came, and only then does Down move the selection.
TEST(RemoteKeys, ThePanelSeesTheKeyBeforeTheFocusedList) {
    KeysRig rig("PLAY=40\nRANDOM=40\n");
    ASSERT_EQ(rig.form->playlist().selected(), 0);

    QTest::keyClick(rig.window(), Qt::Key_Down);

    EXPECT_TRUE(rig.form->transport().IsPlaying());
    EXPECT_EQ(rig.form->transport().CurrentFile(), "/c/one.mpg");
    EXPECT_EQ(rig.form->playlist().selected(), 1) << "the list still moved its selection";
    EXPECT_TRUE(rig.random()) << "toggled exactly once";

    QTest::keyClick(rig.window(), Qt::Key_Up); // bound to nothing: only the list acts
    EXPECT_EQ(rig.form->playlist().selected(), 0);
    EXPECT_TRUE(rig.random());
    EXPECT_TRUE(rig.errors.shown.empty());
}

// Keys typed in the video window (full screen on the TV) are keys of the panel, list included.
TEST(RemoteKeys, KeysInTheVideoWindowActTheSame) {
    KeysRig rig("PLAY=40\nRANDOM=40\n");
    VideoWindow video(nullptr, ""); // never given a clip, so it never renders
    video.setKeyTarget(rig.form.get());

    QTest::keyClick(&video, Qt::Key_Down);

    EXPECT_EQ(rig.form->transport().CurrentFile(), "/c/one.mpg");
    EXPECT_EQ(rig.form->playlist().selected(), 1);
    EXPECT_TRUE(rig.random());
}

// Modifiers are not consulted, and every auto-repeat of a held key acts again.
TEST(RemoteKeys, ModifiersIgnoredAndEveryAutoRepeatActs) {
    KeysRig rig("RANDOM=77\nLIST=112\n");
    QTest::keyClick(rig.window(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(rig.random());
    for (int i = 0; i < 4; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(rig.window(), &repeat);
    }
    EXPECT_EQ(rig.form->transport().ListPlayMode(), 1) << "four presses step the mode 0, 1, 2, 0, 1";
}

// Bindings saved by the options dialog take effect when the panel reads the settings again.
TEST(RemoteKeys, BindingsFollowTheSettingsRead) {
    KeysRig rig("RANDOM=65\n");
    rig.prog.write("Quorvel.ini", "[Key]\nRANDOM=66\n");
    rig.form->settings().LoadIni();
    QTest::keyClick(rig.window(), Qt::Key_A);
    EXPECT_FALSE(rig.random());
    QTest::keyClick(rig.window(), Qt::Key_B);
    EXPECT_TRUE(rig.random());
}

TEST(RemotePad, ProbedAtStartThenPolledByTimer2UntilClose) {
    Form1Rig rig;
    rig.prog.write("Quorvel.ini", "[List]\nRANDOM=0\n[Pad]\nBUTTON03=21\n");
    rig.pad.steady = JoyInfo{31000, 34000, 0};
    rig.start();
    GamePad& pad = rig.form->remoteInput().gamePad();
    EXPECT_EQ(rig.pad.queries, 1) << "the probe";
    EXPECT_TRUE(pad.PadPresent);
    EXPECT_EQ(pad.PadCentreX, 31000);
    EXPECT_EQ(pad.PadCentreY, 34000);
    EXPECT_TRUE(rig.form->remoteInput().Timer2.isActive());
    EXPECT_EQ(rig.form->remoteInput().Timer2.interval(), 100);

    rig.pad.steady = JoyInfo{31000, 34000, 0x4}; // button 3 held
    ASSERT_TRUE(PumpUntil([&] { return !rig.form->controls().imgRandom->isHidden(); }))
        << "a tick of Timer2 ran button 3's Random";

    rig.form->close();
    EXPECT_FALSE(rig.form->remoteInput().Timer2.isActive());
}

// With no pad found at start, and nothing playing, neither tick runs: each would change nothing, and an idle
// panel should not wake for them. A clip started later brings Timer1 back; the pad stays unpolled.
TEST(RemotePad, NoPadAtStartAndNothingPlayingLeaveBothTicksStill) {
    Form1Rig rig;
    rig.prog.write("Quorvel.ini", "[List]\nRANDOM=0\n");
    rig.start();
    EXPECT_EQ(rig.pad.queries, 1) << "the probe";
    EXPECT_FALSE(rig.form->remoteInput().gamePad().PadPresent);
    EXPECT_FALSE(rig.form->remoteInput().Timer2.isActive());
    EXPECT_FALSE(rig.form->progressTimer().running());

    rig.pad.steady = JoyInfo{31000, 34000, 0}; // plugged in after the start: never acts, as before
    rig.form->playlist().append("/clips/a.mpg");
    rig.form->playlist().select(0);
    rig.form->transport().BtPlayClick();
    EXPECT_TRUE(rig.form->progressTimer().running());
    EXPECT_FALSE(rig.form->remoteInput().Timer2.isActive());
    EXPECT_EQ(rig.pad.queries, 1);
}

TEST(RemotePad, NoJoystickNoPad) {
    DecoderDouble decoder;
    ScriptedDialogs dialogs;
    ScriptedRandom random;
    CapturingReporter errors;
    TempDir dir;
    SignalAwareReporter reporter(errors);
    TForm1 form({decoder,
                 dialogs,
                 random,
                 reporter,
                 std::make_shared<MixerDouble>(),
                 dir.path() + "/",
                 dir.file("Quorvel.ini"),
                 {},
                 "/"});
    EXPECT_FALSE(form.remoteInput().gamePad().PadPresent);
}

// Its error box runs the event loop, where Timer2 keeps ticking: those ticks are skipped, so a held input
// whose action fails shows one box at a time, not a pile of them.
class TickingReporter : public ErrorReporter {
public:
    std::vector<std::string> shown;
    TForm1* form = nullptr;
    void report(const std::string& text) override {
        shown.push_back(text);
        if (form)
            for (int i = 0; i < 3; ++i)
                form->remoteInput().Timer2Timer();
    }
};

TEST(RemotePad, TicksDuringTheBoxOfAFailedActionAreSkipped) {
    DecoderDouble decoder;
    ScriptedDialogs dialogs;
    ScriptedRandom random;
    TickingReporter errors;
    JoystickDouble joystick;
    joystick.steady = JoyInfo{32768, 32768, 0};
    TempDir dir;
    dir.write("Quorvel.ini", "[Pad]\nBUTTON01=6\n"); // Repeat
    SignalAwareReporter reporter(errors);
    TForm1 form({decoder,
                 dialogs,
                 random,
                 reporter,
                 std::make_shared<MixerDouble>(),
                 dir.path() + "/",
                 dir.file("Quorvel.ini"),
                 {},
                 "/",
                 "",
                 &joystick});
    errors.form = &form;
    decoder.failing.insert("AutoRepeat");
    joystick.steady->wButtons = 0x1;
    const int before = joystick.queries;

    form.remoteInput().Timer2Timer();

    EXPECT_EQ(errors.shown, std::vector<std::string>{"AutoRepeat failed"});
    EXPECT_EQ(joystick.queries, before + 1) << "the ticks inside the box did not poll";
    form.remoteInput().Timer2Timer();
    EXPECT_EQ(errors.shown.size(), 2u) << "the action is tried again at the next tick";
}

} // namespace
