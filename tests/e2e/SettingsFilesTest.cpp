#include "Clips.h"
#include "ProgramRun.h"
#include "TempDir.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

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
