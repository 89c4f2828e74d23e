// SPDX-License-Identifier: GPL-3.0-or-later
#include "GamePad.h"
#include "ActionHandlers.h"
#include "RemoteDispatch.h"
#include "SdlJoystick.h"
#include "VirtualPad.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int NONE = 0, STOP = 1, PAUSE = 2, PLAY = 3, RW = 4, F10S = 16;
constexpr std::uint32_t kCentre = 32768;
constexpr std::uint32_t B1 = 0x1, B2 = 0x2, B3 = 0x4;

// The player as the pad sees it: whether a clip is loaded, and the seeks asked of it.
struct RecordingPlayer : RemotePlayer {
    bool playing = true;
    std::int32_t position = 50000;
    std::vector<std::string>* ran = nullptr;
    bool IsPlaying() const override { return playing; }
    std::int32_t Position() override { return position; }
    void RelativeSeek(std::int64_t target) override { ran->push_back("seek " + std::to_string(target)); }
};

// The real SDL backend on a virtual pad, the pad logic, and handlers that note what ran.
class PadTest : public testing::Test {
protected:
    void SetUp() override {
        if (SDL_NumJoysticks() != 0)
            GTEST_SKIP()
                << "a joystick is connected to this machine, so a virtual pad would not be the first";
        player.ran = &ran;
        for (const RemoteAction& action : RemoteActions)
            if (action.handler != ActionHandler::None)
                handlers.bind(action.handler,
                              [this, name = std::string(action.text)] { ran.push_back(name); });
    }

    // A virtual pad attached, and the probe at start made with the pad reading (x, y).
    void startWithPad(std::uint32_t x = kCentre, std::uint32_t y = kCentre, int axes = 2, int buttons = 16,
                      int hats = 0) {
        device = std::make_unique<VirtualPad>(axes, buttons, hats);
        device->set(x, y);
        pad.Probe();
    }

    // One poll with the pad in this state; what it ran.
    std::vector<std::string> poll(std::uint32_t x, std::uint32_t y, std::uint32_t buttons = 0,
                                  Uint8 hat = SDL_HAT_CENTERED) {
        device->set(x, y, buttons, hat);
        ran.clear();
        pad.Timer2Timer();
        EXPECT_FALSE(pad.PadTickArmed) << "a successful poll makes one PadControl call";
        return ran;
    }
    std::vector<std::string> pollButtons(std::uint32_t buttons) { return poll(kCentre, kCentre, buttons); }

    SdlJoystick joystick; // first: brings SDL's joystick support up for the virtual pads
    std::unique_ptr<VirtualPad> device;
    std::vector<std::string> ran;
    RemoteBindings bindings;
    ActionHandlers handlers;
    RecordingPlayer player;
    RemoteDispatch dispatch{bindings, handlers, player};
    GamePad pad{joystick, bindings, dispatch};
};

using Ran = std::vector<std::string>;

TEST_F(PadTest, ProbeFindsThePadAndCapturesItsCentre) {
    startWithPad(1000, 64000);
    EXPECT_TRUE(pad.PadPresent);
    EXPECT_EQ(pad.PadCentreX, 1000);
    EXPECT_EQ(pad.PadCentreY, 64000);
    EXPECT_EQ(pad.LastPadAction, 0);
}

// A held input acts on the first poll that sees it and then on every second poll; another binding acts at
// once; inputs with the same binding are one held input; only the first active input of a poll counts.
TEST_F(PadTest, HeldInputsActOnAlternatePolls) {
    startWithPad();
    bindings.PadBindings[4] = PLAY; // button 1
    bindings.PadBindings[5] = STOP; // button 2
    bindings.PadBindings[6] = PLAY; // button 3
    const struct {
        std::uint32_t held;
        Ran ran;
        std::int32_t last;
    } polls[] = {
        // clang-format off
        {B1,      {"Play"}, PLAY}, // held from rest: acts on polls 1, 3, 5
        {B1,      {},       0},
        {B1,      {"Play"}, PLAY},
        {B1,      {},       0},
        {B1,      {"Play"}, PLAY},
        {0,       {},       0},    // released: PadControl(0)
        {B1,      {"Play"}, PLAY},
        {B2,      {"Stop"}, STOP}, // another binding acts at the next poll
        {B3,      {"Play"}, PLAY},
        {B1,      {},       0},    // from button 3 to button 1, both Play: one held input
        {B3,      {"Play"}, PLAY},
        {B1 | B2, {},       0},    // button 1 comes first; button 2 is not looked at
        {B1 | B2, {"Play"}, PLAY},
        {0,       {},       0},
        {0,       {},       0},
        // clang-format on
    };
    int n = 0;
    for (const auto& p : polls) {
        ++n;
        EXPECT_EQ(pollButtons(p.held), p.ran) << "poll " << n;
        EXPECT_EQ(pad.LastPadAction, p.last) << "poll " << n;
    }
}

