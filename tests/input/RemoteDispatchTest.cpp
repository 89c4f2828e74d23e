// SPDX-License-Identifier: GPL-3.0-or-later
#include "DispatchRig.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

enum class Start { Stopped, Playing, Paused };

// Action numbers as the table has them.
constexpr int STOP = 1, PAUSE = 2, PLAY = 3, REPEAT = 6, MUTE = 7, R5M = 9, R5S = 12, R1S = 13, F1S = 14,
              F5S = 15, F10S = 16, F1M = 17, LIST = 20, RANDOM = 21;

struct KeyCase {
    const char* name;
    std::vector<std::pair<int, std::int32_t>> bindings; // action, stored key code
    Start start;
    std::int32_t position;
    std::int32_t duration;
    std::int32_t chombo;
    std::uint16_t key;
    std::vector<std::string> handlers; // in the order they ran
    Calls writes;                      // what reached the decoder
};

// The seek sequence while playing: pause, Position, the seek bar's own write when it moved, run.
Calls Seek(std::int32_t target, std::int32_t barWrite) {
    return {"PlayerPause", "Position=" + std::to_string(target), "Position=" + std::to_string(barWrite),
            "PlayerRun"};
}

// clang-format off
const KeyCase kCases[] = {
    {"no bindings: no key does anything",
     {}, Start::Playing, 5000, 100000, 3000, 49, {}, {}},
    {"a key bound to nothing",
     {{PLAY, 50}}, Start::Playing, 5000, 100000, 3000, 49, {}, {}},
    {"stop and Ff 10s on one key: stops, no seek",
     {{STOP, 49}, {F10S, 49}}, Start::Playing, 5000, 100000, 3000, 49, {"Stop"}, StopCalls()},
    {"play and Ff 1m from stopped: starts, then seeks in the clip just started",
     {{PLAY, 49}, {F1M, 49}}, Start::Stopped, 0, 100000, 3000, 49, {"Play"}, StartCalls(0) + Seek(60000, 60000)},
    {"Rw 1s and Ff 1s on one key: the later one wins",
     {{R1S, 49}, {F1S, 49}}, Start::Playing, 5000, 100000, 3000, 49, {}, Seek(6000, 6000)},
    {"seek keys while stopped do nothing",
     {{F10S, 49}, {R5S, 49}}, Start::Stopped, 0, 100000, 3000, 49, {}, {}},
    {"transport keys still work while stopped",
     {{LIST, 49}, {F10S, 49}}, Start::Stopped, 0, 100000, 3000, 49, {"ListPlay"}, {}},
    {"a seek while paused does not run the clip again",
     {{R1S, 49}}, Start::Paused, 5000, 100000, 3000, 49, {}, {"PlayerPause", "Position=4000", "Position=4000"}},
    {"Rw 5s from 4000 clamps at 0",
     {{R5S, 49}}, Start::Playing, 4000, 100000, 3000, 49, {}, Seek(0, 0)},
    {"Rw 5s from 5000 lands on 0",
     {{R5S, 49}}, Start::Playing, 5000, 100000, 3000, 49, {}, Seek(0, 0)},
    {"Ff 10s 5 s before the end stops at the margin",
     {{F10S, 49}}, Start::Playing, 95000, 100000, 3000, 49, {}, Seek(97000, 97000)},
    {"Rw 5m from near the start",
     {{R5M, 112}}, Start::Playing, 60000, 100000, 3000, 112, {}, Seek(0, 0)},
    {"a margin longer than the clip: the limit wins and is below 0; the bar holds at 0",
     {{F1S, 49}}, Start::Playing, 500, 2000, 3000, 49, {}, Seek(-1000, 0)},
    {"handlers run in table order, whatever the binding order",
     {{RANDOM, 32}, {MUTE, 32}, {LIST, 32}, {REPEAT, 32}, {PAUSE, 32}}, Start::Playing, 5000, 100000, 3000, 32,
     {"Pause", "Repeat", "Mute", "ListPlay", "Random"}, {"PlayerPause", "AutoRepeat=1"}},
    {"stored codes outside 1..65535 never match",
     {{PLAY, 49 + 65536}, {STOP, -65487}, {F10S, 65536}}, Start::Playing, 5000, 100000, 3000, 49, {}, {}},
    {"the highest 16-bit code matches",
     {{F5S, 65535}}, Start::Playing, 5000, 100000, 3000, 65535, {}, Seek(10000, 10000)},
};
// clang-format on

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyDispatch : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDispatch, HandlersAndSeek) {
    const KeyCase& c = GetParam();
    DispatchRig rig;
    if (c.start == Start::Stopped) {
        rig.load(2);
        rig.decoder.duration = c.duration;
    } else {
        rig.startAt(c.position, c.duration);
    }
    if (c.start == Start::Paused) {
        rig.transport.BtPauseClick();
        rig.decoder.clearLog();
    }
    // Set after the start, whose progress tick would end a clip shorter than the margin at once.
    rig.ending.setChomboMs(c.chombo);
    for (const auto& [action, code] : c.bindings)
        rig.bindKey(action, code);

    rig.dispatch.FormKeyDown(c.key);

    EXPECT_EQ(rig.ran, c.handlers);
    EXPECT_EQ(rig.decoder.writes(), c.writes);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyDispatch, testing::ValuesIn(kCases), [](const auto& param) {
    std::string name = param.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// The operator paused on purpose: a seek moves the clip, and it stays paused there.
TEST(RelativeSeek, WhilePausedStaysPausedAtTheNewPlace) {
    DispatchRig rig;
    rig.startAt(5000, 100000);
    rig.transport.BtPauseClick();
    rig.decoder.clearLog();
    rig.bindKey(F5S, 70);

    rig.dispatch.FormKeyDown(70);

    EXPECT_EQ(rig.decoder.writes(), (Calls{"PlayerPause", "Position=10000", "Position=10000"}));
    EXPECT_TRUE(rig.transport.IsPaused());
    EXPECT_EQ(rig.shown(), "pause");
    EXPECT_EQ(rig.SeekBar.value(), 10000);

    // And the pause key then resumes from there, as always.
    rig.decoder.clearLog();
    rig.bindKey(PAUSE, 80);
    rig.dispatch.FormKeyDown(80);
    EXPECT_EQ(rig.decoder.writes(), Calls{"PlayerRun"});
    EXPECT_EQ(rig.shown(), "play");
}

// A held key: every auto-repeat seeks again, from the position the decoder reports at that moment.
TEST(RelativeSeek, EachRepeatSeeksFromThePositionReadThen) {
    DispatchRig rig;
    rig.startAt(5000, 100000);
    rig.bindKey(R1S, 37);
    rig.bindKey(F10S, 37); // the later match wins; the position is read for each match
    std::vector<std::int32_t> targets;
    for (const std::int32_t now : {20000, 20400, 31000}) {
        rig.decoder.position = now;
        rig.decoder.clearLog();
        rig.dispatch.FormKeyDown(37);
        EXPECT_EQ(rig.decoder.log.front(), "Position?");
        EXPECT_EQ(rig.decoder.log.at(1), "Position?");
        targets.push_back(rig.decoder.position);
    }
    EXPECT_EQ(targets, (std::vector<std::int32_t>{30000, 30400, 41000}));
}

// A decoder failure ends the key's handling where it arose; the steps before it stay done.
TEST(RelativeSeek, FailureEndsTheSeekWhereItArose) {
    DispatchRig rig;
    rig.startAt(5000, 100000);
    rig.bindKey(LIST, 49);
    rig.bindKey(F5S, 49);
    rig.decoder.failing.insert("PlayerPause");
    EXPECT_THROW(rig.dispatch.FormKeyDown(49), DecoderError);
    EXPECT_EQ(rig.ran, std::vector<std::string>{"ListPlay"});
    EXPECT_EQ(rig.decoder.writes(), Calls{"PlayerPause"});
    EXPECT_EQ(rig.transport.ListPlayMode(), 1);
}

TEST(RelativeSeek, ClampTable) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    const struct {
        std::int64_t target;
        std::int32_t maximum, chombo, expected;
    } cases[] = {
        {-1, 100000, 3000, 0},
        {0, 100000, 3000, 0},
        {96999, 100000, 3000, 96999},
        {97000, 100000, 3000, 97000},
        {97001, 100000, 3000, 97000},
        {500, 2000, 3000, -1000}, // the limit wins over the floor of 0
        {-5000, 100000, 0, 0},
        {50000, 100000, -3000, 50000}, // a negative margin lets seeks past the bar's end
        {200000, 100000, -3000, 103000},
        {std::int64_t{kMax} + 600000, kMax, kMin, kMax}, // held at the 32-bit end, never wrapped
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampRelativeSeek(c.target, c.maximum, c.chombo), c.expected)
            << c.target << " " << c.maximum << " " << c.chombo;
}

} // namespace
