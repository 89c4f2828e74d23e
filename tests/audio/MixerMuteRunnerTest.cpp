// SPDX-License-Identifier: GPL-3.0-or-later
#include "MixerMuteRunner.h"
#include "MixerDouble.h"
#include "TempDir.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A sound server that does not answer: every open waits until the test lets it through. Every call holds
// the double's lock, so the test reads what the worker thread did without a race.
class StuckMixer : public MixerDouble {
    template <class Result> Result record(Result result) {
        changed.notify_all();
        return result;
    }
    template <class Call> auto locked(Call call) {
        const std::lock_guard guard(lock);
        return record(call());
    }

public:
    bool open(const std::string& device) override {
        std::unique_lock guard(lock);
        ++opensWaiting;
        changed.notify_all();
        changed.wait(guard, [this] { return released; });
        --opensWaiting;
        return record(MixerDouble::open(device));
    }
    bool selectSwitch(const std::string& element) override {
        return locked([&] { return MixerDouble::selectSwitch(element); });
    }
    std::optional<bool> muted() override {
        return locked([&] { return MixerDouble::muted(); });
    }
    bool setMuted(bool on) override {
        return locked([&] { return MixerDouble::setMuted(on); });
    }
    void close() override {
        locked([&] {
            MixerDouble::close();
            return 0;
        });
    }

    void release() {
        const std::lock_guard guard(lock);
        released = true;
        changed.notify_all();
    }
    bool waitForOpen() {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, 20s, [this] { return opensWaiting > 0; });
    }
    // The log once it holds count calls; no more come after them.
    std::vector<std::string> logOf(std::size_t count) {
        std::unique_lock guard(lock);
        changed.wait_for(guard, 20s, [&] { return log.size() >= count; });
        return log;
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    int opensWaiting = 0;
};

// The panel waits for a stuck mixer only so long, at start and at exit, and the steps still happen in their
// order once the mixer answers: here after the panel is gone.
TEST(MixerMuteRunner, StuckMixerNeverHoldsThePanel) {
    TempDir runtime;
    const std::string record = MuteRecordPath(runtime.path());
    const auto mixer = std::make_shared<StuckMixer>();
    {
        MixerMuteRunner runner(mixer, record, {}, 10ms, 10ms);
        EXPECT_FALSE(runner.invertForRun(0)) << "returns while the mixer hangs";
        ASSERT_TRUE(mixer->waitForOpen());
        EXPECT_FALSE(runner.restoreAtExit());
    } // the thread is left to finish by itself
    mixer->release();
    // Inverted, set back, and released once more as the logic's end makes sure of it.
    EXPECT_EQ(mixer->logOf(12),
              (std::vector<std::string>{"open default", "select Master", "read Master", "open default",
                                        "select Master", "write Master=muted", "close", "open default",
                                        "select Master", "write Master=sounding", "close", "close"}));
    EXPECT_FALSE(FileExists(record));
}

// A mixer that answers is waited for: each step is done when its call returns, so start-up goes on with
// the line inverted, as if the panel made the calls itself.
TEST(MixerMuteRunner, AnsweringMixerIsDoneWhenTheCallReturns) {
    TempDir runtime;
    const auto mixer = std::make_shared<MixerDouble>();
    MixerMuteRunner runner(mixer, MuteRecordPath(runtime.path()));
    EXPECT_TRUE(runner.invertForRun(0));
    EXPECT_TRUE(mixer->muted("Master"));
    EXPECT_TRUE(runner.restoreAtExit());
    EXPECT_FALSE(mixer->muted("Master"));
}

// Queued in one call and waited for in another: start-up goes on while the mixer has not answered, and the
// wait returns once it has, with the line inverted. Nothing queued, nothing to wait for.
TEST(MixerMuteRunner, InversionStartedNowIsWaitedForLater) {
    TempDir runtime;
    const auto mixer = std::make_shared<StuckMixer>();
    MixerMuteRunner runner(mixer, MuteRecordPath(runtime.path()));
    EXPECT_TRUE(runner.waitForInversion()) << "no inversion queued";
    runner.startInversion(0);
    ASSERT_TRUE(mixer->waitForOpen()) << "the mixer is asked while the caller goes on";
    mixer->release();
    EXPECT_TRUE(runner.waitForInversion());
    EXPECT_EQ(mixer->logOf(7),
              (std::vector<std::string>{"open default", "select Master", "read Master", "open default",
                                        "select Master", "write Master=muted", "close"}));
    EXPECT_TRUE(runner.restoreAtExit());
}

} // namespace