TEST_F(PadTest, UpAndButtonOneTogetherOnlyUpActs) {
    startWithPad();
    bindings.PadTypeOn = true;
    bindings.PadBindings[0] = PAUSE; // up
    bindings.PadBindings[4] = PLAY;  // button 1
    Ran all;
    for (int i = 0; i < 6; ++i)
        for (const std::string& r : poll(kCentre, 0, B1))
            all.push_back(r + " " + std::to_string(i + 1));
    EXPECT_EQ(all, (Ran{"Pause 1", "Pause 3", "Pause 5"}));
}

// "None" on an active input still takes the poll: a stick resting a little off the centre blocks the rest.
TEST_F(PadTest, AnActiveInputBoundToNoneBlocksTheOthers) {
    startWithPad(kCentre, kCentre);
    bindings.PadBindings[0] = NONE; // up
    bindings.PadBindings[4] = PLAY;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(poll(kCentre, kCentre - 1, B1), Ran{}) << i;
    EXPECT_EQ(poll(kCentre, kCentre, B1), Ran{"Play"});
}

TEST_F(PadTest, DirectionsAtTheLimitsOfBothModes) {
    bindings.PadBindings = {STOP, PAUSE, PLAY, RW}; // up, down, left, right
    const struct {
        const char* name;
        bool fixedLimits;
        std::uint32_t centreX, centreY, x, y;
        Ran ran;
    } cases[] = {
        {"fixed: y 0 is up", true, kCentre, kCentre, 30000, 0, {"Stop"}},
        {"fixed: y 1 is not up", true, kCentre, kCentre, 30000, 1, {}},
        {"fixed: y 60000 is not down", true, kCentre, kCentre, 30000, 60000, {}},
        {"fixed: y 60001 is down", true, kCentre, kCentre, 30000, 60001, {"Pause"}},
        {"fixed: y 65535 is down", true, kCentre, kCentre, 30000, 65535, {"Pause"}},
        {"fixed: x 0 is left", true, kCentre, kCentre, 0, 30000, {"Play"}},
        {"fixed: x 60000 is not right", true, kCentre, kCentre, 60000, 30000, {}},
        {"fixed: x 60001 is right", true, kCentre, kCentre, 60001, 30000, {"Rw"}},
        {"fixed: the centre means nothing", true, 20000, 20000, 20001, 19999, {}},
        {"centre: y one below is up", false, 32767, 32767, 32767, 32766, {"Stop"}},
        {"centre: y one above is down", false, 32767, 32767, 32767, 32768, {"Pause"}},
        {"centre: x one below is left", false, 32767, 32767, 32766, 32767, {"Play"}},
        {"centre: x one above is right", false, 32767, 32767, 32768, 32767, {"Rw"}},
        {"centre: exactly the centre is nothing", false, 32767, 32767, 32767, 32767, {}},
        {"centre: up and left together, up first", false, 32767, 32767, 0, 0, {"Stop"}},
        {"centre held up at start: up can never be", false, kCentre, 0, kCentre, 0, {}},
        {"centre held up at start: released is down", false, kCentre, 0, kCentre, kCentre, {"Pause"}},
    };
    for (const auto& c : cases) {
        device.reset();
        startWithPad(c.centreX, c.centreY);
        bindings.PadTypeOn = c.fixedLimits;
        pad.LastPadAction = 0;
        EXPECT_EQ(poll(c.x, c.y), c.ran) << c.name;
    }
}

// A hand-edited binding above 21 does nothing, yet takes its turn in the alternation like any other.
TEST_F(PadTest, BindingAboveTheTableDoesNothingButAlternates) {
    startWithPad();
    bindings.PadBindings[4] = 30;
    bindings.PadBindings[5] = PLAY;
    EXPECT_EQ(pollButtons(B1), Ran{});
    EXPECT_EQ(pad.LastPadAction, 30);
    EXPECT_EQ(pollButtons(B1), Ran{});
    EXPECT_EQ(pad.LastPadAction, 0);
    EXPECT_EQ(pollButtons(B1), Ran{});
    EXPECT_EQ(pad.LastPadAction, 30);
    EXPECT_EQ(pollButtons(B2), Ran{"Play"});
}

