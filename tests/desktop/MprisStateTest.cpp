// SPDX-License-Identifier: GPL-3.0-or-later
#include "MprisState.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

TEST(MprisState, StatusAndLoopFollowThePanelsFlags) {
    struct Case {
        bool playing, paused, clipRepeat, listPlay, listRepeat;
        std::string_view status, loop;
    } const cases[] = {
        {false, false, false, false, false, "Stopped", "None"},
        {true, false, false, true, false, "Playing", "None"}, // list play alone stops after the last entry
        {true, true, false, true, true, "Paused", "Playlist"},
        {true, false, false, false, true, "Playing", "None"}, // list repeat without list play never wraps
        {false, false, true, true, true, "Stopped", "Track"}, // a repeated clip never ends: the list waits
        {true, false, true, false, false, "Playing", "Track"},
    };
    for (const auto& c : cases) {
        PanelState s;
        s.playing = c.playing;
        s.paused = c.paused;
        s.clipRepeat = c.clipRepeat;
        s.listPlayOn = c.listPlay;
        s.listRepeatOn = c.listRepeat;
        EXPECT_EQ(PlaybackStatusName(s), c.status) << c.status << " " << c.loop;
        EXPECT_EQ(LoopStatusName(LoopStatusOf(s)), c.loop) << c.status << " " << c.loop;
    }
    for (const std::string_view name : {"None", "Track", "Playlist"})
        EXPECT_EQ(LoopStatusName(ParseLoopStatus(name).value()), name);
    for (const std::string_view name : {"", "none", "Playlist ", "Shuffle"})
        EXPECT_FALSE(ParseLoopStatus(name)) << name;
}

// Seeks land where the seek bar can hold them, whatever a client sends.
TEST(MprisState, SeekTargetsAreHeldWithinTheSeekBar) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int32_t position;
        std::int64_t offsetUs;
        std::int32_t maximum;
        std::int32_t target;
    } const relative[] = {
        {4000, 3'000'000, 10000, 7000},  {4000, -1'500'000, 10000, 2500},
        {4000, 999, 10000, 4000},        {4000, -5'000'000, 10000, 0},
        {4000, 7'000'000, 10000, 10000}, {4000, kMax, 10000, 10000},
        {4000, kMin, 10000, 0},          {0, 5'000'000, 0, 0},
    };
    for (const auto& c : relative)
        EXPECT_EQ(RelativeSeekTarget(c.position, c.offsetUs, c.maximum), c.target) << c.offsetUs;
    EXPECT_EQ(AbsoluteSeekTarget(2'500'000, 10000), 2500);
    EXPECT_EQ(AbsoluteSeekTarget(-1, 10000), 0);
    EXPECT_EQ(AbsoluteSeekTarget(kMax, 10000), 10000);
    EXPECT_EQ(AbsoluteSeekTarget(kMin, 10000), 0);
}

// A value that is no number, of either sign, is no volume at all, rather than the silence of 0.
TEST(MprisState, VolumeGoesBothWaysInWholeSteps) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(MprisVolume(30), 0.3);
    const struct {
        double mpris;
        std::optional<int> panel;
    } cases[] = {
        {0.3, 30},       {0.304, 30},          {0.306, 31},           {1.7, 100}, {-0.2, 0}, {kInfinity, 100},
        {-kInfinity, 0}, {kNaN, std::nullopt}, {-kNaN, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PanelVolume(c.mpris), c.panel) << c.mpris;
}

TEST(MprisState, TrackIdsAndUrlsNameTheStartAndKeepThePathsBytes) {
    EXPECT_EQ(TrackId({}), "");
    EXPECT_EQ(TrackId({7, 2, "/v/a.mpg", 1000}), "/org/quorvel/Quorvel/Entry2/Start7");
    EXPECT_EQ(FileUrl("/v/My clip_1.mpg"), "file:///v/My%20clip_1.mpg");
    EXPECT_EQ(FileUrl("/v/50%#?.mpg"), "file:///v/50%25%23%3F.mpg");
    // Latin-1 "é" and a byte that is no UTF-8 at all: each byte on its own.
    EXPECT_EQ(FileUrl("/v/caf\xe9\xff.mpg"), "file:///v/caf%E9%FF.mpg");
}

// One change of the panel gives exactly the properties that a client sees change, so a Next announces the
// new clip without a passing "Stopped", and nothing that stayed is announced again.
TEST(MprisState, ChangedPropertiesAreExactlyTheOnesThatDiffer) {
    PanelState playing;
    playing.playing = true;
    playing.entries = 3;
    playing.track = {1, 0, "/v/a.mpg", 3000};

    struct Case {
        const char* what;
        void (*change)(PanelState&);
        std::vector<std::string_view> changed;
    } const cases[] = {
        {"nothing", [](PanelState&) {}, {}},
        {"pause", [](PanelState& s) { s.paused = true; }, {"PlaybackStatus"}},
        {"stop", [](PanelState& s) { s.playing = false; }, {"PlaybackStatus", "CanPause", "CanSeek"}},
        {"next clip",
         [](PanelState& s) {
             s.track = {2, 1, "/v/b.mpg", 2000};
         },
         {"Metadata"}},
        {"same entry again", [](PanelState& s) { s.track.start = 2; }, {"Metadata"}},
        {"list repeat without list play", [](PanelState& s) { s.listRepeatOn = true; }, {}},
        {"list play with repeat",
         [](PanelState& s) { s.listPlayOn = s.listRepeatOn = true; },
         {"LoopStatus"}},
        {"random", [](PanelState& s) { s.random = true; }, {"Shuffle"}},
        {"volume", [](PanelState& s) { s.volume = 40; }, {"Volume"}},
        {"one more entry", [](PanelState& s) { s.entries = 4; }, {}},
        {"playlist cleared", [](PanelState& s) { s.entries = 0; }, {"CanGoNext", "CanGoPrevious", "CanPlay"}},
    };
    for (const auto& c : cases) {
        PanelState after = playing;
        c.change(after);
        EXPECT_EQ(ChangedProperties(playing, after), c.changed) << c.what;
    }
}
