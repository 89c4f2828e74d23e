// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderRig.h"
#include "MpvInspect.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Program streams from make_clips.sh whose clock starts again, jumps or wraps: their true playing time,
// where one recording gives way to the next, and each recording's picture width (which tells them apart).
struct JoinedClip {
    const char* name;
    std::int32_t totalMs;
    std::vector<std::int32_t> joins;
    std::vector<const char*> widths;
};

const JoinedClip kClips[] = {
    {"rec7.mpg", 7000, {}, {"64"}},
    {"wrapped.mpg", 7000, {}, {"64"}},
    {"joined2.mpg", 37000, {7000}, {"64", "80"}},
    {"joined3.mpg", 40000, {7000, 37000}, {"64", "80", "96"}},
    {"forward.mpg", 9000, {4000}, {"64", "80"}},
};

const JoinedClip& Clip(const std::string& name) {
    for (const JoinedClip& c : kClips)
        if (name == c.name)
            return c;
    throw std::invalid_argument(name);
}

std::string Width(DecoderRig& rig) {
    return PropertyText(rig.decoder->mpvForInspection(), "video-params/w");
}

bool LengthKnown(DecoderRig& rig, const JoinedClip& c) {
    return PumpUntil([&] { return std::abs(rig.decoder->Duration() - c.totalMs) <= 100; });
}

// Plays the clip and waits for the decoder's own reading of it to give the length.
bool RunUntilLengthKnown(DecoderRig& rig, const JoinedClip& c) {
    rig.run(ClipPath(c.name));
    return LengthKnown(rig, c);
}

TEST(JoinedClips, LengthIsThePlayingTimeOfAllTheRecordings) {
    DecoderRig rig;
    for (const JoinedClip& c : kClips) {
        EXPECT_TRUE(RunUntilLengthKnown(rig, c)) << c.name << ": " << rig.decoder->Duration();
        EXPECT_LT(rig.decoder->Position(), 1000) << c.name << ": plays from the start";
    }
}

// Played through each join, the position runs on with the time that passes: never back, never ahead.
TEST(JoinedClips, PositionRunsOnAcrossEachJoin) {
    DecoderRig rig;
    for (const char* name : {"joined3.mpg", "forward.mpg"}) {
        const JoinedClip& c = Clip(name);
        ASSERT_TRUE(RunUntilLengthKnown(rig, c)) << name;
        for (std::size_t j = 0; j < c.joins.size(); ++j) {
            const std::int32_t from = c.joins[j] - 1200;
            rig.decoder->PlayerPause();
            rig.decoder->setPosition(from);
            ASSERT_TRUE(PumpUntil([&] { return Width(rig) == c.widths[j]; })) << name << " " << from;
            rig.decoder->PlayerRun();
            QElapsedTimer clock;
            clock.start();
            const std::int32_t start = rig.decoder->Position();
            std::int32_t last = start, worstBack = 0, worstDrift = 0;
            PumpUntil(
                [&] {
                    const std::int32_t now = rig.decoder->Position();
                    worstBack = std::max(worstBack, last - now);
                    worstDrift = std::max<std::int32_t>(
                        worstDrift, std::abs((now - start) - static_cast<std::int32_t>(clock.elapsed())));
                    last = now;
                    return now > c.joins[j] + 1000;
                },
                8000);
            EXPECT_GT(last, c.joins[j] + 1000) << name << ": played through the join at " << c.joins[j];
            EXPECT_LE(worstBack, 0) << name << ": went back at the join at " << c.joins[j];
            EXPECT_LT(worstDrift, 700) << name << ": ran away from the clock at the join at " << c.joins[j];
            EXPECT_EQ(Width(rig), c.widths[j + 1]) << name << ": shows the next recording";
        }
    }
}

// A seek lands at its target in the recording that holds it, and playback goes on from there.
TEST(JoinedClips, SeeksLandInTheRecordingThatHoldsTheTarget) {
    const struct {
        const char* clip;
        std::int32_t target;
        std::size_t recording;
    } cases[] = {
        {"joined3.mpg", 3000, 0},  {"joined3.mpg", 7100, 1},  {"joined3.mpg", 21230, 1},
        {"joined3.mpg", 36800, 1}, {"joined3.mpg", 38560, 2}, {"joined3.mpg", 1500, 0},
        {"forward.mpg", 2000, 0},  {"forward.mpg", 6500, 1},  {"joined2.mpg", 30000, 1},
    };
    DecoderRig rig;
    std::string loaded;
    for (const auto& c : cases) {
        const JoinedClip& clip = Clip(c.clip);
        if (loaded != c.clip) {
            ASSERT_TRUE(RunUntilLengthKnown(rig, clip)) << c.clip;
            loaded = c.clip;
        }
        rig.decoder->PlayerPause();
        rig.decoder->setPosition(c.target);
        const std::string width = clip.widths[c.recording];
        EXPECT_TRUE(PumpUntil([&] { return Width(rig) == width; })) << c.clip << " " << c.target;
        EXPECT_NEAR(rig.decoder->Position(), c.target, 40) << c.clip << " " << c.target;
        rig.decoder->PlayerRun();
        EXPECT_TRUE(PumpUntil([&] { return rig.decoder->Position() > c.target + 300; }))
            << c.clip << " " << c.target;
        EXPECT_LT(rig.decoder->Position(), c.target + 1500)
            << c.clip << " " << c.target << ": went on from there";
    }
}

