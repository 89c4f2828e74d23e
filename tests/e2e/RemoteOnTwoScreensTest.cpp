// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clips.h"
#include "Poll.h"
#include "ProgramRun.h"
#include "Sanitizers.h"
#include "TempDir.h"
#include "TwoScreenX.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int kTvLeft = 1280, kTvWidth = 1920, kTvHeight = 1080;
constexpr int kComputerWidth = 1280, kComputerHeight = 800;

// Waits until done() holds, asking again every 100 ms (each question grabs the screen), for at most the
// deadline.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    return PollUntil(done, deadline, 100ms);
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The program, its settings and clip, on a two-screen X server.
class TwoScreens : public testing::Test {
protected:
    void SetUp() override {
        if (x.display().empty())
            GTEST_SKIP() << "no X server: " << x.failure();
    }

    std::unique_ptr<ProgramRun> start(const std::vector<std::string>& args, const std::string& decoderConf) {
        Write(prog.folder() + "decoder.conf", decoderConf);
        RunOptions options;
        options.environment = {{"QT_QPA_PLATFORM", "xcb"},
                               {"DISPLAY", x.display()},
                               {"ASAN_OPTIONS", AsanOptionsWithoutLeakCheck()}};
        auto run = std::make_unique<ProgramRun>(prog, args, options);
        EXPECT_TRUE(run->waitUntilRunning(20s)) << run->errorOutput();
        return run;
    }

    // The window of the given size once it shows, or nothing within the deadline.
    std::optional<XWindow> window(int width, int height) {
        std::optional<XWindow> found;
        WaitFor(
            [&] {
                for (const XWindow& w : QuorvelWindows(x.display()))
                    if (w.width == width && w.height == height)
                        found = w;
                return found.has_value();
            },
            20s);
        return found;
    }
    std::optional<XWindow> panel() { return window(534, 128); }
    std::optional<XWindow> videoOnTv() { return window(kTvWidth, kTvHeight); }

    bool xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunOnDisplay(x.display(), argv).has_value();
    }

    // The middle of the picture on the TV, as grey bytes.
    std::string tvPicture() { return GrabGrey(x.display(), kTvLeft + 640, 300, 640, 480); }
    // The TV picture once two grabs a moment apart agree (the clip stands still) and it differs from
    // unlike, or "" when that does not happen within the deadline.
    std::string stillPicture(const std::string& unlike, std::chrono::milliseconds deadline) {
        std::string still;
        WaitFor(
            [&] {
                const std::string a = tvPicture();
                std::this_thread::sleep_for(200ms); // two frames apart at least: a playing clip moves
                const std::string b = tvPicture();
                if (a.empty() || a != b || a == unlike)
                    return false;
                still = a;
                return true;
            },
            deadline);
        return still;
    }
    // Whether the picture keeps showing this, grab after grab, for the whole span.
    bool staysStill(const std::string& picture, std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end)
            if (tvPicture() != picture)
                return false;
        return true;
    }

    std::string closeAndReadSettings(ProgramRun& run) {
        run.signal(SIGTERM);
        EXPECT_EQ(run.waitExit(30s), 0) << run.errorOutput();
        return ReadBytes(prog.folder() + "Quorvel.ini");
    }

    TwoScreenX x;
    ProgramFolderFixture prog;
};

