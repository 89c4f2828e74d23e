// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorReporter.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

// A box is open for as long as its report runs (a real box runs the event loop until it is answered): also
// while a second box, opened over it, has closed again, and no longer once it failed. Once a signal sends
// the errors to standard error, no box opens.
TEST(SignalAwareReporter, KnowsWhetherABoxIsOpen) {
    struct Boxes : ErrorReporter {
        SignalAwareReporter* reporter = nullptr;
        std::vector<std::string> seen; // each report, with whether a box was open then
        void report(const std::string& text) override {
            seen.push_back(text + (reporter->boxOpen() ? " open" : " closed"));
            if (text == "under") {
                reporter->report("over");
                seen.push_back(text + (reporter->boxOpen() ? " still open" : " closed"));
            }
            if (text == "failing")
                throw std::runtime_error("the box could not be shown");
        }
    } boxes;
    SignalAwareReporter reporter(boxes);
    boxes.reporter = &reporter;

    EXPECT_FALSE(reporter.boxOpen());
    reporter.report("under");
    EXPECT_FALSE(reporter.boxOpen());
    EXPECT_THROW(reporter.report("failing"), std::runtime_error);
    EXPECT_FALSE(reporter.boxOpen());
    EXPECT_EQ(boxes.seen,
              (std::vector<std::string>{"under open", "over open", "under still open", "failing open"}));

    reporter.toStandardError();
    testing::internal::CaptureStderr();
    reporter.report("after the signal");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Quorvel: after the signal.\n");
    EXPECT_EQ(boxes.seen.size(), 4u);
}
