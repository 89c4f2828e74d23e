// SPDX-License-Identifier: GPL-3.0-or-later
#include "MixerMuteRunner.h"

#include "CloseRequest.h"

#include "Mixer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

// What the worker thread and the runner share; the thread keeps it alive for as long as it runs, so a
// thread left to finish after the runner is gone still has its mixer.
struct MixerMuteRunner::Shared {
    Shared(std::shared_ptr<Mixer> m, std::string recordFile, MixerMute::Warn warn)
        : mixer(std::move(m)), mute(*mixer, std::move(recordFile), std::move(warn)) {}

    struct Step {
        void (*run)(MixerMute&, std::int32_t);
        std::int32_t argument;
    };

    std::shared_ptr<Mixer> mixer;
    MixerMute mute;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Step> steps;
    std::uint64_t posted = 0;
    std::uint64_t finished = 0;
    bool stopping = false;
};

MixerMuteRunner::MixerMuteRunner(std::shared_ptr<Mixer> mixer, std::string recordFile, MixerMute::Warn warn,
                                 std::chrono::milliseconds start, std::chrono::milliseconds exit)
    : shared(std::make_shared<Shared>(std::move(mixer), std::move(recordFile), std::move(warn))),
      startWait(start), exitWait(exit) {
    worker = std::thread([s = shared] { Work(s); });
}

MixerMuteRunner::~MixerMuteRunner() {
    if (!exitRun)
        restoreAtExit();
    bool idle = false;
    {
        const std::lock_guard guard(shared->lock);
        shared->stopping = true;
        idle = shared->finished == shared->posted;
    }
    shared->changed.notify_all();
    if (idle)
        worker.join(); // it only has to see the stop
    else
        worker.detach();
}

// The start gives up waiting when a close is requested: the step then runs on, and the exit's restore,
// queued behind it, is waited for as usual.
bool MixerMuteRunner::invertForRun(std::int32_t muteLineIndex) {
    startInversion(muteLineIndex);
    return waitForInversion();
}

void MixerMuteRunner::startInversion(std::int32_t muteLineIndex) {
    inversion = post([](MixerMute& mute, std::int32_t line) { mute.invertForRun(line); }, muteLineIndex);
}

bool MixerMuteRunner::waitForInversion() {
    return inversion == 0 || waitFor(inversion, startWait, true);
}

bool MixerMuteRunner::restoreAtExit() {
    exitRun = true;
    return waitFor(post([](MixerMute& mute, std::int32_t) { mute.restoreAtExit(); }, 0), exitWait, false);
}

std::uint64_t MixerMuteRunner::post(Step step, std::int32_t argument) {
    const std::lock_guard guard(shared->lock);
    shared->steps.push_back({step, argument});
    shared->changed.notify_all();
    return ++shared->posted;
}

bool MixerMuteRunner::waitFor(std::uint64_t ticket, std::chrono::milliseconds wait, bool unlessClosing) {
    std::unique_lock guard(shared->lock);
    const auto done = [&](std::chrono::steady_clock::time_point until) {
        return shared->changed.wait_until(guard, until, [&] { return shared->finished >= ticket; });
    };
    const auto deadline = std::chrono::steady_clock::now() + wait;
    return unlessClosing ? WaitUnlessClosing<std::chrono::steady_clock>(deadline, done) : done(deadline);
}

void MixerMuteRunner::Work(const std::shared_ptr<Shared>& shared) {
    std::unique_lock guard(shared->lock);
    for (;;) {
        shared->changed.wait(guard, [&] { return shared->stopping || !shared->steps.empty(); });
        if (shared->steps.empty())
            return;
        const Shared::Step step = shared->steps.front();
        shared->steps.pop_front();
        guard.unlock();
        try {
            step.run(shared->mute, step.argument);
        } catch (...) {
            // Nothing may leave the thread; the mixer steps report their own failures.
        }
        guard.lock();
        ++shared->finished;
        shared->changed.notify_all();
    }
}
