// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clips.h"
#include "Command.h"
#include "ProgramRun.h"
#include "TempDir.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::string kAppId = "org.quorvel.Quorvel";

// What the installed layout holds, under its prefix: the program, its desktop entry, icon, metainfo and
// manual page, its copyright and changelog, and nothing else.
const std::vector<std::string> kInstalled{
    "bin/quorvel",
    "share/applications/" + kAppId + ".desktop",
    "share/doc/quorvel/changelog.gz",
    "share/doc/quorvel/copyright",
    "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
    "share/man/man1/quorvel.1.gz",
    "share/metainfo/" + kAppId + ".metainfo.xml",
};

std::vector<std::string> FilesUnder(const std::string& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory())
            files.push_back(fs::relative(entry.path(), root).string());
    std::sort(files.begin(), files.end());
    return files;
}

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Packs this build tree with cpack -G DEB into folder; the package's path, or "" when there is none.
std::string PackInto(const std::string& folder) {
    const CommandResult pack = RunCommand(
        {QUORVEL_CPACK, "-G", "DEB", "-B", folder, "--config", QUORVEL_BUILD_DIR "/CPackConfig.cmake"}, {},
        true);
    EXPECT_EQ(pack.status, 0) << pack.output;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".deb")
            return entry.path().string();
    ADD_FAILURE() << "no package in " << folder << ":\n" << pack.output;
    return "";
}

// Runs an installed program until it holds its lock, then closes it as a logout would.
void RunInstalled(const std::string& program, const std::vector<std::string>& arguments,
                  const EnvironmentChanges& environment) {
    ProgramFolderFixture fixture; // the run's own lock and temporary folders
    RunOptions options;
    options.program = program;
    options.environment = environment;
    ProgramRun run(fixture, arguments, options);
    ASSERT_TRUE(run.waitUntilRunning(20s)) << run.errorOutput();
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitExit(30s), 0) << run.errorOutput();
    EXPECT_EQ(run.errorOutput(), "");
}

} // namespace

// cmake --install into a temporary root: the layout is complete and valid, and the installed program keeps
// its files in the user's configuration folder, made private at its first start, never beside itself.
TEST(Package, InstalledLayoutIsValidAndKeepsItsFilesInTheConfigFolder) {
    TempDir root;
    const CommandResult install =
        RunCommand({QUORVEL_CMAKE, "--install", QUORVEL_BUILD_DIR, "--prefix", "/usr"},
                   {{"DESTDIR", root.path()}}, true);
    ASSERT_EQ(install.status, 0) << install.output;
    const std::string usr = root.file("usr");
    EXPECT_EQ(FilesUnder(usr), kInstalled);

    const CommandResult desktop =
        RunCommand({"desktop-file-validate", usr + "/share/applications/" + kAppId + ".desktop"}, {}, true);
    EXPECT_EQ(desktop.status, 0) << desktop.output;
    EXPECT_EQ(desktop.output, "");
    // Files opened from the file manager reach the program's command line. The types (the remote control
    // names them too) are only those of files the program's name test takes: .mpg, .mpeg and .vob are
    // video/mpeg, here under each of its names.
    const std::string entry = ReadBytes(usr + "/share/applications/" + kAppId + ".desktop");
    EXPECT_NE(entry.find("\nExec=quorvel %F\n"), std::string::npos) << entry;
    const std::string types = "video/mpeg;video/x-mpeg;video/x-mpeg2;video/mpeg-system;video/x-mpeg-system;";
    EXPECT_NE(entry.find("\nMimeType=" + types + "\n"), std::string::npos) << entry;
    const CommandResult metainfo = RunCommand(
        {"appstreamcli", "validate", "--no-net", usr + "/share/metainfo/" + kAppId + ".metainfo.xml"}, {},
        true);
    EXPECT_EQ(metainfo.status, 0) << metainfo.output;
    const CommandResult manual = RunCommand({"gzip", "-dc", usr + "/share/man/man1/quorvel.1.gz"});
    EXPECT_NE(manual.output.find("\n.TH QUORVEL 1 "), std::string::npos) << manual.output;

    const std::string home = root.mkdir("home");
    RunInstalled(usr + "/bin/quorvel", {}, {{"HOME", home}, {"XDG_CONFIG_HOME", std::nullopt}});
    EXPECT_EQ(ModeOf(home + "/.config"), 0700u);
    EXPECT_EQ(ModeOf(home + "/.config/quorvel"), 0700u);
    EXPECT_TRUE(FileExists(home + "/.config/quorvel/Quorvel.ini"));
    EXPECT_EQ(FilesUnder(usr), kInstalled);
}

