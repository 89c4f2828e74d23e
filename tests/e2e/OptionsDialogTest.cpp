// SPDX-License-Identifier: GPL-3.0-or-later
#include "Poll.h"
#include "ProgramRun.h"
#include "Sanitizers.h"
#include "TempDir.h"
#include "TwoScreenX.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The built program on a two-screen X server, driven with the mouse and keyboard through xdotool.
class OptionsOnX : public testing::Test {
protected:
    void SetUp() override {
        if (x.display().empty())
            GTEST_SKIP() << "no X server: " << x.failure();
        std::ofstream(prog.folder() + "decoder.conf") << "vo=null\nao=null\n";
    }

    std::unique_ptr<ProgramRun> start() {
        RunOptions options;
        options.environment = {{"QT_QPA_PLATFORM", "xcb"},
                               {"DISPLAY", x.display()},
                               {"ASAN_OPTIONS", AsanOptionsWithoutLeakCheck()}};
        auto run = std::make_unique<ProgramRun>(prog, std::vector<std::string>{}, options);
        EXPECT_TRUE(run->waitUntilRunning(20s)) << run->errorOutput();
        return run;
    }

    // The window so titled once it shows, or nothing within the deadline.
    std::optional<XWindow> window(const std::string& title) {
        std::optional<XWindow> found;
        PollUntil(
            [&] {
                const auto windows = WindowsTitled(x.display(), title);
                if (!windows.empty())
                    found = windows.front();
                return found.has_value();
            },
            20s);
        return found;
    }
    bool gone(const std::string& title) {
        return PollUntil([&] { return WindowsTitled(x.display(), title).empty(); }, 20s);
    }

    bool click(const XWindow& w, int x_, int y_) {
        return xdotool(
            {"mousemove", "--sync", std::to_string(w.x + x_), std::to_string(w.y + y_), "click", "1"});
    }
    bool key(const std::string& name) { return xdotool({"key", name}); }
    bool xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunOnDisplay(x.display(), argv).has_value();
    }

    std::string ini() const { return ReadBytes(prog.folder() + "Quorvel.ini"); }
    bool iniHolds(const std::string& text) {
        return PollUntil([&] { return FileExists(prog.folder() + "Quorvel.ini") && ini() == text; }, 20s);
    }

    TwoScreenX x;
    ProgramFolderFixture prog;
};

// Places in the dialog and the panel, as a user finds them.
constexpr int kBtOptionX = 232, kBtOptionY = 84;
constexpr int kLoadY = 408, kSaveX = 484, kDefaultX = 564;
constexpr int kListSpinX = 112, kListSpinY = 39;

std::string FortyOne(const std::string& chombo) {
    return "[List]\r\nCHOMBO=" + chombo +
           "\r\nSAVELOAD=1\r\n"
           "[Pad]\r\nTYPE=0\r\nUP=4\r\nDOWN=5\r\nLEFT=11\r\nRIGHT=16\r\nBUTTON01=3\r\nBUTTON02=1\r\nBUTTON03="
           "0\r\n"
           "BUTTON04=2\r\nBUTTON05=8\r\nBUTTON06=19\r\nBUTTON07=10\r\nBUTTON08=17\r\nBUTTON09=6\r\n"
           "BUTTON10=0\r\nBUTTON11=0\r\nBUTTON12=7\r\n"
           "[Mute]\r\nID=6\r\n"
           "[Key]\r\nSTOP=49\r\nPAUSE=50\r\nPLAY=51\r\nRW=52\r\nFF=53\r\nREPEAT=54\r\nMUTE=55\r\nR10M=112\r\n"
           "R5M=113\r\nR1M=114\r\nR10S=115\r\nR5S=116\r\nR1S=117\r\nF1S=118\r\nF5S=119\r\nF10S=120\r\n"
           "F1M=121\r\nF5M=122\r\nF10M=123\r\nLIST=56\r\nRANDOM=57\r\n";
}

} // namespace

// First start without a settings file: btOption opens the dialog at the centre of the computer's screen;
// "Default" and "Save" write the forty-one entries; once it is closed the saved keys act on the panel. The
// dialog opened again and a signal while it is open: it closes first, so the exit writes what it saved.
TEST_F(OptionsOnX, DefaultAndSaveThenTheKeysActAndASignalKeepsWhatWasSaved) {
    auto run = start();
    const auto panel = window("Quorvel");
    ASSERT_TRUE(panel) << run->errorOutput();

    ASSERT_TRUE(click(*panel, kBtOptionX, kBtOptionY));
    const auto dialog = window("Quorvel Option");
    ASSERT_TRUE(dialog) << "btOption showed no dialog: " << run->errorOutput();
    EXPECT_EQ(dialog->width, 608);
    EXPECT_EQ(dialog->height, 424);
    EXPECT_EQ(dialog->x, (1280 - 608) / 2);
    EXPECT_EQ(dialog->y, (800 - 424) / 2);

    ASSERT_TRUE(click(*dialog, kDefaultX, kLoadY));
    EXPECT_FALSE(FileExists(prog.folder() + "Quorvel.ini"));
    ASSERT_TRUE(click(*dialog, kSaveX, kLoadY));
    ASSERT_TRUE(iniHolds(FortyOne("3000"))) << ini();

    ASSERT_TRUE(key("Escape"));
    ASSERT_TRUE(gone("Quorvel Option"));
    // The list's first row, then "9": random order, bound by the dialog's defaults, goes off.
    ASSERT_TRUE(click(*panel, 340, 5));
    ASSERT_TRUE(key("9"));

    // Opened after the key, so the key has been handled by then; the margin one step up, saved.
    ASSERT_TRUE(click(*panel, kBtOptionX, kBtOptionY));
    ASSERT_TRUE(window("Quorvel Option"));
    ASSERT_TRUE(click(*dialog, kListSpinX, kListSpinY));
    ASSERT_TRUE(key("Up"));
    ASSERT_TRUE(click(*dialog, kSaveX, kLoadY));
    ASSERT_TRUE(iniHolds(FortyOne("3100"))) << ini();

    run->signal(SIGTERM);
    EXPECT_EQ(run->waitExit(30s), 0) << run->errorOutput();
    std::string expected = FortyOne("3100");
    expected.replace(expected.find("SAVELOAD=1\r\n"), 12,
                     "SAVELOAD=1\r\nREPEAT=0\r\nLISTPLAY=0\r\nRANDOM=0\r\n");
    const std::string written = ini();
    ASSERT_EQ(written.substr(0, expected.size()), expected);
    // The place the window stood at: wherever the screen put it.
    const std::string place = written.substr(expected.size());
    EXPECT_TRUE(place.starts_with("[Window]\r\nTOP=") && place.find("\r\nLEFT=") != std::string::npos &&
                place.ends_with("\r\n") && std::count(place.begin(), place.end(), '\n') == 3)
        << written;
}
