// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramRun.h"
#include "TempDir.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Files a careful user's machine will one day present in place of the program's own: FIFOs, links to
// devices, files it may not read. The program must neither hang on them nor replace them.

namespace {

void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

const char* const kKept = "は読み込めなかったため上書きしません";
const char* const kIniRefused = "Quorvel.ini に書き込めません";
const char* const kListRefused = "default.lst を作成できません";

// Runs the program, closes it by SIGTERM, and returns what it said. A GUI thread stuck on a file would
// never act on the signal, so the run would not end.
std::string RunAndTerminate(const ProgramFolderFixture& prog, const RunOptions& options = {}) {
    ProgramRun run(prog, {}, options);
    EXPECT_TRUE(run.waitUntilRunning(20s)) << run.errorOutput();
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitExit(20s), 0) << "the close did not run: " << run.errorOutput();
    return run.errorOutput();
}

mode_t TypeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

struct OddCase {
    const char* name;
    const char* oddFile;    // the file that is odd
    bool saveLoad;          // Quorvel.ini (when not the odd one) turns the default playlist on
    const char* saidAtExit; // what the exit says of it, or nothing
};

void PrintTo(const OddCase& c, std::ostream* os) {
    *os << c.name;
}

// A FIFO or a device in a file's place is refused by the exit's write with its usual message.
const OddCase kNotRegularCases[] = {
    {"SettingsFile", "Quorvel.ini", false, kIniRefused},
    {"DefaultPlaylist", "default.lst", true, kListRefused},
    {"DecoderOptions", "decoder.conf", false, nullptr},
};

// A regular file that may not be read is kept, and the exit says so.
const OddCase kUnreadableCases[] = {
    {"SettingsFile", "Quorvel.ini", false, kKept},
    {"DefaultPlaylist", "default.lst", true, kKept},
    {"DecoderOptions", "decoder.conf", false, nullptr},
};

void ExpectSaid(const std::string& said, const OddCase& c) {
    for (const char* text : {kKept, kIniRefused, kListRefused})
        EXPECT_EQ(said.find(text) != std::string::npos, c.saidAtExit && std::string(c.saidAtExit) == text)
            << text << " in: " << said;
}

class FifoInPlace : public testing::TestWithParam<OddCase> {};

TEST_P(FifoInPlace, NeitherHangsNorIsReplaced) {
    const OddCase& c = GetParam();
    ProgramFolderFixture prog;
    const std::string odd = prog.folder() + c.oddFile;
    fs::remove(odd);
    ASSERT_EQ(::mkfifo(odd.c_str(), 0644), 0);
    if (c.saveLoad)
        write(prog.folder() + "Quorvel.ini", "[List]\r\nSAVELOAD=1\r\n");

    const std::string said = RunAndTerminate(prog);
    EXPECT_EQ(TypeOf(odd), S_IFIFO);
    ExpectSaid(said, c);
}

INSTANTIATE_TEST_SUITE_P(OddFiles, FifoInPlace, testing::ValuesIn(kNotRegularCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A link to a device node: reading it would never end (the zero device), and the exit's rename would put a
// plain file where the node was. The node is the test's own, beside the program.
class DeviceBehindLink : public testing::TestWithParam<OddCase> {};

TEST_P(DeviceBehindLink, IsNeitherReadNorReplaced) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    const OddCase& c = GetParam();
    ProgramFolderFixture prog;
    const std::string node = prog.folder() + "zero";
    ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0);
    const std::string odd = prog.folder() + c.oddFile;
    fs::remove(odd);
    fs::create_symlink("zero", odd);
    if (c.saveLoad)
        write(prog.folder() + "Quorvel.ini", "[List]\r\nSAVELOAD=1\r\n");

    const std::string said = RunAndTerminate(prog);
    EXPECT_EQ(TypeOf(odd), S_IFLNK);
    EXPECT_EQ(TypeOf(node), S_IFCHR);
    ExpectSaid(said, c);
}

