// SPDX-License-Identifier: GPL-3.0-or-later
#include "Poll.h"
#include "ProgramRun.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// decoder.conf's options reach libmpv as the user's own: "input-ipc-server=" opens a control socket, and
// through it anybody who can reach it runs programs as the user. So the file is taken only when nobody but
// the user and root can have written it or put it in its folder.

namespace {

struct TrustCase {
    const char* name;
    fs::perms folderMode;
    fs::perms fileMode;
    bool folderOfNobody;    // the folder belongs to another user (needs root)
    bool fileOfNobody;      // the file belongs to another user (needs root)
    const char* refusedFor; // nullptr: the file is taken; "folder" or "file": which of them is named
    const char* problem;    // what is said of it
};

void PrintTo(const TrustCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr fs::perms kFolder = static_cast<fs::perms>(0755);
constexpr fs::perms kFile = static_cast<fs::perms>(0644);

const TrustCase kTrustCases[] = {
    {"OwnFolderAndFile", kFolder, kFile, false, false, nullptr, nullptr},
    {"FolderWritableByAll", static_cast<fs::perms>(0777), kFile, false, false, "folder",
     "is writable by others"},
    {"StickyFolderWritableByAll", static_cast<fs::perms>(01777), kFile, false, false, "folder",
     "is writable by others"},
    {"FolderWritableByItsGroup", static_cast<fs::perms>(0775), kFile, false, false, "folder",
     "is writable by its group"},
    {"FileWritableByAll", kFolder, static_cast<fs::perms>(0666), false, false, "file",
     "is writable by others"},
    {"FileWritableByItsGroup", kFolder, static_cast<fs::perms>(0664), false, false, "file",
     "is writable by its group"},
    {"FolderOfAnotherUser", kFolder, kFile, true, false, "folder", "belongs to another user (uid 65534)"},
    {"FileOfAnotherUser", kFolder, kFile, false, true, "file", "belongs to another user (uid 65534)"},
};

mode_t TypeAt(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

class DecoderConfTrust : public testing::TestWithParam<TrustCase> {};

// The control socket decoder.conf asks for is made only when the folder and the file are the user's (or
// root's) and nobody else may write them; otherwise the program says once which of them is wrong and why,
// and runs with the decoder's defaults.
TEST_P(DecoderConfTrust, ControlSocketOnlyFromAFileNobodyElseCanWrite) {
    const TrustCase& c = GetParam();
    if ((c.folderOfNobody || c.fileOfNobody) && ::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    ProgramFolderFixture prog;
    const std::string folder = prog.folder();
    const std::string conf = folder + "decoder.conf";
    const std::string socket = prog.tempDir() + "/control";
    std::ofstream(conf) << "vo=null\nao=null\ninput-ipc-server=" << socket << "\n";
    fs::permissions(conf, c.fileMode);
    fs::permissions(folder, c.folderMode);
    if (c.fileOfNobody) {
        ASSERT_EQ(::chown(conf.c_str(), kNobody, kNobody), 0);
    }
    if (c.folderOfNobody) {
        ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    }

    ProgramRun run(prog, {});
    if (c.refusedFor) {
        const std::string named = std::string(c.refusedFor) == "folder" ? folder : conf;
        const std::string said = "Quorvel: quorvel.decoder: decoder.conf not taken: " + named + " " +
                                 c.problem + "; the decoder starts with its own defaults\n";
        EXPECT_TRUE(run.waitForOutput(said, 20s)) << run.errorOutput();
    } else {
        ASSERT_TRUE(PollUntil([&] { return TypeAt(socket) == S_IFSOCK; }, 20s)) << run.errorOutput();
    }
    // The close runs once start-up, with the whole of decoder.conf's work, is over.
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitExit(20s), 0) << run.errorOutput();
    EXPECT_EQ(TypeAt(socket), c.refusedFor ? 0 : S_IFSOCK) << run.errorOutput();
    const std::string said = run.errorOutput();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.refusedFor ? 1 : 0) << said;
}

INSTANTIATE_TEST_SUITE_P(ProgramFiles, DecoderConfTrust, testing::ValuesIn(kTrustCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
