// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramRun.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Every read of the clip is held back, so its load lasts several seconds, as on a crowded machine.
RunOptions SlowClipReads() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    RunOptions options;
    options.environment = {
        {"LD_PRELOAD", QUORVEL_SLOW_READS},
        {"QUORVEL_SLOW_READS_NAME", "held.mpg"},
        {"QUORVEL_SLOW_READS_MS", "400"},
        // A sanitized build wants its runtime first; the preloaded reads come before it.
        {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"},
    };
    return options;
}

} // namespace

// A signal that asks the program to close while it waits for a clip to load is acted on at once: the
// wait is given up, the normal shutdown runs (the settings are written) and the exit code is 0. Waiting
// for the load first would take seconds more.
class CloseDuringLoad : public ::testing::TestWithParam<int> {
protected:
    ProgramFolderFixture prog;
};

TEST_P(CloseDuringLoad, EndsTheRunWithoutWaitingForTheLoad) {
    const std::string clip = prog.tempDir() + "/held.mpg";
    fs::copy_file(std::string(QUORVEL_CLIPS_DIR) + "/ps.mpg", clip);
    ProgramRun run(prog, {clip}, SlowClipReads());
    ASSERT_TRUE(run.waitForOutput("slow reads: holding back reads of the clip", 20s)) << run.errorOutput();
    run.signal(GetParam());
    EXPECT_EQ(run.waitExit(3s), 0) << run.errorOutput();
    EXPECT_TRUE(fs::exists(prog.folder() + "Quorvel.ini")) << "the shutdown saves the settings";
    EXPECT_EQ(run.errorOutput().find("error box"), std::string::npos) << run.errorOutput();
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseDuringLoad, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& row) { return std::string("SIG") + sigabbrev_np(row.param); });
