// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipTime.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

struct TimeCase {
    std::int32_t ms;
    const char* text;
};

void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << c.ms << " ms";
}

// "3723000ms", "Minus1000ms": the row's count, which is what sets it apart.
std::string RowName(const testing::TestParamInfo<TimeCase>& row) {
    const std::int64_t ms = row.param.ms;
    return (ms < 0 ? "Minus" : "") + std::to_string(ms < 0 ? -ms : ms) + "ms";
}

class FormatClipTimeTest : public testing::TestWithParam<TimeCase> {};

TEST_P(FormatClipTimeTest, WritesHoursMinutesSeconds) {
    EXPECT_EQ(FormatClipTime(GetParam().ms), GetParam().text) << GetParam().ms << " ms";
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatClipTimeTest,
    testing::Values(TimeCase{0, "00:00:00"}, TimeCase{3723000, "01:02:03"},
                    // Seconds are cut, never rounded, in every field.
                    TimeCase{59999, "00:00:59"}, TimeCase{3599999, "00:59:59"}, TimeCase{999, "00:00:00"},
                    TimeCase{10000, "00:00:10"}, TimeCase{600000, "00:10:00"}, TimeCase{36000000, "10:00:00"},
                    // Hours grow past two digits.
                    TimeCase{360000000, "100:00:00"},
                    TimeCase{std::numeric_limits<std::int32_t>::max(), "596:31:23"},
                    // Negatives: the magnitude with a sign, and no sign for less than a second.
                    TimeCase{-1, "00:00:00"}, TimeCase{-999, "00:00:00"}, TimeCase{-1000, "-00:00:01"},
                    TimeCase{-3723999, "-01:02:03"},
                    TimeCase{std::numeric_limits<std::int32_t>::min(), "-596:31:23"}),
    RowName);

} // namespace
