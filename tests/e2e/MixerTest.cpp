// SPDX-License-Identifier: GPL-3.0-or-later
#include "MuteRecord.h"
#include "Poll.h"
#include "ProgramRun.h"
#include "PulseServer.h"
#include "TempDir.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Waits, up to a generous limit, for the sink's mute to become the given state.
bool SinkBecomes(const PulseServer& server, bool muted) {
    return PollUntil([&] { return server.sinkMuted() == muted; }, 20s);
}

RunOptions WithEnvironment(const EnvironmentChanges& environment) {
    RunOptions options;
    options.environment = environment;
    return options;
}

// A run whose ALSA "default" is the test's own sound server.
RunOptions Reaching(const PulseServer& server) {
    return WithEnvironment(server.clientEnvironment());
}

struct MixerRun {
    MixerRun() { std::ofstream(prog.folder() + "Quorvel.ini", std::ios::binary) << "[Mute]\r\nID=0\r\n"; }
    std::string record() const { return MuteRecordPath(prog.runtimeDir()); }

    PulseServer server;
    ProgramFolderFixture prog;
};

// "Mute" ID 0 is the master output: the sink's mute is inverted while the program runs and comes back when
// a signal closes it.
TEST(ProgramMixer, SinkIsInvertedWhileTheProgramRunsAndSetBackAfterSigterm) {
    for (const bool mutedBefore : {false, true}) {
        SCOPED_TRACE(mutedBefore);
        MixerRun rig;
        rig.server.setSinkMuted(mutedBefore);
        ProgramRun run(rig.prog, {}, Reaching(rig.server));
        ASSERT_TRUE(SinkBecomes(rig.server, !mutedBefore)) << run.errorOutput();
        EXPECT_TRUE(FileExists(rig.record()));
        run.signal(SIGTERM);
        EXPECT_EQ(run.waitExit(30s), 0);
        EXPECT_EQ(rig.server.sinkMuted(), mutedBefore);
        EXPECT_FALSE(FileExists(rig.record()));
        EXPECT_EQ(run.errorOutput(), "");
    }
}

// A run killed while it has the sink muted leaves it muted and its record behind; the next start sets the
// sink back before inverting it again (else it would now unmute it), and after that run the sink is as it
// was before the killed one.
TEST(ProgramMixer, KilledRunIsSetBackByTheNextStart) {
    MixerRun rig;
    {
        ProgramRun killed(rig.prog, {}, Reaching(rig.server));
        ASSERT_TRUE(SinkBecomes(rig.server, true)) << killed.errorOutput();
        killed.signal(SIGKILL);
        ASSERT_EQ(killed.waitExit(30s), -SIGKILL);
    }
    ASSERT_TRUE(rig.server.sinkMuted());
    ASSERT_TRUE(FileExists(rig.record()));

    ProgramRun next(rig.prog, {}, Reaching(rig.server));
    ASSERT_TRUE(next.waitUntilRunning(20s)) << next.errorOutput();
    // The record turns into the new run's once it has set the old line back and read it afresh.
    MuteRecordRead read;
    PollUntil(
        [&] {
            read = ReadMuteRecord(rig.record());
            return read.outcome == MuteRecordRead::Outcome::Found && read.record.run.pid == next.pid();
        },
        20s);
    EXPECT_EQ(read.record.run.pid, next.pid());
    EXPECT_EQ(read.record.muted, 0) << "the state found at this start is the one from before the killed run";
    // The record is written just before the line is inverted.
    EXPECT_TRUE(SinkBecomes(rig.server, true));

    next.signal(SIGTERM);
    EXPECT_EQ(next.waitExit(30s), 0);
    EXPECT_FALSE(rig.server.sinkMuted());
    EXPECT_FALSE(FileExists(rig.record()));
    EXPECT_EQ(next.errorOutput(), "");
}

// A sound server that takes the connection but never answers makes every mixer open wait half a minute;
// the program still starts and closes on a signal within a few seconds, and the sink is left alone.
TEST(ProgramMixer, HungSoundServerNeverHoldsTheProgram) {
    MixerRun rig;
    rig.server.freeze();
    ProgramRun run(rig.prog, {}, Reaching(rig.server));
    ASSERT_TRUE(run.waitUntilRunning(20s)) << run.errorOutput();
    run.signal(SIGTERM);
    const auto start = std::chrono::steady_clock::now();
    const auto code = run.waitExit(25s);
    rig.server.resume();
    EXPECT_EQ(code, 0)
        << "still running "
        << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count()
        << " s after the signal";
    EXPECT_FALSE(rig.server.sinkMuted());
    EXPECT_FALSE(FileExists(rig.record()));
    EXPECT_EQ(run.errorOutput(), "");
}

