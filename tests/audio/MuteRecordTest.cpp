// SPDX-License-Identifier: GPL-3.0-or-later
#include "MuteRecord.h"
#include "TempDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(MuteRecord, ReadsBackWhatWasWritten) {
    TempDir dir;
    const std::string path = MuteRecordPath(dir.path());
    EXPECT_EQ(ReadMuteRecord(path).outcome, MuteRecordRead::Outcome::Missing);
    const MuteRecord record{{4242, 987654321}, "default", "PC Speaker", 1};
    WriteMuteRecord(path, record);
    EXPECT_EQ(ReadBytes(path), "pid=4242\nstarted=987654321\ndevice=default\nelement=PC Speaker\nmuted=1\n");
    const MuteRecordRead read = ReadMuteRecord(path);
    EXPECT_EQ(read.outcome, MuteRecordRead::Outcome::Found);
    EXPECT_EQ(read.record, record);
    EXPECT_TRUE(RemoveMuteRecord(path));
    EXPECT_TRUE(RemoveMuteRecord(path)) << "nothing there is no failure";
    EXPECT_EQ(MuteRecordPath(""), "") << "no runtime folder, no record";
}

TEST(MuteRecord, DamagedRecordsAreNoRecords) {
    const std::string good = "pid=1\nstarted=2\ndevice=default\nelement=Master\nmuted=0\n";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"a field missing", "pid=1\nstarted=2\ndevice=default\nelement=Master\n"},
        {"a field twice", good + "muted=1\n"},
        {"an unknown field", good + "colour=blue\n"},
        {"a line without =", good + "muted\n"},
        {"pid not a number", "pid=x\nstarted=2\ndevice=default\nelement=Master\nmuted=0\n"},
        {"pid with a tail", "pid=1x\nstarted=2\ndevice=default\nelement=Master\nmuted=0\n"},
        {"muted neither 0 nor 1", "pid=1\nstarted=2\ndevice=default\nelement=Master\nmuted=2\n"},
        {"no element", "pid=1\nstarted=2\ndevice=default\nelement=\nmuted=0\n"},
        {"a control character", "pid=1\nstarted=2\ndevice=def\tault\nelement=Master\nmuted=0\n"},
    };
    ASSERT_TRUE(ParseMuteRecord(good));
    for (const auto& c : cases)
        EXPECT_FALSE(ParseMuteRecord(c.text)) << c.name;

    TempDir dir;
    const std::string path = dir.write("MixerMute.restore", "pid=1\n");
    EXPECT_EQ(ReadMuteRecord(path).outcome, MuteRecordRead::Outcome::Damaged);
}

// A link at the record's name is no record of ours, whatever it points at: it is not read, a write puts the
// record in its place, and what it pointed at stays as it was.
TEST(MuteRecord, LinkAtItsNameIsNeitherReadNorWrittenThrough) {
    TempDir dir;
    const std::string path = MuteRecordPath(dir.path());
    const MuteRecord outsideRecord{{1, 2}, "default", "Master", 0};
    const std::string outside = dir.write("elsewhere/record", FormatMuteRecord(outsideRecord));
    const MuteRecord record{{4242, 987654321}, "default", "Master", 1};
    for (const std::string& target : {outside, dir.file("elsewhere/none")}) {
        SCOPED_TRACE(target);
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        EXPECT_EQ(ReadMuteRecord(path).outcome, MuteRecordRead::Outcome::Link);
        WriteMuteRecord(path, record);
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(ReadMuteRecord(path).record, record);
        ASSERT_TRUE(RemoveMuteRecord(path));
    }
    EXPECT_EQ(ReadBytes(outside), FormatMuteRecord(outsideRecord));
    EXPECT_FALSE(FileExists(dir.file("elsewhere/none")));
}

// A FIFO, a folder or a file far larger than any record in its place is never read (and the read does not
// wait for a writer).
TEST(MuteRecord, SomethingElseInItsPlaceIsRefused) {
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadMuteRecord(fifo).outcome, MuteRecordRead::Outcome::Refused);
    EXPECT_EQ(ReadMuteRecord(dir.mkdir("folder")).outcome, MuteRecordRead::Outcome::Refused);
    // Far longer than any record: not read on to its end.
    const MuteRecordRead large = ReadMuteRecord(dir.write("large", std::string(5000, '\n')));
    EXPECT_EQ(large.outcome, MuteRecordRead::Outcome::Refused);
    EXPECT_EQ(large.problem, "too large: 5000 bytes, where at most 4096 are read");
}

TEST(MuteRecord, RunIsGoneOnceNoProcessIsThatRun) {
    const RunIdentity self = ThisRun();
    ASSERT_EQ(self.pid, ::getpid());
    ASSERT_NE(self.started, 0u);

    // A child that has ended but is not reaped yet is a zombie: gone, too.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    const RunIdentity zombie{child, 0};
    const bool zombieGone = RunIsGone(zombie);
    ::waitpid(child, nullptr, 0);

    EXPECT_FALSE(RunIsGone(self));
    EXPECT_FALSE(RunIsGone({self.pid, 0})) << "start unknown: the id alone decides";
    EXPECT_TRUE(RunIsGone({self.pid, self.started + 1})) << "another process under a reused id";
    EXPECT_TRUE(zombieGone);
    EXPECT_TRUE(RunIsGone(zombie)) << "reaped";
    EXPECT_TRUE(RunIsGone({0, 0}));
    EXPECT_TRUE(RunIsGone({-5, 0}));
}

} // namespace
