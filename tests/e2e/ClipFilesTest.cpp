// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramRun.h"
#include "TempDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// A FIFO named like a clip, played at once from the command line: opened as a file is, it would wait for a
// writer that never comes. The program refuses it at once as a file that cannot be opened, and a signal
// closes it as promptly as ever (waiting on the decoder's bounded load would take ten seconds).
TEST(ProgramClips, AFifoClipHangsNeitherThePlayNorTheClose) {
    ProgramFolderFixture prog;
    const TempDir dir;
    const std::string fifo = dir.file("pipe.mpg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ProgramRun run(prog, {fifo});
    ASSERT_TRUE(run.waitUntilRunning(20s)) << run.errorOutput();
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitExit(5s), 0) << run.errorOutput();
}

} // namespace