// What stands at a name, without following a link there: 0 when nothing does.
mode_t TypeAt(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

struct RecordLinkCase {
    const char* name;
    const char* linkName;    // in the runtime folder
    const char* outsideHeld; // what the link's target outside the folder holds; nullptr: it is not there
    bool said;               // the program says that the link was there
};

void PrintTo(const RecordLinkCase& c, std::ostream* os) {
    *os << c.name;
}

const RecordLinkCase kRecordLinkCases[] = {
    {"DanglingLinkAsTheRecord", "MixerMute.restore", nullptr, true},
    {"LinkToAFileAsTheRecord", "MixerMute.restore", "a file of the user's\n", true},
    // The writer removes whatever stands at its staged name, as its own leftover, without a word.
    {"DanglingLinkAsTheStagedRecord", "MixerMute.restore.quorvel-new", nullptr, false},
};

// A link in the runtime folder is never followed by the record: followed, it would put the record outside
// the folder, where it outlives the run because only the link is removed at exit. The link is said and
// removed, the record is kept in the folder as usual, and nothing outside the folder is made or changed.
class RecordLink : public testing::TestWithParam<RecordLinkCase> {};

TEST_P(RecordLink, IsRemovedNeverFollowed) {
    const RecordLinkCase& c = GetParam();
    MixerRun rig;
    const std::string outside = rig.prog.tempDir() + "/outside";
    if (c.outsideHeld)
        std::ofstream(outside, std::ios::binary) << c.outsideHeld;
    const std::string link = rig.prog.runtimeDir() + "/" + c.linkName;
    ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);

    ProgramRun run(rig.prog, {}, Reaching(rig.server));
    ASSERT_TRUE(SinkBecomes(rig.server, true)) << run.errorOutput();
    EXPECT_EQ(TypeAt(rig.record()), S_IFREG);
    const MuteRecordRead read = ReadMuteRecord(rig.record());
    EXPECT_EQ(read.outcome, MuteRecordRead::Outcome::Found);
    EXPECT_EQ(read.record.run.pid, run.pid());
    EXPECT_EQ(TypeAt(outside), c.outsideHeld ? S_IFREG : 0) << "the record went through the link";

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitExit(30s), 0);
    EXPECT_FALSE(rig.server.sinkMuted());
    EXPECT_EQ(TypeAt(rig.record()), 0);
    EXPECT_EQ(TypeAt(link), 0);
    if (c.outsideHeld)
        EXPECT_EQ(ReadBytes(outside), c.outsideHeld);
    else
        EXPECT_EQ(TypeAt(outside), 0) << "left outside the runtime folder: " << ReadBytes(outside);
    const std::string said = run.errorOutput();
    if (c.said)
        EXPECT_EQ(said, "Quorvel: quorvel.audio: " + link +
                            " is a symbolic link, not a record of ours: it is removed, not followed\n");
    else
        EXPECT_EQ(said, "");
}

INSTANTIATE_TEST_SUITE_P(ProgramMixer, RecordLink, testing::ValuesIn(kRecordLinkCases),
                         [](const auto& row) { return std::string(row.param.name); });

// No sound server and no sound card: start-up and exit run as usual, libasound's complaints stay out of the
// terminal, and no record is written.
TEST(ProgramMixer, NoSoundServerAtAll) {
    ProgramFolderFixture prog;
    std::ofstream(prog.folder() + "Quorvel.ini", std::ios::binary) << "[Mute]\r\nID=0\r\n";
    ProgramRun run(prog, {}, WithEnvironment({{"PULSE_SERVER", "unix:" + prog.runtimeDir() + "/no-server"}}));
    ASSERT_TRUE(run.waitUntilRunning(20s)) << run.errorOutput();
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitExit(30s), 0);
    EXPECT_EQ(run.errorOutput(), "");
    EXPECT_FALSE(FileExists(MuteRecordPath(prog.runtimeDir())));
    EXPECT_NE(ReadBytes(prog.folder() + "Quorvel.ini").find("[Window]"), std::string::npos) << "the exit ran";
}

} // namespace
