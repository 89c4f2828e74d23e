// SPDX-License-Identifier: GPL-3.0-or-later
#include "PathParts.h"

#include <gtest/gtest.h>

#include <string>

// Checks IsMpegName and FileNamePart against tables of plain strings, with no file on disk
// involved. The MPEG test needs no dot and ignores letter case: "moviempeg" ends in "mpeg" and
// passes, while "mpg" is one byte too short. Folders do not count, so "/v.mpg/a" fails.
TEST(PathParts, MpegNameTestLooksAtTheLastFourBytesOfTheFileName) {
    const struct {
        std::string path;
        bool passes;
    } cases[] = {
        {"Clip.MPG", true},       {"clip.m2p", true},
        {"x.VRO", true},          {"movie.mpeg", true},
        {"moviempeg", true},      {"MPEG", true},
        {"/v/a.m2v", true},       {"/v/a.DaT", true},
        {"/v/a.vob", true},       {"/v/a.mpv", true},
        {"/v/a.mps", true},       {"/v/a.pss", true},
        {"/v/caf\xe9.mpg", true}, {"clip.mpe", false},
        {"a.mp", false},          {"mpg", false},
        {".m1v", false},          {"a.mp2", false},
        {"a.m2ts", false},        {"a.mpg ", false},
        {"/v/clip.mpg/", false},  {"/v/movie.mpg/notes", false},
        {"/v.mpg/a", false},      {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMpegName(c.path), c.passes) << c.path;
}

// A path ending in a slash gives an empty name. A backslash does not separate, and bytes above
// 0x7F pass through unchanged.
TEST(PathParts, FileNameIsWhatFollowsTheLastSlash) {
    const struct {
        std::string path, name;
    } cases[] = {
        {"/a/b.mpg", "b.mpg"},
        {"/b.mpg", "b.mpg"},
        {"b.mpg", "b.mpg"},
        {"/a/b/", ""},
        {"/a//b.mpg", "b.mpg"},
        {"/", ""},
        {"", ""},
        {"/a/caf\xe9 \\ x.mpg", "caf\xe9 \\ x.mpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
}
