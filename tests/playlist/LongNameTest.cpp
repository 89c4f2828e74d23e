// SPDX-License-Identifier: GPL-3.0-or-later
#include "LongName.h"
#include "Intake.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// root/Movies holds clips whose byte order differs from the order they are made in, and a hidden one
// that sorts first; root/Sub.mpg is a folder named like a clip.
class LongName : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"Movies/c2.mpg", "Movies/cZ.mpg", "Movies/c1.mpg", "Movies/.hidden.mpg", "Movies/b.mpg",
              "Movies/Clip One.mpg", "Movies/take[2].mpg", "notes.txt", "caf\xe9.mpg"})
            dir.write(name, "x");
        dir.mkdir("Sub.mpg");
        dir.mkdir("Empty");
    }

    TempDir dir;
    const std::string root = dir.path();
};

} // namespace

TEST_F(LongName, ExpandsAgainstTheFileSystem) {
    const struct {
        const char* what;
        std::string argument, currentFolder, expanded;
    } cases[] = {
        {"relative", "Movies/b.mpg", root, root + "/Movies/b.mpg"},
        {"absolute, whatever the current folder", root + "/Movies/b.mpg", "/nowhere", root + "/Movies/b.mpg"},
        {"dot and dot-dot", "./Movies/../Movies/./b.mpg", root, root + "/Movies/b.mpg"},
        {"dot-dot out of the current folder", "../Movies/b.mpg", root + "/Empty", root + "/Movies/b.mpg"},
        {"dot-dot above the root stays at the root", "/../.." + root + "/Movies/b.mpg", "/",
         root + "/Movies/b.mpg"},
        {"doubled slashes", "Movies//b.mpg", root + "/", root + "/Movies/b.mpg"},
        {"missing file", "Movies/none.mpg", root, root + "/Movies/"},
        {"missing middle folder", "Missing/b.mpg", root, root + "//"},
        {"everything below a missing folder", "Missing/Movies/b.mpg", root, root + "///"},
        {"through a file", "notes.txt/b.mpg", root, root + "/notes.txt/"},
        {"wildcard takes the first match in byte order", "Movies/c*.mpg", root, root + "/Movies/c1.mpg"},
        {"wildcard skips hidden entries", "Movies/*.mpg", root, root + "/Movies/Clip One.mpg"},
        {"wildcard with no match", "Movies/x?.mpg", root, root + "/Movies/"},
        {"wildcard in a folder", "Mov*/b.mpg", root, root + "/Movies/"},
        {"brackets that name a file as written", "Movies/take[2].mpg", root, root + "/Movies/take[2].mpg"},
        {"folder with a trailing slash", "Movies/", root, root + "/Movies/"},
        {"folder without a trailing slash", "Movies", root, root + "/Movies"},
        {"missing folder with a trailing slash", "Missing/", root, root + "//"},
        {"the current folder", ".", root, root},
        {"the root", "/", root, "/"},
        {"above the root", "/..", root, "/"},
    };
    // One expander per current folder serves all its cases, so what it remembers is tested too.
    std::map<std::string, LongNameExpander> shared;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetLongFullPathName(c.argument, c.currentFolder), c.expanded);
        auto& expander = shared.try_emplace(c.currentFolder, c.currentFolder).first->second;
        EXPECT_EQ(expander.GetLongFullPathName(c.argument), c.expanded);
    }
}

void PrintTo(const SkippedArgument& s, std::ostream* os) {
    *os << '"' << s.argument << "\" " << static_cast<int>(s.reason);
}

TEST_F(LongName, CommandLineKeepsTheExpandedMpegFilesInOrderAndSaysWhyItSkipsTheRest) {
    const std::vector<std::string> arguments = {
        "Movies/b.mpg",    // kept
        "Movies/none.mpg", // missing: empty file-name part
        "notes.txt",       // not MPEG
        "caf\xe9.mpg",     // Latin-1, not UTF-8: kept byte for byte
        "Sub.mpg",         // a folder is judged by its name
        "Sub.mpg/",        // ... unless named as a folder
        "Missing/b.mpg",   // through a missing folder
        "Movies/c*.mpg",   // the first match
        "Movies/b.mpg",    // twice is twice
        "Movies",          // a folder judged by its name
        "Missing/",        // a missing folder named as one
        "Movies/x?.mpg",   // a pattern that matches nothing
        "",                // the current folder
    };
    const std::vector<std::string> expected = {
        root + "/Movies/b.mpg",  root + "/caf\xe9.mpg",  root + "/Sub.mpg",
        root + "/Movies/c1.mpg", root + "/Movies/b.mpg",
    };
    const std::vector<SkippedArgument> skipped = {
        {"Movies/none.mpg", SkipReason::NamesNoFile}, {"notes.txt", SkipReason::NotMpegName},
        {"Sub.mpg/", SkipReason::NamesAFolder},       {"Missing/b.mpg", SkipReason::NamesNoFile},
        {"Movies", SkipReason::NotMpegName},          {"Missing/", SkipReason::NamesNoFile},
        {"Movies/x?.mpg", SkipReason::NamesNoFile},   {"", SkipReason::NamesAFolder},
    };
    const CommandLineFiles taken = GetCommandLine(arguments, root);
    EXPECT_EQ(taken.files, expected);
    EXPECT_EQ(taken.skipped, skipped);
    EXPECT_EQ(GetCommandLine({}, root), CommandLineFiles{});
}

TEST_F(LongName, CommandLineJudgesAbsoluteArgumentsWhateverTheCurrentFolder) {
    const CommandLineFiles taken =
        GetCommandLine({root + "/Empty/", root + "/Movies/none.mpg", root + "/notes.txt"}, "/nowhere");
    const std::vector<SkippedArgument> skipped = {{root + "/Empty/", SkipReason::NamesAFolder},
                                                  {root + "/Movies/none.mpg", SkipReason::NamesNoFile},
                                                  {root + "/notes.txt", SkipReason::NotMpegName}};
    EXPECT_EQ(taken.skipped, skipped);
}