// cpack -G DEB from the build tree: a package of the same layout under /usr whose dependencies name the
// libraries the program links; the program unpacked from it runs, with $XDG_CONFIG_HOME as its folder.
TEST(Package, DebianPackageHoldsTheLayoutAndDependsOnItsLibraries) {
    TempDir work;
    const std::string deb = PackInto(work.path());
    ASSERT_FALSE(deb.empty());

    const CommandResult fields =
        RunCommand({"dpkg-deb", "--field", deb, "Package", "Architecture", "Depends"});
    ASSERT_EQ(fields.status, 0);
    EXPECT_NE(fields.output.find("Package: quorvel\n"), std::string::npos) << fields.output;
    const std::string architecture = RunCommand({"dpkg", "--print-architecture"}).output;
    EXPECT_NE(fields.output.find("Architecture: " + architecture), std::string::npos) << fields.output;
    for (const char* library : {"libc6", "libmpv2", "libqt6core6", "libqt6gui6", "libqt6widgets6",
                                "libqt6dbus6", "libsdl2-2.0-0", "libasound2"})
        EXPECT_NE(fields.output.find(std::string(library) + " (>= "), std::string::npos)
            << library << " in " << fields.output;

    std::vector<std::string> listed;
    const CommandResult contents = RunCommand({"dpkg-deb", "--contents", deb});
    for (std::size_t at = 0, end; (end = contents.output.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = contents.output.substr(at, end - at);
        if (line.front() != 'd')
            listed.push_back(line.substr(line.find("./usr/") + 6));
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, kInstalled);

    const std::string unpacked = work.mkdir("unpacked");
    ASSERT_EQ(RunCommand({"dpkg", "-x", deb, unpacked}).status, 0);
    const std::string home = work.mkdir("home");
    const std::string config = work.file("config/quorvel");
    work.write("config/quorvel/decoder.conf", "vo=null\nao=null\n");
    work.write("config/quorvel/Quorvel.ini", "[List]\r\nSAVELOAD=1\r\n");
    const std::string clip = ClipPath("short1.mpg");
    RunInstalled(unpacked + "/usr/bin/quorvel", {clip},
                 {{"HOME", home}, {"XDG_CONFIG_HOME", work.file("config")}});
    EXPECT_EQ(ReadBytes(config + "/default.lst"), clip + "\r\n");
    EXPECT_NE(ReadBytes(config + "/Quorvel.ini").find("[Window]"), std::string::npos);
    EXPECT_FALSE(fs::exists(home + "/.config"));
}

// Debian's own checker, at its most demanding, finds no error and no warning in the package: it has its
// copyright and changelog, a maintainer who can be written to, a hardened and fully stripped program. What
// it only remarks on (information, pedantic and experimental tags) is printed and allowed.
TEST(Package, LintianFindsNoErrorOrWarning) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer build is instrumented instead of hardened; only the plain build is shipped";
#endif
    TempDir work;
    const std::string deb = PackInto(work.path());
    ASSERT_FALSE(deb.empty());
    const CommandResult lint = RunCommand({"lintian", "--pedantic", "--display-experimental",
                                           "--display-info", "--fail-on", "error,warning", deb},
                                          {}, true);
    std::cout << "lintian " << deb << ":\n" << lint.output << std::flush;
    std::string faults;
    for (std::size_t at = 0, end; (end = lint.output.find('\n', at)) != std::string::npos; at = end + 1)
        if (lint.output.compare(at, 3, "E: ") == 0 || lint.output.compare(at, 3, "W: ") == 0)
            faults += lint.output.substr(at, end + 1 - at);
    EXPECT_EQ(faults, "");
    // Its status is 0 only when it checked the package and found neither: a lintian that could not run at
    // all prints no tag either.
    EXPECT_EQ(lint.status, 0) << lint.output;
}
