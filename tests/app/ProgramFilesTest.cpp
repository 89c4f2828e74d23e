// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramFolder.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Checks which folder holds the settings and how that folder comes to exist. The first test hands
// UserConfigFolder its two values directly and compares the text it returns. The second sets
// XDG_CONFIG_HOME and goes through LocateProgramFiles on the real file system, where ModeOf reads
// back what each call left.
TEST(ProgramFiles, TheUserConfigFolderFollowsXdgThenHome) {
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const std::string account = user->pw_dir;
    // Null means the variable is unset. The parts are joined as plain text, so "/c/cfg/" keeps its
    // own slash and gives "/c/cfg//quorvel/".
    struct Case {
        const char* xdg;
        const char* home;
        std::string folder;
    } const cases[] = {
        {"/c/cfg", "/h", "/c/cfg/quorvel/"},
        {"/c/cfg/", "/h", "/c/cfg//quorvel/"},
        {"cfg", "/h", "/h/.config/quorvel/"}, // a relative value is no value
        {"", "/h", "/h/.config/quorvel/"},
        {nullptr, "/h", "/h/.config/quorvel/"},
        {nullptr, nullptr, account + "/.config/quorvel/"},
        {nullptr, "", account + "/.config/quorvel/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserConfigFolder(c.xdg, c.home), c.folder)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

namespace {

// Gives 0 for a missing path or one that is no folder, so comparing with a real mode also proves
// that the folder exists.
unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? st.st_mode & 07777 : 0;
}

} // namespace

// The installed layout makes the folders it lacks, private to the user, and leaves those already there as
// they are; the settings file keeps the program's name. Beside the program, nothing is made.
TEST(ProgramFiles, TheConfigFolderIsMadePrivateAtFirstStart) {
    TempDir dir;
    const std::string config = dir.file("config");
    ::mkdir(dir.file("config").c_str(), 0755);
    const ScopedEnv xdg("XDG_CONFIG_HOME", config + "/deeper");

    const ProgramFiles files = LocateProgramFiles(FileLayout::UserConfigFolder);
    EXPECT_EQ(files.folder, config + "/deeper/quorvel/");
    EXPECT_EQ(files.settingsFile, config + "/deeper/quorvel/Quorvel.ini");
    EXPECT_EQ(ModeOf(config), 0755u);
    EXPECT_EQ(ModeOf(config + "/deeper"), 0700u);
    EXPECT_EQ(ModeOf(config + "/deeper/quorvel"), 0700u);

    ::chmod((config + "/deeper/quorvel").c_str(), 0750);
    // The mode was changed to 0750 because a second call that set 0700 again would otherwise go
    // unnoticed.
    EXPECT_EQ(LocateProgramFiles(FileLayout::UserConfigFolder).folder, files.folder);
    EXPECT_EQ(ModeOf(config + "/deeper/quorvel"), 0750u);

    // XDG_CONFIG_HOME is still set here and must have no effect on this layout.
    const ProgramFiles beside = LocateProgramFiles(FileLayout::BesideProgram);
    EXPECT_EQ(beside.folder, ProgramFolder());
    EXPECT_EQ(beside.settingsFile, ProgramFolder() + "app_tests.ini");
}
