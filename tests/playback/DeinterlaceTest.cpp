// SPDX-License-Identifier: GPL-3.0-or-later
#include "Deinterlace.h"
#include "DecoderRig.h"
#include "MpvInspect.h"
#include "PictureMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <vector>

namespace {

TEST(Deinterlace, ReadsTheConfValue) {
    const struct {
        const char* value;
        std::optional<Deinterlace> mode;
    } cases[] = {
        {"auto", Deinterlace::Interlaced},
        {"yes", Deinterlace::Every},
        {"no", Deinterlace::Off},
        {"", std::nullopt},
        {"Yes", std::nullopt}, // mpv's own words only, as mpv takes them
        {"on", std::nullopt},
        {"interlaced", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDeinterlace(c.value), c.mode) << '"' << c.value << '"';
}

// What each clip becomes on its way to the screen, read back from libmpv. The filter stays in the chain
// for every clip; which frames it deinterlaces shows in the rate of the pictures it sends on.
TEST(MpvDecoderDeinterlace, FieldRateForInterlacedClipsUnlessDecoderConfSaysOtherwise) {
    const struct {
        const char* conf;
        const char* filter;            // what mpv's "vf" holds
        double i576tff, i480bff, p576; // pictures a second after the filter
    } cases[] = {
        {"", "@deinterlace:bwdif=mode=send_field:parity=auto:deint=interlaced", 50, 59.94, 25},
        {"deinterlace=no\n", "", 25, 29.97, 25},
        {"deinterlace=yes\n", "@deinterlace:bwdif=mode=send_field:parity=auto:deint=all", 50, 59.94, 50},
        {"deinterlace=sometimes\n", "@deinterlace:bwdif=mode=send_field:parity=auto:deint=interlaced", 50,
         59.94, 25},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        DecoderRig rig(c.conf);
        const std::string warnings = testing::internal::GetCapturedStderr();
        // A value it does not know is said, and the default kept.
        EXPECT_EQ(warnings.find("deinterlace=sometimes") != std::string::npos,
                  std::string(c.conf).find("sometimes") != std::string::npos)
            << c.conf << warnings;
        mpv_handle* mpv = rig.decoder->mpvForInspection();
        EXPECT_EQ(PropertyText(mpv, "vf"), c.filter) << c.conf;
        for (const auto& [clip, rate] :
             {std::pair{"i576tff.mpg", c.i576tff}, {"i480bff.mpg", c.i480bff}, {"p576.mpg", c.p576}}) {
            rig.run(ClipPath(clip));
            // mpv's estimate comes from the times of the pictures it has had: let a second of them pass.
            ASSERT_TRUE(PumpUntil([&] { return rig.decoder->Position() >= 1000; })) << clip;
            EXPECT_NEAR(PropertyDouble(mpv, "estimated-vf-fps").value_or(0), rate, rate * 0.02)
                << clip << " with " << c.conf;
        }
    }
}

// Deinterlacing holds a frame back until the next one comes; the positions, seeks, the end and the repeat
// of an interlaced clip are those of any clip all the same.
TEST(MpvDecoderDeinterlace, InterlacedClipsSeekEndAndRepeatAsAnyClip) {
    for (const char* clip : {"i576tff.mpg", "i480bff.mpg"}) {
        DecoderRig rig;
        rig.run(ClipPath(clip));
        const std::int32_t length = rig.decoder->Duration();
        EXPECT_NEAR(length, 2000, 100) << clip;
        rig.decoder->PlayerPause();
        mpv_handle* mpv = rig.decoder->mpvForInspection();
        for (const std::int32_t target : {1330, 400, 1010}) {
            rig.decoder->setPosition(target);
            const auto landed = [&] { return PropertyDouble(mpv, "time-pos").value_or(-1) * 1000; };
            EXPECT_TRUE(PumpUntil(
                [&] { return PropertyText(mpv, "seeking") == "no" && std::abs(landed() - target) <= 40; },
                3000))
                << clip << ": the seek to " << target << " landed at " << landed();
            EXPECT_NEAR(rig.decoder->Position(), target, 40) << clip;
        }
        rig.decoder->PlayerRun();
        rig.decoder->setPosition(length - 400);
        EXPECT_TRUE(PumpUntil([&] { return rig.decoder->Position() == length; }))
            << clip << " did not reach its end";

        rig.decoder->setAutoRepeat(true);
        rig.decoder->setPosition(length - 400);
        std::int32_t last = rig.decoder->Position();
        bool wrapped = false;
        PumpUntil(
            [&] {
                const std::int32_t now = rig.decoder->Position();
                wrapped = wrapped || now < last - 1000;
                last = now;
                return wrapped;
            },
            4000);
        EXPECT_TRUE(wrapped) << clip << " did not repeat";
    }
}

// Where the test clips' diagonal stripes stand: their offset to the right in pixels, 0 up to one period.
constexpr double kStripePeriod = 36;

double StripeOffset(const GrayPicture& picture) {
    // The stripes are 128 + 96 sin(2 pi (x + y - offset) / period): their phase against a pure wave.
    double cosines = 0, sines = 0;
    const PictureArea area = MiddleArea(picture, 0.8);
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            const double angle = 2 * std::numbers::pi * (x + y) / kStripePeriod;
            const double value = picture.at(x, y) - 128.0;
            cosines += value * std::cos(angle);
            sines += value * std::sin(angle);
        }
    }
    const double phase = std::atan2(-cosines, sines);
    return std::fmod(phase * kStripePeriod / (2 * std::numbers::pi) + kStripePeriod, kStripePeriod);
}

