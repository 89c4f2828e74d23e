// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clips.h"
#include "ProgramRun.h"
#include "TempDir.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the program until it holds its lock, then closes it as a logout would.
int runAndTerminate(const ProgramFolderFixture& prog, const std::vector<std::string>& args) {
    ProgramRun run(prog, args);
    EXPECT_TRUE(run.waitUntilRunning(20s)) << run.errorOutput();
    run.signal(SIGTERM);
    const auto code = run.waitExit(30s);
    EXPECT_EQ(run.errorOutput(), "");
    return code.value_or(-1000);
}

} // namespace

// Settings and the default playlist written by one run and read by the next, through the built program.
TEST(ProgramFiles, DefaultPlaylistAndSettingsSurviveARunClosedBySignal) {
    ProgramFolderFixture prog;
    const std::string ini = prog.folder() + "Quorvel.ini";
    const std::string list = prog.folder() + "default.lst";
    const std::string a = ClipPath("short1.mpg"), b = ClipPath("short2.mpg");
    write(ini, "[List]\r\nSAVELOAD=1\r\n[Window]\r\nTOP=5000\r\nLEFT=5000\r\n");

    ASSERT_EQ(runAndTerminate(prog, {a, "notes.txt", b}), 0);
    EXPECT_EQ(ReadBytes(list), a + "\r\n" + b + "\r\n");
    // The place from 5000,5000 pulled inside the offscreen desktop (800 x 800).
    EXPECT_EQ(ReadBytes(ini), "[List]\r\nSAVELOAD=1\r\nCHOMBO=0\r\nREPEAT=0\r\nLISTPLAY=0\r\nRANDOM=1\r\n"
                              "[Window]\r\nTOP=672\r\nLEFT=266\r\n[Pad]\r\nTYPE=0\r\n[Mute]\r\nID=0\r\n");

    // Without files on the command line the list comes back from default.lst (here with LF line ends and
    // a line that is no clip), and goes out again as the panel held it.
    write(list, b + "\n/x/readme.txt\n" + a + "\n");
    ASSERT_EQ(runAndTerminate(prog, {}), 0);
    EXPECT_EQ(ReadBytes(list), b + "\r\n" + a + "\r\n");
}

// A logout while start-up shows an error box (here: the default playlist is missing) must not wait for
// somebody to answer the box.
TEST(ProgramFiles, SignalDuringAStartUpErrorBoxStillClosesCleanly) {
    ProgramFolderFixture prog;
    write(prog.folder() + "Quorvel.ini", "[List]\r\nSAVELOAD=1\r\n");
    ProgramRun run(prog, {});
    ASSERT_TRUE(run.waitForOutput("error box:", 20s)) << run.errorOutput();
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitExit(20s), 0) << run.errorOutput();
    EXPECT_EQ(ReadBytes(prog.folder() + "default.lst"), "");
    EXPECT_NE(ReadBytes(prog.folder() + "Quorvel.ini").find("[Window]"), std::string::npos);
}

namespace {

// Whether the process has a file of folder open for writing that is not yet in place: an unnamed one, or
// one that is not among names.
bool WritingInto(int pid, const std::string& folder, const std::set<std::string>& names) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = fs::read_symlink(fd.path(), ec).string();
        if (ec || target.rfind(folder, 0) != 0)
            continue;
        const std::string name = target.substr(folder.size());
        if (name.find('/') == std::string::npos && !names.count(name))
            return true;
    }
    return false;
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

// A kill while the exit writes its files leaves each file whole, old or new, never a mix of the two. Nothing
// is left beside them but, should the kill fall between naming a finished file and putting it in place,
// that file under the writer's own name, which the next run's write removes.
TEST(ProgramFiles, KillDuringTheExitWriteLeavesWholeFilesAndNothingElse) {
    ProgramFolderFixture prog;
    const std::string ini = prog.folder() + "Quorvel.ini";
    const std::string list = prog.folder() + "default.lst";
    // Large, so that writing it takes long enough to be caught in the middle; just within what a settings
    // file may hold, or it would be left unread and kept.
    const std::string oldIni = std::string((4 << 20) - 4096, ';') +
                               "\r\n[List]\r\nSAVELOAD=1\r\nCHOMBO=16\r\n" +
                               "[Window]\r\nTOP=5000\r\nLEFT=5000\r\n";
    const std::string oldList = "/films/a.mpg\n/films/b.mpg\n";
    write(ini, oldIni);
    write(list, oldList);
    ASSERT_EQ(runAndTerminate(prog, {}), 0);
    const std::string newIni = ReadBytes(ini), newList = ReadBytes(list);
    ASSERT_NE(newIni, oldIni);
    ASSERT_EQ(newList, "/films/a.mpg\r\n/films/b.mpg\r\n");
    const std::set<std::string> files = Entries(prog.folder());

    int caught = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        write(ini, oldIni);
        write(list, oldList);
        ProgramRun run(prog, {});
        ASSERT_TRUE(run.waitUntilRunning(20s)) << run.errorOutput();
        run.signal(SIGTERM);
        // Watched without pause: the write is over in a few milliseconds.
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < end && !run.waitExit(0ms)) {
            if (WritingInto(run.pid(), prog.folder(), files)) {
                run.signal(SIGKILL);
                ++caught;
                break;
            }
        }
        ASSERT_TRUE(run.waitExit(20s).has_value());
        std::set<std::string> left = Entries(prog.folder());
        left.erase("Quorvel.ini.quorvel-new");
        left.erase("default.lst.quorvel-new");
        EXPECT_EQ(left, files) << "attempt " << attempt;
        const std::string iniNow = ReadBytes(ini), listNow = ReadBytes(list);
        EXPECT_TRUE(iniNow == oldIni || iniNow == newIni)
            << "attempt " << attempt << ": a mix of old and new";
        EXPECT_TRUE(listNow == oldList || listNow == newList) << "attempt " << attempt;
    }
    EXPECT_GT(caught, 0) << "no kill landed inside a write";

    ASSERT_EQ(runAndTerminate(prog, {}), 0);
    EXPECT_EQ(Entries(prog.folder()), files);
    EXPECT_EQ(ReadBytes(ini), newIni);
}
