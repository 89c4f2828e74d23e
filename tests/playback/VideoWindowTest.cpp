// SPDX-License-Identifier: GPL-3.0-or-later
#include "VideoWindow.h"
#include "Command.h"
#include "DecoderRig.h"
#include "OwnXServer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// The three screens touch without overlapping: the primary spans x 0 to 1919, kTv starts at 1920,
// and kSide lies to the left at negative x, so code that takes 0 as the leftmost position shows
// up.
const ScreenArea kMain{"DP-1", QRect(0, 0, 1920, 1080), true};
const ScreenArea kTv{"HDMI-1", QRect(1920, 0, 1280, 720), false};
const ScreenArea kSide{"DP-2", QRect(-1280, 0, 1280, 1024), false};
const QRect kPanel(100, 100, 500, 400);

// Expected screens are indexes into the case's own list. "HDMI-1" and "1" are tried with three
// screens because the fallback would choose index 2 there, so a result of 1 proves that the
// setting was read.
TEST(VideoPlacement, ChoosesTheScreen) {
    const struct {
        const char* name;
        std::vector<ScreenArea> screens;
        VideoOutput device;
        std::string tvScreen;
        int screen;
        bool fullScreen;
    } cases[] = {
        {"tv: the last screen that is not primary",
         {kMain, kTv, kSide},
         VideoOutput::Television,
         "",
         2,
         true},
        {"tv: primary listed last", {kTv, kMain}, VideoOutput::Television, "", 0, true},
        {"tv: named by index", {kMain, kTv, kSide}, VideoOutput::Television, "1", 1, true},
        {"tv: named by name", {kMain, kTv, kSide}, VideoOutput::Television, "HDMI-1", 1, true},
        {"tv: an unknown name falls back", {kMain, kTv}, VideoOutput::Television, "VGA-9", 1, true},
        {"tv: an index out of range falls back", {kMain, kTv}, VideoOutput::Television, "7", 1, true},
        {"tv: single screen, a window", {kMain}, VideoOutput::Television, "", 0, false},
        {"computer: the primary screen", {kTv, kMain}, VideoOutput::Computer, "", 1, false},
    };
    for (const auto& c : cases) {
        const VideoPlacement place = PlaceVideoWindow(c.screens, c.device, c.tvScreen, kPanel);
        EXPECT_EQ(place.screen, c.screen) << c.name;
        EXPECT_EQ(place.fullScreen, c.fullScreen) << c.name;
        // Full screen has to match the screen's rectangle exactly, whereas a window has only to
        // lie wholly inside it.
        if (c.fullScreen)
            EXPECT_EQ(place.geometry, c.screens[c.screen].geometry) << c.name;
        else
            EXPECT_TRUE(c.screens[c.screen].geometry.contains(place.geometry)) << c.name;
    }
}

// Each panel leaves one roomy side of the 1920x1080 screen: 1320 pixels to the right of the first,
// 1300 to the left of the second, 580 below the third and 560 above the fourth.
TEST(VideoPlacement, SingleScreenWindowStaysClearOfThePanel) {
    const QRect panels[] = {
        QRect(0, 0, 600, 500),     // top left: room to the right
        QRect(1300, 0, 620, 1080), // right edge, full height: room to the left
        QRect(0, 0, 1920, 500),    // full width at the top: room below
        QRect(0, 560, 1920, 520),  // full width at the bottom: room above
    };
    for (const QRect& panel : panels) {
        const VideoPlacement place = PlaceVideoWindow({kMain}, VideoOutput::Television, "", panel);
        EXPECT_FALSE(place.geometry.intersects(panel)) << panel.x() << "," << panel.y();
        EXPECT_TRUE(kMain.geometry.contains(place.geometry)) << panel.x() << "," << panel.y();
        // Without a least width, a sliver squeezed in beside the panel would meet the two checks
        // above.
        EXPECT_GE(place.geometry.width(), 320) << panel.x() << "," << panel.y();
    }
}

// Takes the panel's place as the key target and notes what arrives, in order.
class KeyRecorder : public QWidget {
public:
    std::vector<std::tuple<int, Qt::KeyboardModifiers, QString>> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Copies the values out, because the event belongs to the sender and is gone after the
        // call.
        keys.emplace_back(event->key(), event->modifiers(), event->text());
    }
};

