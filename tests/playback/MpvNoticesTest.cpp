// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvNotices.h"

#include <gtest/gtest.h>

namespace {

// Checks IsNoticeOfHealthyClip against one message per test: a row of kLines holds the message and
// the verdict expected for it, and the suite at the end turns each row into a test of its own.
struct Line {
    const char* name;
    const char* text;
    // The verdict can hang on the numbers in the text: 10.90 s against 9.95 s is 0.95 s over and
    // expected true, 12 s against 7 s is 5 s over and expected false.
    bool healthy;
};

// mpv's words, and near misses that must still reach standard error.
const Line kLines[] = {
    {"SegmentAFrameOverEstimate", "EDL: entry 0 uses 4.540000 seconds, but file has only 4.500000 seconds.",
     true},
    {"SegmentAPacketOverEstimate",
     "EDL: entry 1 uses 30.540000 seconds, but file has only 30.420000 seconds.", true},
    {"SegmentJustUnderASecondOver",
     "EDL: entry 2 uses 10.900000 seconds, but file has only 9.950000 seconds.", true},
    {"SegmentSecondsOverEstimate", "EDL: entry 1 uses 12.000000 seconds, but file has only 7.000000 seconds.",
     false},
    {"SegmentLengthsUnreadable", "EDL: entry 0 uses many seconds, but file has only 4.500000 seconds.",
     false},
    {"SegmentOfUnknownLength", "EDL: source file 'quorvel-run://1/0' has unknown duration.", false},
    {"SameWordsElsewhere", "Seek: entry 0 uses 4.540000 seconds, but file has only 4.500000 seconds.", false},
    {"LastPictureUntimed", "No video PTS! Making something up. Using 25.000000 FPS.", true},
    {"PicturesUntimedWithin", "Ignoring further missing PTS warnings.", false},
    {"DamagedSound", "mp2: Header missing", false},
};

class MpvNotices : public testing::TestWithParam<Line> {};

TEST_P(MpvNotices, TellsTheLinesThatSayNothingWrong) {
    EXPECT_EQ(IsNoticeOfHealthyClip(GetParam().text), GetParam().healthy) << GetParam().text;
}

// Row names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, MpvNotices, testing::ValuesIn(kLines),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
