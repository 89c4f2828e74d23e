// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderRig.h"
#include "OwnXServer.h"
#include "PictureMeasure.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// What the screen shows where the window is, as brightness. The screen grabs its own part of the X screen,
// by coordinates within itself.
GrayPicture GrabWindowArea(const QWindow& window) {
    const QPoint atScreen = window.position() - window.screen()->geometry().topLeft();
    const QImage shot = window.screen()
                            ->grabWindow(0, atScreen.x(), atScreen.y(), window.width(), window.height())
                            .toImage()
                            .convertToFormat(QImage::Format_Grayscale8);
    GrayPicture picture{shot.width(), shot.height(), {}};
    for (int y = 0; y < shot.height(); ++y)
        picture.pixels.insert(picture.pixels.end(), shot.constScanLine(y),
                              shot.constScanLine(y) + shot.width());
    return picture;
}

struct Grabs {
    double playing = 0, paused = 0, seeked = 0; // comb measures
};

// Plays the 576i clip full screen on the TV and measures the combing of what the screen shows while it
// plays, once paused, and after a seek while paused.
Grabs CombOnTheTv(const std::string& conf) {
    DecoderRig rig("vo=libmpv\n" + conf);
    rig.run(ClipPath("i576tff.mpg"));
    const VideoWindow* window = FindVideoWindow();
    EXPECT_NE(window, nullptr);
    if (!window)
        return {};
    EXPECT_EQ(window->geometry(), QRect(1280, 0, 1920, 1080)) << "not full screen on the TV";
    // The 4:3 picture fills the middle of the 16:9 screen; measured clear of its edges.
    const auto measure = [](const GrayPicture& shot) { return CombMeasure(shot, MiddleArea(shot, 0.5)); };
    const auto showsVideo = [](const GrayPicture& shot) {
        return Contrast(shot, MiddleArea(shot, 0.5)) > 30;
    };
    GrayPicture shot;
    EXPECT_TRUE(PumpUntil(
        [&] {
            shot = GrabWindowArea(*window);
            return rig.decoder->Position() >= 300 && showsVideo(shot);
        },
        10000))
        << "no picture on the TV";
    Grabs grabs;
    grabs.playing = measure(shot);
    rig.decoder->PlayerPause();
    const GrayPicture paused = GrabWindowArea(*window);
    grabs.paused = measure(paused);
    rig.decoder->setPosition(1500);
    EXPECT_TRUE(PumpUntil(
        [&] {
            shot = GrabWindowArea(*window);
            return shot.pixels != paused.pixels && showsVideo(shot);
        },
        10000))
        << "the seek while paused showed no new picture";
    grabs.seeked = measure(shot);
    return grabs;
}

void ShowsNoCombingOnTheTv() {
    const Grabs deinterlaced = CombOnTheTv("");
    EXPECT_LT(deinterlaced.playing, 0.4);
    EXPECT_LT(deinterlaced.paused, 0.4);
    EXPECT_LT(deinterlaced.seeked, 0.4);
    // The same clip without deinterlacing: the measure sees the combing through the scaling to the TV.
    const Grabs combed = CombOnTheTv("deinterlace=no\n");
    EXPECT_GT(combed.playing, 0.7);
    EXPECT_GT(combed.paused, 0.7);
    EXPECT_GT(combed.seeked, 0.7);
    std::printf("comb measure on the TV, playing / paused / after a paused seek: deinterlaced %.2f / %.2f / "
                "%.2f, deinterlace=no %.2f / %.2f / %.2f\n",
                deinterlaced.playing, deinterlaced.paused, deinterlaced.seeked, combed.playing, combed.paused,
                combed.seeked);
}

// End to end: the real decoder drawing a 576i clip into its window full screen on a 1920x1080 TV screen,
// and the picture taken back from the X server.
TEST(DeinterlaceOnTheTv, ShowsNoCombingPlayingPausedOrAfterASeek) {
    if (OnOwnX()) {
        ShowsNoCombingOnTheTv();
        return;
    }
    const OwnXRun run = RunCurrentTestOnOwnX(XScreens::ComputerAndTv);
    if (!run.started)
        GTEST_SKIP() << run.why;
    EXPECT_TRUE(run.passed) << run.output;
}

} // namespace