// A value of the [List] section of a settings file.
std::string ListValue(const std::string& ini, const std::string& key) {
    std::istringstream lines(ini);
    std::string line;
    bool inList = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[')
            inList = line == "[List]";
        else if (inList && line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return "(none)";
}

// Keys typed on the panel, with a list entry clicked and so focused, act as bound; the clip the Play key
// starts goes full screen on the TV and the panel stays on the computer's screen.
TEST_F(TwoScreens, KeysOnThePanelActAsBoundAndThePictureGoesToTheTv) {
    // "1" steps list play, ":" (typed with Shift here) flips random order, "P" plays.
    Write(prog.folder() + "Quorvel.ini",
          "[List]\nSAVELOAD=1\nRANDOM=1\n[Key]\nLIST=49\nRANDOM=186\nPLAY=80\n");
    Write(prog.folder() + "default.lst", ClipPath("long.mpg") + "\r\n");
    auto run = start({}, "ao=null\n");
    const auto panelWindow = panel();
    ASSERT_TRUE(panelWindow) << run->errorOutput();
    EXPECT_GE(panelWindow->x, 0);
    EXPECT_GE(panelWindow->y, 0);
    EXPECT_LE(panelWindow->x + panelWindow->width, kComputerWidth);
    EXPECT_LE(panelWindow->y + panelWindow->height, kComputerHeight);

    // The list's first row, at 295,0 in the panel.
    ASSERT_TRUE(xdotool({"mousemove", "--sync", std::to_string(panelWindow->x + 340),
                         std::to_string(panelWindow->y + 5), "click", "1"}));
    ASSERT_TRUE(xdotool({"key", "--delay", "50", "1", "colon", "p"}));

    // The Play key came last, so once the picture shows, every key before it was handled.
    const auto video = videoOnTv();
    ASSERT_TRUE(video) << "no video window on the TV";
    EXPECT_EQ(video->x, kTvLeft);
    EXPECT_EQ(video->y, 0);
    const std::string ini = closeAndReadSettings(*run);
    EXPECT_EQ(ListValue(ini, "LISTPLAY"), "1") << ini;
    EXPECT_EQ(ListValue(ini, "REPEAT"), "0") << ini;
    EXPECT_EQ(ListValue(ini, "RANDOM"), "0") << ini;
}

// Keys typed in the video window, full screen on the TV, act as on the panel. A seek while paused moves
// the picture to the new place and leaves the clip paused: the pause key then resumes it.
TEST_F(TwoScreens, KeysInTheVideoWindowOnTheTvActTheSameAndSeekWhilePaused) {
    // The keypad's "*" steps list play, ":" flips random order, "P" pauses, "F" seeks 5 s on.
    Write(prog.folder() + "Quorvel.ini", "[List]\nRANDOM=1\n[Key]\nLIST=106\nRANDOM=186\nPAUSE=80\nF5S=70\n");
    auto run = start({ClipPath("long.mpg")}, "ao=null\n");
    const auto video = videoOnTv();
    ASSERT_TRUE(video) << run->errorOutput();
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", video->id}));
    ASSERT_TRUE(xdotool({"key", "--delay", "50", "KP_Multiply", "colon", "KP_Multiply", "p"}));

    const std::string paused = stillPicture("", 15s);
    ASSERT_FALSE(paused.empty()) << "the picture never stood still after the pause key";
    // Paused at about 1 s of 12: were the seek to run the clip, it would still be moving well after this.
    ASSERT_TRUE(xdotool({"key", "f"}));
    const std::string sought = stillPicture(paused, 3s);
    ASSERT_FALSE(sought.empty()) << "after a seek while paused the picture should change, then stand still";
    EXPECT_TRUE(staysStill(sought, 1500ms)) << "the clip moved on after a seek while paused";

    ASSERT_TRUE(xdotool({"key", "p"}));
    EXPECT_TRUE(WaitFor([&] { return tvPicture() != sought; }, 10s)) << "the pause key did not resume";

    const std::string ini = closeAndReadSettings(*run);
    EXPECT_EQ(ListValue(ini, "LISTPLAY"), "1") << ini;
    EXPECT_EQ(ListValue(ini, "REPEAT"), "1") << ini;
    EXPECT_EQ(ListValue(ini, "RANDOM"), "0") << ini;
}

// fs-screen in decoder.conf picks the screen the picture fills; by default it is the TV, the last screen
// that is not the primary one.
TEST_F(TwoScreens, FsScreenChoosesTheScreen) {
    const struct {
        const char* fsScreen;
        int x, width, height;
    } cases[] = {
        {"", kTvLeft, kTvWidth, kTvHeight},
        {"fs-screen=0\n", 0, kComputerWidth, kComputerHeight},
        {"fs-screen=COMPUTER\n", 0, kComputerWidth, kComputerHeight},
    };
    for (const auto& c : cases) {
        auto run = start({ClipPath("long.mpg")}, std::string("ao=null\n") + c.fsScreen);
        const auto video = window(c.width, c.height);
        ASSERT_TRUE(video) << "'" << c.fsScreen << "': " << run->errorOutput();
        EXPECT_EQ(video->x, c.x) << c.fsScreen;
        EXPECT_EQ(video->y, 0) << c.fsScreen;
        run->signal(SIGTERM);
        EXPECT_EQ(run->waitExit(30s), 0) << c.fsScreen;
    }
}

} // namespace
