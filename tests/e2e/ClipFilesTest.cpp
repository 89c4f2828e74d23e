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

// A clip that cannot be played says why, in words a user understands, in the box and on standard error.
struct UnplayableCase {
    const char* name;
    const char* bytes;
    const char* why;
};

const UnplayableCase kUnplayable[] = {
    {"EmptyFile", "", "empty file"},
    {"Text", "This is not a film, only text.\n", "not an MPEG stream"},
    {"PlaylistNamedAsClip", "/films/a.mpg\r\n/films/b.mpg\r\n", "not an MPEG stream"},
};

class UnplayableClip : public testing::TestWithParam<UnplayableCase> {};

TEST_P(UnplayableClip, TheErrorSaysWhy) {
    const UnplayableCase& c = GetParam();
    ProgramFolderFixture prog;
    const TempDir dir;
    const std::string clip = dir.write("clip.mpg", c.bytes);
    ProgramRun run(prog, {clip});
    const std::string said = "error box: ファイル " + clip + " は開けません (" + c.why + ").";
    EXPECT_TRUE(run.waitForOutput(said, 20s)) << run.errorOutput();
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitExit(20s), 0) << run.errorOutput();
}

INSTANTIATE_TEST_SUITE_P(ProgramClips, UnplayableClip, testing::ValuesIn(kUnplayable),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
