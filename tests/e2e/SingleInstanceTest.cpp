// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramRun.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The program as a user starts it: one instance at a time, closed cleanly by the signals a desktop sends.
class ProgramTest : public ::testing::Test {
protected:
    ProgramFolderFixture prog;
};

TEST_F(ProgramTest, SecondStartEndsAtOnceWithZeroWhileFirstRuns) {
    ProgramRun first(prog, {});
    ASSERT_TRUE(first.waitUntilRunning(20s)) << first.errorOutput();

    ProgramRun second(prog, {"clip.mpg"});
    EXPECT_EQ(second.waitExit(10s), 0);
    EXPECT_EQ(second.errorOutput(), "");

    first.signal(SIGTERM);
    EXPECT_EQ(first.waitExit(20s), 0) << first.errorOutput();
}

TEST_F(ProgramTest, LockOfKilledInstanceDoesNotBlockNextStart) {
    {
        ProgramRun killed(prog, {});
        ASSERT_TRUE(killed.waitUntilRunning(20s));
        killed.signal(SIGKILL);
        EXPECT_EQ(killed.waitExit(10s), -SIGKILL);
    }
    ProgramRun next(prog, {});
    ASSERT_TRUE(next.waitUntilRunning(20s)) << next.errorOutput();
    next.signal(SIGTERM);
    EXPECT_EQ(next.waitExit(20s), 0);
}

class CloseSignalTest : public ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(CloseSignalTest, SignalClosesWithExitZero) {
    ProgramRun run(prog, {});
    ASSERT_TRUE(run.waitUntilRunning(20s));
    run.signal(GetParam());
    EXPECT_EQ(run.waitExit(20s), 0) << run.errorOutput();
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& row) { return std::string("SIG") + sigabbrev_np(row.param); });

// A runtime folder anybody may write to is no place for the lock: another user could hold it, or remove
// it. The program takes its private folder under the temporary folder instead, and still refuses a second
// copy.
TEST_F(ProgramTest, RuntimeFolderOthersCanWriteIsPassedOver) {
    const std::string planted = prog.tempDir() + "/shared";
    fs::create_directories(planted);
    fs::permissions(planted, fs::perms::all);
    RunOptions options;
    options.environment["XDG_RUNTIME_DIR"] = planted;
    options.lockFolder = prog.tempDir() + "/quorvel-" + std::to_string(::getuid());

    ProgramRun first(prog, {}, options);
    ASSERT_TRUE(first.waitUntilRunning(20s)) << first.errorOutput();
    ProgramRun second(prog, {}, options);
    EXPECT_EQ(second.waitExit(10s), 0);
    EXPECT_EQ(second.errorOutput(), "");
    EXPECT_FALSE(fs::exists(planted + "/EX_Mutex.lock"));
    first.signal(SIGTERM);
    EXPECT_EQ(first.waitExit(20s), 0) << first.errorOutput();
}

// With no runtime folder and the private one planted by another user, no folder is ours: the program runs
// anyway, and says that a second copy will not be refused, rather than exit at the word of a stranger's
// lock file.
TEST_F(ProgramTest, NoFolderOfOurOwnRunsAndSaysSo) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "planting a folder as another user needs root";
    const std::string planted = prog.tempDir() + "/quorvel-" + std::to_string(::getuid());
    fs::create_directories(planted);
    ASSERT_EQ(::chown(planted.c_str(), kNobody, kNobody), 0);
    fs::permissions(planted, fs::perms::owner_all);
    RunOptions options;
    options.environment["XDG_RUNTIME_DIR"] = std::nullopt;

    const char* const said = "a second copy will not be refused";
    ProgramRun first(prog, {}, options);
    ASSERT_TRUE(first.waitForOutput(said, 20s)) << first.errorOutput();
    ProgramRun second(prog, {}, options);
    ASSERT_TRUE(second.waitForOutput(said, 20s)) << second.errorOutput();
    for (ProgramRun* run : {&first, &second}) {
        run->signal(SIGTERM);
        EXPECT_EQ(run->waitExit(20s), 0) << run->errorOutput();
    }
    EXPECT_FALSE(fs::exists(planted + "/EX_Mutex.lock"));
}