TEST(VideoWindow, KeysGoToThePanel) {
    KeyRecorder panel;
    VideoWindow window(nullptr, ""); // never shown, so it never renders
    window.setKeyTarget(&panel);
    const std::tuple<int, Qt::KeyboardModifiers, QString> pressed[] = {
        {Qt::Key_Space, Qt::NoModifier, " "},
        {Qt::Key_A, Qt::ShiftModifier, "A"},
        {Qt::Key_F5, Qt::ControlModifier, ""},
    };
    for (const auto& [key, modifiers, text] : pressed) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        // sendEvent delivers before it returns, so no event loop has to run and the stack event
        // lives long enough.
        QCoreApplication::sendEvent(&window, &event);
    }
    // Compares count and order as well as content, so a key passed on twice fails too. The
    // parentheses matter: with braces the vector would hold the two iterators instead of the keys
    // between them.
    EXPECT_EQ(panel.keys, std::vector(std::begin(pressed), std::end(pressed)));
}

TEST(VideoWindow, ClosingOnlyHidesIt) {
    VideoWindow window(nullptr, ""); // shown by hand, not for a clip, so it never renders
    window.show();
    ASSERT_TRUE(window.isVisible());
    // A new event counts as accepted, so finding it not accepted below shows that the window
    // refused the close.
    QCloseEvent close;
    QCoreApplication::sendEvent(&window, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(window.isVisible());
    EXPECT_NE(window.handle(), nullptr); // the surface mpv draws into stays for the next clip
}

// Toggling is tested in both directions on one window, as the second double click depends on the
// state left by the first.
TEST(VideoWindow, DoubleClickTogglesFullScreen) {
    VideoWindow window(nullptr, "");
    window.show();
    const auto doubleClick = [&] {
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &click);
    };
    doubleClick();
    EXPECT_TRUE(window.windowStates() & Qt::WindowFullScreen);
    doubleClick();
    EXPECT_FALSE(window.windowStates() & Qt::WindowFullScreen);
}

TEST(VideoWindow, NoneWithoutADisplay) {
    // Under another platform a video window may rightly exist, so the test says something only
    // here.
    if (QGuiApplication::platformName() != "offscreen")
        GTEST_SKIP() << "runs on the offscreen platform only";
    DecoderRig rig;
    rig.run(ClipPath("short1.mpg"));
    // The cast gives null for windows of other classes, so those may exist; a list without windows
    // passes as well.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        EXPECT_EQ(qobject_cast<VideoWindow*>(window), nullptr);
}

// Where Qt can draw off the GUI thread the render thread draws; the GUI thread's drawing stays for where it
// cannot, and both must show the picture and keep mpv going, also while the window is hidden.
void DrawsAndKeepsPlayingOnX(bool renderThread) {
    // Has to be set before the rig brings up the player. Nothing removes it afterwards, so within
    // one process the run with the render thread must come first.
    if (!renderThread)
        qputenv("QUORVEL_RENDER_THREAD", "0");
    DecoderRig rig("vo=libmpv\n");
    rig.run(ClipPath("long.mpg"));
    VideoWindow* window = FindVideoWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->drawsOnItsOwnThread(), renderThread);
    // Progress is measured from here, so whatever was played while starting up does not count.
    const std::int32_t start = rig.decoder->Position();
    EXPECT_TRUE(PumpUntil([&] { return rig.decoder->Position() >= start + 1000; }))
        << "playback stalled at " << rig.decoder->Position();
    ASSERT_TRUE(window->isExposed());
    // Window id 0 means the whole screen, cut to the window's rectangle, so the shot holds what
    // the X server shows and not what the window believes it drew.
    const QImage shot = window->screen()
                            ->grabWindow(0, window->x(), window->y(), window->width(), window->height())
                            .toImage();
    ASSERT_FALSE(shot.isNull());
    // One pixel in the middle is enough: an undrawn black window gives 0 there.
    EXPECT_NE(qGray(shot.pixel(shot.width() / 2, shot.height() / 2)), 0) << "no picture in the window";
    window->hide();
    // Read again after hiding, so the progress made while visible cannot satisfy the next wait.
    const std::int32_t hidden = rig.decoder->Position();
    EXPECT_TRUE(PumpUntil([&] { return rig.decoder->Position() >= hidden + 1000; }))
        << "playback stalled while the window was hidden, at " << rig.decoder->Position();
}

