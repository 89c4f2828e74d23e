#include "ProgramRun.h"

#include <csignal>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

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

INSTANTIATE_TEST_SUITE_P(Signals, CloseSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP));
