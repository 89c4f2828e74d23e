// SPDX-License-Identifier: GPL-3.0-or-later
#include "Intake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The paths under /v are not created, so files are picked by name alone: "B.VOB" passes whatever
// its case, and "Movies" drops out for lack of an MPEG ending. Query and fragment must be cut
// before percent-decoding: "a%23b%3Fc.mpg" has no bare # or ? to cut at and becomes "a#b?c.mpg",
// while the other order would lose its end.
TEST(Intake, DroppedUriListGivesLocalMpegFiles) {
    using Paths = std::vector<std::string>;
    const struct {
        const char* what;
        std::string uriList;
        Paths files;
    } cases[] = {
        {"mixed drop in order",
         "file:///v/a.mpg\r\nfile:///v/notes.txt\r\nfile:///v/Movies\r\nfile:///v/B.VOB\r\n",
         {"/v/a.mpg", "/v/B.VOB"}},
        {"percent-encoded bytes that are not UTF-8",
         "file:///v/caf%E9%20%82%a0.mpg\r\n",
         {"/v/caf\xe9 \x82\xa0.mpg"}},
        {"encoded reserved characters", "file:///v/a%23b%3Fc.mpg\r\n", {"/v/a#b?c.mpg"}},
        {"a stray percent stays",
         "file:///v/100%.mpg\r\nfile:///v/%zz.mpg\r\n",
         {"/v/100%.mpg", "/v/%zz.mpg"}},
        {"localhost in any case",
         "file://localhost/v/a.mpg\r\nfile://LocalHost/v/b.mpg",
         {"/v/a.mpg", "/v/b.mpg"}},
        {"remote hosts and other schemes skipped",
         "file://server/v/a.mpg\r\nfile://localhost.example/v/b.mpg\r\nhttp://x/c.mpg\r\nsmb://x/d.mpg\r\n",
         {}},
        {"comments skipped", "# file:///v/a.mpg\r\nfile:///v/b.mpg\r\n", {"/v/b.mpg"}},
        {"LF line ends and no final line end", "file:///v/a.mpg\nFILE:///v/b.mpg", {"/v/a.mpg", "/v/b.mpg"}},
        {"single-slash form", "file:/v/a.mpg", {"/v/a.mpg"}},
        {"query and fragment are no part of the path",
         "file:///v/a.mpg?x=1\r\nfile:///v/b.mpg#t\r\n",
         {"/v/a.mpg", "/v/b.mpg"}},
        {"no path, or a zero byte in it", "file://localhost\r\nfile:\r\nfile:///v/a%00.mpg\r\n", {}},
        {"nothing", "", {}},
    };
    // The order of the files is compared too, as it is the order of the drop.
    for (const auto& c : cases)
        EXPECT_EQ(DroppedMpegFiles(c.uriList), c.files) << c.what;
}

TEST(Intake, DroppedPathsHaveNoLengthBound) {
    // Far longer than the 255 bytes that common Linux file systems allow for a name, so a
    // fixed-size path buffer would show.
    const std::string longName(1000, 'n');
    EXPECT_EQ(DroppedMpegFiles("file:///v/" + longName + ".mpg\r\n"),
              std::vector<std::string>{"/v/" + longName + ".mpg"});
}

// The count taken is the smaller of the files chosen and the places left below 100: 50 chosen with
// 60 entries gives 40. A list already past the bound, such as 150 entries, must give 0;
// subtracting unsigned sizes without a check would wrap to a huge number.
TEST(Intake, OpenDialogNeverGrowsThePlaylistPastOneHundred) {
    const struct {
        std::size_t chosen, entries, taken;
    } cases[] = {
        {10, 10, 10}, {0, 0, 0},    {98, 0, 98}, {1, 97, 1}, {2, 97, 2},   {99, 0, 99},  {120, 0, 100},
        {50, 49, 50}, {50, 60, 40}, {5, 98, 2},  {5, 99, 1}, {10, 100, 0}, {10, 150, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenDialogTakeCount(c.chosen, c.entries), c.taken) << c.chosen << " chosen, " << c.entries;
}
