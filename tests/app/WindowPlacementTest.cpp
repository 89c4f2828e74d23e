// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlacement.h"

#include <gtest/gtest.h>
#include <ostream>

// Checks that ClampWindow moves a saved window position so that the window lies inside the
// desktop. Each case gives a position, a window size and the position expected, and one test body
// runs them all against 800 by 600.
struct ClampCase {
    const char* name;
    WindowPlace saved;
    int width, height;
    WindowPlace expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ClampCase& c, std::ostream* os) {
    *os << c.name;
}

class ClampWindowTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampWindowTest, PullsTheWindowInsideAnEightHundredBySixHundredDesktop) {
    const ClampCase& c = GetParam();
    const WindowPlace p = ClampWindow(c.saved, c.width, c.height, 800, 600);
    EXPECT_EQ(p.left, c.expected.left);
    EXPECT_EQ(p.top, c.expected.top);
}

// A 534 by 153 window can go no further than 800 - 534 = 266 and 600 - 153 = 447. At 900 by 700
// both limits are -100, and zero wins over them.
INSTANTIATE_TEST_SUITE_P(
    Places, ClampWindowTest,
    ::testing::Values(ClampCase{"inside", {100, 50}, 534, 153, {100, 50}},
                      ClampCase{"origin", {0, 0}, 534, 153, {0, 0}},
                      ClampCase{"beyondRightAndBottom", {5000, 5000}, 534, 153, {266, 447}},
                      ClampCase{"justFitsRight", {266, 447}, 534, 153, {266, 447}},
                      ClampCase{"onePastRight", {267, 448}, 534, 153, {266, 447}},
                      ClampCase{"negative", {-20, -5}, 534, 153, {0, 0}},
                      ClampCase{"largerThanDesktopEndsAtZero", {300, 300}, 900, 700, {0, 0}}),
    [](const auto& param) { return std::string(param.param.name); });
