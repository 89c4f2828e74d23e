// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramRun.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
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

namespace {

// What stands at a name, without following a link there: 0 when nothing does.
mode_t TypeAt(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

struct OddLockCase {
    const char* name;
    std::function<void(const std::string& lock, const std::string& outside)> plant;
    mode_t type;         // what stands at the lock's name, before and after
    const char* problem; // what the program says of it
    bool needsRoot = false;
};

void PrintTo(const OddLockCase& c, std::ostream* os) {
    *os << c.name;
}

const OddLockCase kOddLockCases[] = {
    {"Fifo", [](const std::string& lock, const std::string&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); },
     S_IFIFO, "is a FIFO, not a plain file of ours"},
    {"DanglingLink",
     [](const std::string& lock, const std::string& outside) {
         ASSERT_EQ(::symlink(outside.c_str(), lock.c_str()), 0);
     },
     S_IFLNK, "is a symbolic link, not a plain file of ours"},
    {"LinkToAFile",
     [](const std::string& lock, const std::string& outside) {
         std::ofstream(outside) << "";
         ASSERT_EQ(::symlink(outside.c_str(), lock.c_str()), 0);
     },
     S_IFLNK, "is a symbolic link, not a plain file of ours"},
    {"Folder", [](const std::string& lock, const std::string&) { fs::create_directory(lock); }, S_IFDIR,
     "is a folder, not a plain file of ours"},
    {"AnotherUsersFile",
     [](const std::string& lock, const std::string&) {
         std::ofstream(lock) << "";
         ASSERT_EQ(::chown(lock.c_str(), kNobody, kNobody), 0);
     },
     S_IFREG, "belongs to another user (uid 65534)", true},
};

// Something other than a plain file of ours at the lock's name, in a folder that is ours: the program runs
// without the lock, as a second copy does, and says what is wrong with the lock file, which it leaves as it
// is and never follows.
class OddLockFile : public ProgramTest, public testing::WithParamInterface<OddLockCase> {};

TEST_P(OddLockFile, IsNamedAndLeftAsItIs) {
    const OddLockCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const std::string lock = prog.runtimeDir() + "/EX_Mutex.lock";
    const std::string outside = prog.tempDir() + "/outside";
    c.plant(lock, outside);
    const bool outsideThere = TypeAt(outside) != 0;

    const std::string said = lock + " " + c.problem + ": a second copy will not be refused";
    ProgramRun first(prog, {});
    ASSERT_TRUE(first.waitForOutput(said, 20s)) << first.errorOutput();
    ProgramRun second(prog, {});
    ASSERT_TRUE(second.waitForOutput(said, 20s)) << second.errorOutput();
    for (ProgramRun* run : {&first, &second}) {
        run->signal(SIGTERM);
        EXPECT_EQ(run->waitExit(20s), 0) << run->errorOutput();
        EXPECT_EQ(run->errorOutput(), "Quorvel: quorvel.instance: " + said + "\n");
    }
    EXPECT_EQ(TypeAt(lock), c.type);
    EXPECT_EQ(TypeAt(outside) != 0, outsideThere) << "made through the link";
}

INSTANTIATE_TEST_SUITE_P(ProgramTest, OddLockFile, testing::ValuesIn(kOddLockCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