INSTANTIATE_TEST_SUITE_P(OddFiles, DeviceBehindLink, testing::ValuesIn(kNotRegularCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A file that is there but may not be read keeps what it holds: the run's exit does not replace it with
// what the run knew, which was nothing of it. Root reads everything, so as root the program runs as nobody.
class UnreadableFile : public testing::TestWithParam<OddCase> {};

TEST_P(UnreadableFile, KeepsWhatItHolds) {
    const OddCase& c = GetParam();
    ProgramFolderFixture prog;
    const std::string odd = prog.folder() + c.oddFile;
    const std::string held = std::string(c.oddFile) == "default.lst"
                                 ? "/films/a.mpg\r\n/films/b.mpg\r\n"
                                 : "; mine\r\n[List]\r\nCHOMBO=16\r\n[Key]\r\nPLAY=32\r\n";
    write(odd, held);
    if (c.saveLoad)
        write(prog.folder() + "Quorvel.ini", "[List]\r\nSAVELOAD=1\r\n");
    RunOptions options;
    if (::geteuid() == 0) {
        prog.giveTo(kNobody);
        ASSERT_EQ(::chown(odd.c_str(), 0, 0), 0);
        options.uid = kNobody;
    }
    fs::permissions(odd, fs::perms::none);

    const std::string said = RunAndTerminate(prog, options);
    fs::permissions(odd, fs::perms::owner_read);
    EXPECT_EQ(ReadBytes(odd), held);
    ExpectSaid(said, c);
}

INSTANTIATE_TEST_SUITE_P(OddFiles, UnreadableFile, testing::ValuesIn(kUnreadableCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A file far larger than what it could hold (here 1 GiB, made sparse) is not read: taking it whole would
// fill the memory and hold the GUI thread for seconds. It is reported with its size and the bound, kept as
// an unreadable file is, and the program goes on.
struct OversizedCase {
    const char* name;
    const char* file;
    bool saveLoad;
    const char* bound;      // as the report gives it
    const char* saidAtExit; // what the exit says of it, or nothing
};

void PrintTo(const OversizedCase& c, std::ostream* os) {
    *os << c.name;
}

const OversizedCase kOversizedCases[] = {
    {"SettingsFile", "Quorvel.ini", false, "4194304", kKept},
    {"DefaultPlaylist", "default.lst", true, "67108864", kKept},
    {"DecoderOptions", "decoder.conf", false, "4194304", nullptr},
    {"DecoderState", "decoder.state", false, "4194304", nullptr},
};

// The peak of the run's resident memory so far, in KiB.
long PeakResidentKiB(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    return -1;
}

class OversizedFile : public testing::TestWithParam<OversizedCase> {};

TEST_P(OversizedFile, IsNeitherReadNorReplaced) {
    const OversizedCase& c = GetParam();
    ProgramFolderFixture prog;
    const std::string odd = prog.folder() + c.file;
    const std::string start = std::string(c.file) == "decoder.conf" ? "vo=null\nao=null\n" : "";
    write(odd, start);
    ASSERT_EQ(::truncate(odd.c_str(), off_t{1} << 30), 0);
    const auto written = fs::last_write_time(odd);
    if (c.saveLoad)
        write(prog.folder() + "Quorvel.ini", "[List]\r\nSAVELOAD=1\r\n");

    ProgramRun run(prog, {});
    ASSERT_TRUE(run.waitUntilRunning(20s)) << run.errorOutput();
    const std::string why =
        std::string("(too large: 1073741824 bytes, where at most ") + c.bound + " are read)";
    const std::string said =
        c.saveLoad ? std::string(c.file) + " は開けません " + why : "cannot be read " + why;
    EXPECT_TRUE(run.waitForOutput(said, 20s)) << run.errorOutput();
    EXPECT_LT(PeakResidentKiB(run.pid()), 512 * 1024) << "the file was read into memory";
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitExit(20s), 0) << run.errorOutput();
    const std::string output = run.errorOutput();
    EXPECT_EQ(output.find(said), output.rfind(said)) << "reported more than once: " << output;
    EXPECT_NE(output.find(prog.folder() + c.file), std::string::npos) << output;
    EXPECT_EQ(fs::file_size(odd), std::uintmax_t{1} << 30);
    EXPECT_EQ(fs::last_write_time(odd), written) << "replaced at exit";
    for (const char* text : {kKept, kIniRefused, kListRefused})
        EXPECT_EQ(run.errorOutput().find(text) != std::string::npos,
                  c.saidAtExit && std::string(c.saidAtExit) == text)
            << text << " in: " << run.errorOutput();
}

INSTANTIATE_TEST_SUITE_P(OddFiles, OversizedFile, testing::ValuesIn(kOversizedCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