// How far the stripes moved (they move left) from one picture to the next, within half a period either way.
double StripeStep(double from, double to) {
    return std::remainder(from - to, kStripePeriod);
}

// Paused, after a seek to seekMs from the picture shown before: the first picture stepped to 50 ms or
// more after the seek's target, when pictures and times agree. A step asked for before mpv has finished
// the seek would go to showing the seek's own picture, and the output shows a picture a moment after mpv
// counts it shown.
ShownFrame SettleAfterSeek(mpv_handle* mpv, const ShownFrame& beforeSeek, std::int32_t seekMs) {
    ShownFrame shown;
    const bool settled = PumpUntil([&] {
        shown = NextShown(mpv, beforeSeek);
        return PropertyText(mpv, "seeking") == "no" && shown.time * 1000 > seekMs - 1 &&
               shown.time * 1000 < seekMs + 100;
    });
    EXPECT_TRUE(settled) << "the seek to " << seekMs << " ms did not end";
    for (int step = 0; step < 10 && shown.time * 1000 < seekMs + 50; ++step)
        shown = StepToNextPicture(mpv, shown);
    EXPECT_GE(shown.time * 1000, seekMs + 50);
    return shown;
}

// The pictures one after the other, paused, from a seek on: deinterlaced pictures follow at the field
// rate, each moved on by one field's motion (8 pixels), for top- and bottom-field-first clips alike (the
// wrong field order shows as steps back); progressive pictures follow at the frame rate, moved on by a
// frame's motion (16 pixels). None is combed, unless decoder.conf turned deinterlacing off.
TEST(MpvDecoderDeinterlace, PicturesFollowAtTheirRateInTheirOrderUncombed) {
    const struct {
        const char* name;
        const char* clip;
        const char* conf;
        std::int32_t seekMs;
        double pictureMs;           // from one picture to the next
        std::optional<double> step; // of the stripes from one picture to the next
        bool combed;
        int width;
    } cases[] = {
        {"576i top field first", "i576tff.mpg", "", 1000, 20, 8, false, 720},
        {"480i bottom field first", "i480bff.mpg", "", 1000, 1000 / 59.94, 8, false, 720},
        {"576p", "p576.mpg", "", 1000, 40, 16, false, 720},
        {"mixed, its progressive second", "mixed.mpg", "", 300, 40, 16, false, 720},
        {"mixed, its interlaced second", "mixed.mpg", "", 1300, 20, 8, false, 720},
        {"576i with the user's own filter", "i576tff.mpg", "vf=crop=w=704:h=576\n", 1000, 20, 8, false, 704},
        {"576i, deinterlace=no", "i576tff.mpg", "deinterlace=no\n", 1000, 40, std::nullopt, true, 720},
        {"576p, deinterlace=yes", "p576.mpg", "deinterlace=yes\n", 1000, 20, std::nullopt, false, 720},
    };
    for (const auto& c : cases) {
        DecoderRig rig(c.conf);
        mpv_handle* mpv = rig.decoder->mpvForInspection();
        rig.run(ClipPath(c.clip));
        rig.decoder->PlayerPause();
        const ShownFrame paused = ShownNow(mpv);
        rig.decoder->setPosition(c.seekMs);
        std::vector<ShownFrame> frames{SettleAfterSeek(mpv, paused, c.seekMs)};
        for (int i = 0; i < 3; ++i)
            frames.push_back(StepToNextPicture(mpv, frames.back()));
        for (std::size_t i = 1; i < frames.size(); ++i) {
            const ShownFrame &before = frames[i - 1], &now = frames[i];
            EXPECT_NEAR((now.time - before.time) * 1000, c.pictureMs, 2) << c.name << ", step " << i;
            if (c.step) {
                EXPECT_NEAR(StripeStep(StripeOffset(before.picture), StripeOffset(now.picture)), *c.step, 2)
                    << c.name << ", step " << i;
            }
        }
        for (const ShownFrame& frame : frames) {
            EXPECT_EQ(frame.picture.width, c.width) << c.name;
            const double comb = CombMeasure(frame.picture, MiddleArea(frame.picture, 0.8));
            if (c.combed)
                EXPECT_GT(comb, 2) << c.name << " at " << frame.time;
            else
                EXPECT_LT(comb, 0.3) << c.name << " at " << frame.time;
        }
    }
}

// Progressive frames go through the deinterlacer as they came, byte for byte.
TEST(MpvDecoderDeinterlace, ProgressiveFramesReachTheScreenUntouched) {
    for (const auto& [clip, seekMs] : {std::pair{"p576.mpg", 1000}, {"mixed.mpg", 300}}) {
        std::vector<ShownFrame> shown;
        for (const char* conf : {"", "deinterlace=no\n"}) {
            DecoderRig rig(conf);
            mpv_handle* mpv = rig.decoder->mpvForInspection();
            rig.run(ClipPath(clip));
            rig.decoder->PlayerPause();
            const ShownFrame paused = ShownNow(mpv);
            rig.decoder->setPosition(seekMs);
            shown.push_back(SettleAfterSeek(mpv, paused, seekMs));
        }
        EXPECT_DOUBLE_EQ(shown[0].time, shown[1].time) << clip;
        EXPECT_TRUE(shown[0].picture.pixels == shown[1].picture.pixels) << clip;
    }
}

} // namespace
