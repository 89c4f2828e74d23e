// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "DisplayCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Request = CommandLine::Request;
using Args = std::vector<std::string>;

// One row of the parser's table. The test compares every output, so a row that leaves
// unknownOption out also demands that it come back empty.
struct ParseCase {
    const char* name;
    Args arguments;
    Request request;
    // Rows for the other requests leave this empty, so names met before the option must not be
    // returned: "a.mpg --help b.mpg" gives Help and no files.
    Args files;                     // for Run
    std::string unknownOption = {}; // for UnknownOption
};

// The first option met decides: "--help --bogus" is Help, while "--bogus --help" is UnknownOption
// naming "--bogus". Only the first "--" ends the options and is dropped; a second one after it is
// a file like the rest. A lone "-" and an empty argument count as files too.
const ParseCase kParseCases[] = {
    {"NoArguments", {}, Request::Run, {}},
    {"FilesInOrderAsGiven",
     {"b.vob", "a.mpg", "notes.txt", "b.vob"},
     Request::Run,
     {"b.vob", "a.mpg", "notes.txt", "b.vob"}},
    {"LongHelp", {"--help"}, Request::Help, {}},
    {"ShortHelp", {"-h"}, Request::Help, {}},
    {"LongVersion", {"--version"}, Request::Version, {}},
    {"ShortVersion", {"-V"}, Request::Version, {}},
    {"HelpAmongFiles", {"a.mpg", "--help", "b.mpg"}, Request::Help, {}},
    {"FirstOptionDecidesVersion", {"--version", "--help"}, Request::Version, {}},
    {"HelpBeforeAnUnknownOption", {"--help", "--bogus"}, Request::Help, {}},
    {"UnknownOptionBeforeHelp", {"--bogus", "--help"}, Request::UnknownOption, {}, "--bogus"},
    {"UnknownLongOption", {"a.mpg", "--foo"}, Request::UnknownOption, {}, "--foo"},
    {"UnknownShortOption", {"-x"}, Request::UnknownOption, {}, "-x"},
    {"LowerCaseV", {"-v"}, Request::UnknownOption, {}, "-v"},
    {"QtPlatformOption", {"-platform", "offscreen"}, Request::UnknownOption, {}, "-platform"},
    {"QtReverseOption", {"-reverse", "a.mpg"}, Request::UnknownOption, {}, "-reverse"},
    {"OptionWithAValue", {"--help=yes"}, Request::UnknownOption, {}, "--help=yes"},
    {"BundledShortOptions", {"-hV"}, Request::UnknownOption, {}, "-hV"},
    {"DashNamedClipWithoutDoubleDash", {"-x.mpg"}, Request::UnknownOption, {}, "-x.mpg"},
    {"LoneDashIsAFile", {"-", "a.mpg"}, Request::Run, {"-", "a.mpg"}},
    {"EmptyArgumentIsAFile", {""}, Request::Run, {""}},
    {"DoubleDashAlone", {"--"}, Request::Run, {}},
    {"AfterDoubleDashEverythingIsAFile",
     {"a.mpg", "--", "-x.mpg", "--help", "-V", "--bogus", "--", "-"},
     Request::Run,
     {"a.mpg", "-x.mpg", "--help", "-V", "--bogus", "--", "-"}},
    {"OptionBeforeDoubleDashStillCounts", {"--version", "--", "a.mpg"}, Request::Version, {}},
};

class ParseCommandLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, GivesTheRequestAndTheFiles) {
    const ParseCase& c = GetParam();
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.request, c.request);
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.unknownOption, c.unknownOption);
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(CommandLine, ParseCommandLineTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CommandLine, ProgramNameIsTheLastPartOfItsPath) {
    EXPECT_EQ(ProgramName("/usr/bin/quorvel"), "quorvel");
    EXPECT_EQ(ProgramName("build/Quorvel"), "Quorvel");
    EXPECT_EQ(ProgramName("Quorvel"), "Quorvel");
    // Nothing follows the last slash here, so the fixed lower-case name is the answer, as it is
    // for an empty or null path. A name that is there keeps its own case.
    EXPECT_EQ(ProgramName("odd/"), "quorvel");
    EXPECT_EQ(ProgramName(""), "quorvel");
    EXPECT_EQ(ProgramName(nullptr), "quorvel");
}

// One set of values for the display check: nullptr stands for a variable that is not set, "" for
// one that is set but empty.
struct DisplayCase {
    const char* name;
    const char* qpaPlatform;
    const char* display;
    const char* waylandDisplay;
    bool hasDisplay;
};

// One non-empty value of the three is enough. Empty counts as not set, so an empty platform falls
// through to the displays, and an empty display leaves the Wayland one to decide. A named platform
// passes with no display at all.
const DisplayCase kDisplayCases[] = {
    {"NothingSet", nullptr, nullptr, nullptr, false},
    {"AllEmpty", "", "", "", false},
    {"X11", nullptr, ":0", nullptr, true},
    {"Wayland", nullptr, nullptr, "wayland-0", true},
    {"Both", nullptr, ":0", "wayland-0", true},
    {"OffscreenAskedFor", "offscreen", nullptr, nullptr, true},
    {"PlatformAskedForIsQtsToFind", "xcb", nullptr, nullptr, true},
    {"EmptyPlatformWithX11", "", ":1", nullptr, true},
    {"EmptyDisplayWithWayland", nullptr, "", "wayland-1", true},
};

class DisplayCheckTest : public ::testing::TestWithParam<DisplayCase> {};

// The values go in as arguments, so the result does not depend on the display of the machine that
// runs the test.
TEST_P(DisplayCheckTest, TellsWhetherThePanelCanAppear) {
    const DisplayCase& c = GetParam();
    EXPECT_EQ(HasDisplay(c.qpaPlatform, c.display, c.waylandDisplay), c.hasDisplay);
}

INSTANTIATE_TEST_SUITE_P(Display, DisplayCheckTest, ::testing::ValuesIn(kDisplayCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
