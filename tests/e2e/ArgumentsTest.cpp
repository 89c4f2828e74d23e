// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clips.h"
#include "ProgramRun.h"
#include "TempDir.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What the program makes of its command line and its environment before it starts: the answers to
// --help, --version and unknown options, the refusal to run unseen without a display, "--" before names
// that start with "-", and the reasons for skipped arguments when asked for.

namespace {

const std::string kUsage = "Usage: Quorvel [OPTION]... [FILE]...\n";
const std::string kVersion = "Quorvel " QUORVEL_VERSION "\n";
const std::string kNoDisplay =
    "Quorvel: no display (DISPLAY and WAYLAND_DISPLAY are not set); QT_QPA_PLATFORM=offscreen runs "
    "without one\n";

std::string UnknownOption(const std::string& option) {
    return "Quorvel: unknown option '" + option + "' (try --help)\n";
}

// No window system at all, as over ssh.
RunOptions WithoutDisplay() {
    RunOptions options;
    options.environment = {
        {"QT_QPA_PLATFORM", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
    return options;
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A run that must touch nothing leaves the program folder as the fixture made it, no lock file in the
// runtime folder and no lock folder of its own in the temporary folder.
void ExpectUntouched(const ProgramFolderFixture& prog) {
    EXPECT_EQ(Entries(prog.folder()), (std::set<std::string>{"Quorvel", "decoder.conf"}));
    EXPECT_EQ(Entries(prog.runtimeDir()), std::set<std::string>{});
    EXPECT_FALSE(fs::exists(prog.tempDir() + "/quorvel-" + std::to_string(::getuid())));
}

void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct AnswerCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    std::string outputStart; // what standard output starts with
    bool wholeOutput;        // ... and is nothing more
    std::string error;       // standard error, whole
};

const AnswerCase kAnswerCases[] = {
    {"LongHelp", {"--help"}, 0, kUsage, false, ""},
    {"ShortHelp", {"-h"}, 0, kUsage, false, ""},
    {"HelpAfterAFile", {"clip.mpg", "--help"}, 0, kUsage, false, ""},
    {"LongVersion", {"--version"}, 0, kVersion, true, ""},
    {"ShortVersion", {"-V"}, 0, kVersion, true, ""},
    {"UnknownLongOption", {"--foo"}, 2, "", true, UnknownOption("--foo")},
    {"UnknownShortOption", {"-x", "clip.mpg"}, 2, "", true, UnknownOption("-x")},
    {"QtOptionIsNoneOfOurs", {"-platform", "offscreen"}, 2, "", true, UnknownOption("-platform")},
    {"UnknownOptionBeforeHelp", {"clip.mpg", "--foo", "--help"}, 2, "", true, UnknownOption("--foo")},
    {"DashNameWithoutDoubleDash", {"-x.mpg"}, 2, "", true, UnknownOption("-x.mpg")},
};

class AnswerTest : public ::testing::TestWithParam<AnswerCase> {
protected:
    ProgramFolderFixture prog;
};

// Answered without a display, and without a file, a lock or a window.
TEST_P(AnswerTest, AnswersAtOnceAndTouchesNothing) {
    const AnswerCase& c = GetParam();
    ProgramRun run(prog, c.arguments, WithoutDisplay());
    ASSERT_EQ(run.waitExit(20s), c.exitCode) << run.errorOutput();
    const std::string output = run.standardOutput();
    EXPECT_EQ(output.substr(0, c.outputStart.size()), c.outputStart) << output;
    if (c.wholeOutput) {
        EXPECT_EQ(output, c.outputStart);
    }
    EXPECT_EQ(run.errorOutput(), c.error);
    ExpectUntouched(prog);
}

INSTANTIATE_TEST_SUITE_P(Arguments, AnswerTest, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Arguments, HelpSaysWhatItTakesAndWhereThisCopyKeepsItsFiles) {
    ProgramFolderFixture prog;
    ProgramRun run(prog, {"--help"}, WithoutDisplay());
    ASSERT_EQ(run.waitExit(20s), 0) << run.errorOutput();
    const std::string help = run.standardOutput();
    for (const std::string& said : std::vector<std::string>{
             "  .mpg .m2v .m2p .dat .vob .mpv .mps .pss .vro mpeg\n", "--version",
             "in " + prog.folder() + "\n", "Quorvel.ini", "default.lst", "decoder.conf", "decoder.state",
             "$XDG_CONFIG_HOME/quorvel/", "quorvel.decoder,", "quorvel.video,", "quorvel.files,",
             "quorvel.instance,", "quorvel.panel,", "quorvel.input,", "quorvel.audio and", "quorvel.desktop.",
             "QT_QPA_PLATFORM=offscreen", "man quorvel"})
        EXPECT_NE(help.find(said), std::string::npos) << said << " not in:\n" << help;
}

// The installed program names the configuration folder it would use, and does not make it to say so.
TEST(Arguments, InstalledHelpNamesTheConfigurationFolderWithoutMakingIt) {
    ProgramFolderFixture prog;
    RunOptions options = WithoutDisplay();
    options.program = QUORVEL_BUILD_DIR "/installed/quorvel";
    const std::string config = prog.tempDir() + "/config";
    options.environment["XDG_CONFIG_HOME"] = config;
    ProgramRun run(prog, {"--help"}, options);
    ASSERT_EQ(run.waitExit(20s), 0) << run.errorOutput();
    const std::string help = run.standardOutput();
    EXPECT_EQ(help.rfind("Usage: quorvel [OPTION]... [FILE]...\n", 0), 0u) << help;
    EXPECT_NE(help.find("in " + config + "/quorvel/\n"), std::string::npos) << help;
    EXPECT_FALSE(fs::exists(config));
    ExpectUntouched(prog);
}

// Help, an unknown option and a start without a display are answered even while another copy runs, which
// goes on undisturbed: none of them reaches the single-instance lock.
TEST(Arguments, AnswersWhileACopyRunsLeaveItRunning) {
    ProgramFolderFixture prog;
    ProgramRun first(prog, {});
    ASSERT_TRUE(first.waitUntilRunning(20s)) << first.errorOutput();

    ProgramRun help(prog, {"--help"});
    EXPECT_EQ(help.waitExit(20s), 0);
    EXPECT_EQ(help.standardOutput().rfind(kUsage, 0), 0u) << help.standardOutput();
    ProgramRun unknown(prog, {"--foo"});
    EXPECT_EQ(unknown.waitExit(20s), 2);
    EXPECT_EQ(unknown.errorOutput(), UnknownOption("--foo"));
    ProgramRun unseen(prog, {}, WithoutDisplay());
    EXPECT_EQ(unseen.waitExit(20s), 1);
    EXPECT_EQ(unseen.errorOutput(), kNoDisplay);

    EXPECT_FALSE(first.waitExit(0ms).has_value()) << first.errorOutput();
    EXPECT_TRUE(first.waitUntilRunning(0ms));
    first.signal(SIGTERM);
    EXPECT_EQ(first.waitExit(20s), 0) << first.errorOutput();
}

struct NoDisplayCase {
    const char* name;
    std::optional<std::string> value; // of QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY alike
};

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

// Without a display the program would run unseen and keep the next start on the desktop from running: it
// says why it ends, and ends before it takes the lock or makes a file.
TEST_P(NoDisplayTest, EndsWithOneLineBeforeTheLockOrAnyFile) {
    ProgramFolderFixture prog;
    RunOptions options;
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        options.environment[variable] = GetParam().value;
    ProgramRun run(prog, {ClipPath("short1.mpg")}, options);
    EXPECT_EQ(run.waitExit(20s), 1) << run.errorOutput();
    EXPECT_EQ(run.errorOutput(), kNoDisplay);
    EXPECT_EQ(run.standardOutput(), "");
    ExpectUntouched(prog);
}

INSTANTIATE_TEST_SUITE_P(Arguments, NoDisplayTest,
                         ::testing::Values(NoDisplayCase{"Unset", std::nullopt}, NoDisplayCase{"Empty", ""}),
                         [](const auto& p) { return std::string(p.param.name); });

// Runs the program in folder with the default playlist on until it holds its lock, closes it as a logout
// would, and gives the playlist it kept.
std::string KeptPlaylist(const ProgramFolderFixture& prog, const std::vector<std::string>& arguments,
                         RunOptions options, std::string* said = nullptr) {
    write(prog.folder() + "Quorvel.ini", "[List]\r\nSAVELOAD=1\r\n");
    ProgramRun run(prog, arguments, options);
    EXPECT_TRUE(run.waitUntilRunning(20s)) << run.errorOutput();
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitExit(20s), 0) << run.errorOutput();
    EXPECT_EQ(run.standardOutput(), "");
    if (said)
        *said = run.errorOutput();
    return ReadBytes(prog.folder() + "default.lst");
}

// After "--" a name that starts with "-" is a file like any other: "--help" too, and Qt's "-platform"
// (which Qt, had it seen it, would have taken with the next argument for a platform to load).
TEST(Arguments, DoubleDashMakesNamesThatStartWithADashFiles) {
    ProgramFolderFixture prog;
    const TempDir dir;
    fs::copy_file(ClipPath("short1.mpg"), dir.file("-x.mpg"));
    fs::copy_file(ClipPath("short2.mpg"), dir.file("--help.mpg"));
    RunOptions options;
    options.currentFolder = dir.path();
    EXPECT_EQ(
        KeptPlaylist(prog, {"--", "-x.mpg", "--help", "--help.mpg", "-", "-platform", "nosuch"}, options),
        dir.file("-x.mpg") + "\r\n" + dir.file("--help.mpg") + "\r\n");
}

struct SkipLogCase {
    const char* name;
    std::optional<std::string> loggingRules;
    bool logged;
};

class SkippedArgumentsTest : public ::testing::TestWithParam<SkipLogCase> {};

// Skipped arguments are skipped silently; with the files category on, each is named with its reason.
TEST_P(SkippedArgumentsTest, AreExplainedOnlyWhenAskedFor) {
    const SkipLogCase& c = GetParam();
    ProgramFolderFixture prog;
    const TempDir dir;
    fs::copy_file(ClipPath("short1.mpg"), dir.file("a.mpg"));
    dir.write("notes.txt", "x");
    dir.mkdir("Movies");
    RunOptions options;
    options.currentFolder = dir.path();
    options.environment["QT_LOGGING_RULES"] = c.loggingRules;

    std::string said;
    EXPECT_EQ(KeptPlaylist(prog, {"a.mpg", "missing.mpg", "notes.txt", "Movies/"}, options, &said),
              dir.file("a.mpg") + "\r\n");
    for (const char* line : {"Quorvel: quorvel.files: skipped the argument \"missing.mpg\": names no file\n",
                             "Quorvel: quorvel.files: skipped the argument \"notes.txt\": its name is not an "
                             "MPEG name\n",
                             "Quorvel: quorvel.files: skipped the argument \"Movies/\": names a folder\n"})
        EXPECT_EQ(said.find(line) != std::string::npos, c.logged) << line << " in:\n" << said;
    if (!c.logged) {
        EXPECT_EQ(said.find("skipped"), std::string::npos) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, SkippedArgumentsTest,
                         ::testing::Values(SkipLogCase{"FilesCategoryOn", "quorvel.files.debug=true", true},
                                           SkipLogCase{"ByDefault", std::nullopt, false}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