// Runs in two processes: the outer one starts this same test again on an X server of its own, and
// that inner run finds OnOwnX() true and does the drawing. A failed ASSERT in the helper leaves
// only the helper, so the other way of drawing is still tried.
TEST(VideoWindowOnX, DrawsAndNeverStallsPlayback) {
    for (const bool renderThread : {true, false}) {
        SCOPED_TRACE(renderThread ? "render thread" : "GUI thread");
        if (OnOwnX()) {
            DrawsAndKeepsPlayingOnX(renderThread);
            continue;
        }
        const OwnXRun run = RunCurrentTestOnOwnX(XScreens::One);
        // An X server that cannot be started skips the test; only a run that did start can fail
        // it.
        if (!run.started)
            GTEST_SKIP() << run.why;
        EXPECT_TRUE(run.passed) << run.output;
        return; // the run on its own X server went through both
    }
}

// Pictures of the whole window grabbed by another process, four a second (several of the clip's pictures
// apart, even where a slow build drops some), while this thread waits for it: the GUI thread held up, as by
// a long piece of the panel's work.
std::vector<std::string> GrabWhileTheGuiThreadWaits(const VideoWindow& window, int pictures) {
    const QRect area = window.geometry();
    // Builds x11grab's input name, display and screen followed by the offset: display ":5" with
    // the window at 10,20 gives ":5.0+10,20".
    const std::string source = qEnvironmentVariable("DISPLAY").toStdString() + ".0+" +
                               std::to_string(area.x()) + "," + std::to_string(area.y());
    // Blocks this thread until ffmpeg ends, which is the very hold-up the test needs, so no events
    // may be pumped here.
    const CommandResult grabbed = RunCommand(
        {"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "x11grab", "-framerate", "4", "-video_size",
         std::to_string(area.width()) + "x" + std::to_string(area.height()), "-i", source, "-frames:v",
         std::to_string(pictures), "-f", "rawvideo", "-pix_fmt", "gray", "-"});
    std::vector<std::string> grabs;
    // Gray raw video takes one byte a pixel with nothing between pictures, so a 640x480 window
    // gives 307200 bytes for each.
    const auto bytes = static_cast<std::size_t>(area.width() * area.height());
    // A cut-off picture at the end is dropped, and output from a failed grab gives an empty list,
    // which the caller's count check reports.
    for (std::size_t at = 0; at + bytes <= grabbed.output.size(); at += bytes)
        grabs.push_back(grabbed.output.substr(at, bytes));
    return grabs;
}

void PictureGoesOnWhileThePanelIsBusy() {
    DecoderRig rig("vo=libmpv\n");
    rig.run(ClipPath("long.mpg"));
    VideoWindow* window = FindVideoWindow();
    ASSERT_NE(window, nullptr);
    // Drawing on the GUI thread would stop during the grab by its nature, so the test makes sense
    // only with the render thread.
    ASSERT_TRUE(window->drawsOnItsOwnThread());
    const std::int32_t start = rig.decoder->Position();
    // Waits until the window is on screen and playback is moving, so the grabs do not catch the
    // start-up.
    ASSERT_TRUE(PumpUntil([&] { return window->isExposed() && rig.decoder->Position() >= start + 300; }));
    // Eight pictures at four a second hold the GUI thread for about two seconds.
    const std::vector<std::string> grabs = GrabWhileTheGuiThreadWaits(*window, 8);
    ASSERT_EQ(grabs.size(), 8u) << "ffmpeg's x11grab gave no pictures";
    int changes = 0;
    // Eight grabs make seven neighbouring pairs, of which four must differ; that leaves room for a
    // slow machine repeating a picture.
    for (std::size_t i = 1; i < grabs.size(); ++i)
        changes += grabs[i] != grabs[i - 1];
    // The test picture moves in every frame; a frozen picture would not change at all.
    EXPECT_GE(changes, 4) << "the picture stood still while the GUI thread was busy";
}

TEST(VideoWindowOnX, PictureGoesOnWhileThePanelIsBusy) {
    if (OnOwnX()) {
        PictureGoesOnWhileThePanelIsBusy();
        return;
    }
    const OwnXRun run = RunCurrentTestOnOwnX(XScreens::One);
    if (!run.started)
        GTEST_SKIP() << run.why;
    EXPECT_TRUE(run.passed) << run.output;
}

} // namespace
