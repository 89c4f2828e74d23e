// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleChunks.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

// A buffer still held anywhere is never given out again: a lane reading it would see other samples.
TEST(SampleChunks, ABufferIsGivenAgainOnlyOnceEveryHolderHasLetGo) {
    SampleChunks chunks;
    auto first = chunks.take(100);
    ASSERT_GE(first->capacity(), 100u);
    first->assign(100, 0.5f);
    const std::vector<float>* kept = first.get();

    std::shared_ptr<const std::vector<float>> lane = first;
    first.reset();
    const auto second = chunks.take(100);
    EXPECT_NE(second.get(), kept) << "given again while a lane held it";
    EXPECT_EQ(lane->size(), 100u);
    EXPECT_EQ(lane->front(), 0.5f);

    // The last holder lets go on a thread of its own, as a lane does.
    std::thread([held = std::move(lane)]() mutable { held.reset(); }).join();
    const auto third = chunks.take(200);
    EXPECT_EQ(third.get(), kept) << "not used again once free";
    EXPECT_TRUE(third->empty());
    EXPECT_GE(third->capacity(), 200u);
}