// Seeks act only while a clip is loaded; the alternation goes on meanwhile, so the first poll after the
// clip starts may be the skipped one.
TEST_F(PadTest, HeldSeekWhileNothingPlays) {
    startWithPad();
    bindings.PadBindings[4] = F10S;
    player.playing = false;
    EXPECT_EQ(pollButtons(B1), Ran{});
    EXPECT_EQ(pad.LastPadAction, F10S);
    player.playing = true;
    EXPECT_EQ(pollButtons(B1), Ran{});
    EXPECT_EQ(pollButtons(B1), Ran{"seek 60000"});
}

// Unplugged: polls fail and change nothing. Plugged in again: the first joystick is opened anew; the held
// input's first poll only forgets the last action, the next one acts.
TEST_F(PadTest, UnpluggedAndPluggedInAgain) {
    startWithPad();
    bindings.PadBindings[4] = PLAY;
    EXPECT_EQ(pollButtons(B1), Ran{"Play"});

    device->detach();
    for (int i = 0; i < 3; ++i) {
        ran.clear();
        pad.Timer2Timer();
        EXPECT_TRUE(pad.PadTickArmed) << "a failed poll calls no PadControl";
        EXPECT_EQ(ran, Ran{});
        EXPECT_EQ(pad.LastPadAction, PLAY);
    }

    device->attach();
    EXPECT_EQ(pollButtons(B1), Ran{});
    EXPECT_EQ(pad.LastPadAction, 0);
    EXPECT_EQ(pollButtons(B1), Ran{"Play"});
    EXPECT_EQ(pad.PadCentreX, static_cast<std::int32_t>(kCentre)) << "the centre is never taken again";
}

// No pad at start: one connected later answers the polls but never acts, until the program starts again.
TEST_F(PadTest, PadConnectedAfterStartIsIgnored) {
    pad.Probe();
    EXPECT_FALSE(pad.PadPresent);
    bindings.PadBindings[4] = PLAY;
    device = std::make_unique<VirtualPad>();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pollButtons(B1), Ran{});
    EXPECT_EQ(pad.LastPadAction, 0);
}

// Only buttons 1 to 12 count; a pad with fewer buttons never presses the others; a pad whose cross is a
// hat steers with it.
TEST_F(PadTest, ButtonsBeyondTwelveAndHatCross) {
    startWithPad(kCentre, kCentre, 2, 16, 1);
    bindings.PadBindings = {STOP, PAUSE, PLAY, RW};
    bindings.PadBindings[15] = F10S; // button 12
    EXPECT_EQ(pollButtons(0x1000), Ran{}) << "button 13";
    EXPECT_EQ(pollButtons(0x0800), Ran{"seek 60000"}) << "button 12";
    EXPECT_EQ(poll(kCentre, kCentre, 0, SDL_HAT_LEFT), Ran{"Play"});
    bindings.PadTypeOn = true;
    EXPECT_EQ(poll(kCentre, kCentre, 0, SDL_HAT_RIGHTDOWN), Ran{"Pause"}) << "down comes before right";

    device.reset();
    startWithPad(kCentre, kCentre, 0, 1, 1); // no axes, one button
    bindings.PadTypeOn = false;
    EXPECT_EQ(poll(kCentre, kCentre, 0x3, SDL_HAT_CENTERED), Ran{}) << "button 1 is bound to nothing";
    EXPECT_EQ(poll(kCentre, kCentre, 0x2, SDL_HAT_UP), Ran{"Stop"});
}

// A failing action leaves LastPadAction as it was, so the same input tries again at the next poll.
TEST_F(PadTest, FailingActionKeepsTheLastAction) {
    startWithPad();
    bindings.PadBindings[4] = PLAY;
    handlers.bind(ActionHandler::BtPlayClick, [] { throw std::runtime_error("refused"); });
    device->set(kCentre, kCentre, B1);
    EXPECT_THROW(pad.Timer2Timer(), std::runtime_error);
    EXPECT_EQ(pad.LastPadAction, 0);
    EXPECT_THROW(pad.Timer2Timer(), std::runtime_error);
}

} // namespace