// The clip ends where its last recording does: it plays up to there, then stays at its end.
TEST(JoinedClips, EndsAtTheTrueEnd) {
    DecoderRig rig;
    for (const JoinedClip& c : kClips) {
        ASSERT_TRUE(RunUntilLengthKnown(rig, c)) << c.name;
        const std::int32_t length = rig.decoder->Duration();
        rig.decoder->setPosition(length - 1000);
        std::int32_t lastBeforeEnd = 0;
        EXPECT_TRUE(PumpUntil(
            [&] {
                const std::int32_t now = rig.decoder->Position();
                if (now == rig.decoder->Duration())
                    return true;
                lastBeforeEnd = now;
                return false;
            },
            5000))
            << c.name;
        EXPECT_GT(lastBeforeEnd, length - 300) << c.name << ": played up to its end";
        EXPECT_EQ(rig.decoder->Duration(), length) << c.name;
        EXPECT_EQ(Width(rig), c.widths.back()) << c.name;
    }
}

// A healthy joined clip played through: mpv's timeline ("demux") and its video decoder ("vd") find nothing
// to warn about, neither when
// the clip is loaded nor when it is prepared in mpv while another clip plays and starts at that clip's cut;
// meanwhile it plays through every join up to its true end, or to its own cut.
struct PlayedThrough {
    const char* name;
    const char* clip;
    bool followsAnother; // prepared while short1.mpg plays; held at its own cut in turn
};

void PrintTo(const PlayedThrough& p, std::ostream* out) {
    *out << p.name;
}

class JoinedClipLog : public testing::TestWithParam<PlayedThrough> {};

struct EndEvents : DecoderEvents {
    int cutReached = 0, followingStarted = 0;
    void CutReached() override { ++cutReached; }
    void FollowingStarted() override { ++followingStarted; }
};

constexpr std::int32_t kMarginMs = 300;

TEST_P(JoinedClipLog, MpvFindsNothingWrongWithIt) {
    const PlayedThrough& p = GetParam();
    const JoinedClip& c = Clip(p.clip);
    const DecoderWarnings warnings;
    DecoderRig rig;
    EndEvents events;
    rig.decoder->setEvents(&events);
    if (p.followsAnother) {
        rig.run(ClipPath("short1.mpg"));
        rig.decoder->setFollowing(FollowingClip{kMarginMs, ClipPath(c.name)});
        ASSERT_TRUE(PumpUntil([&] { return events.followingStarted == 1; })) << "started at the cut";
        rig.decoder->setFollowing(FollowingClip{kMarginMs, ""});
    } else {
        rig.run(ClipPath(c.name));
    }
    ASSERT_TRUE(LengthKnown(rig, c)) << rig.decoder->Duration();
    const std::int32_t end = rig.decoder->Duration() - (p.followsAnother ? kMarginMs : 0);
    mpv_set_property_string(rig.decoder->mpvForInspection(), "speed", "8");
    std::int32_t last = 0, worstBack = 0;
    const bool ended = PumpUntil([&] {
        const std::int32_t now = rig.decoder->Position();
        if (now == end && (!p.followsAnother || events.cutReached == 1))
            return true;
        worstBack = std::max(worstBack, last - now);
        last = now;
        return false;
    });
    EXPECT_TRUE(ended) << "to end at " << end << ", stands at " << rig.decoder->Position();
    EXPECT_GT(last, end - 300) << "played up to its end";
    EXPECT_LE(worstBack, 0) << "went back";
    EXPECT_EQ(Width(rig), c.widths.back()) << "shows the last recording";
    EXPECT_EQ(warnings.fromMpv("demux"), std::vector<std::string>{});
    EXPECT_EQ(warnings.fromMpv("vd"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Clips, JoinedClipLog,
                         testing::Values(PlayedThrough{"Joined2", "joined2.mpg", false},
                                         PlayedThrough{"Joined3", "joined3.mpg", false},
                                         PlayedThrough{"ClockOn", "forward.mpg", false},
                                         PlayedThrough{"Joined3Following", "joined3.mpg", true},
                                         PlayedThrough{"ClockOnFollowing", "forward.mpg", true}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
