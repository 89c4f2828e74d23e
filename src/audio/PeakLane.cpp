// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeakLane.h"

#include "GiveWay.h"

namespace {

// Chunks (a tenth of a second of audio each, as EburMeter hands them) a lane may fall behind by: a few
// tenths of a second, so that a measurement cut short finishes at once.
constexpr std::size_t kMostWaiting = 4;

} // namespace

// The nice value is captured on the constructing thread, before the worker exists, and run then
// applies it to the worker. Channel numbers must lie below interleaved, which must not be zero, as
// measure divides by it.
PeakLane::PeakLane(int rate, std::vector<int> channels, int interleaved)
    : taken(std::move(channels)), frameChannels(interleaved),
      peaks(static_cast<unsigned>(taken.size()), static_cast<unsigned long>(rate)),
      worker([this, nice = CurrentThreadNice()] { run(nice); }) {}

PeakLane::~PeakLane() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    // The worker checks stopping before it takes another chunk, so queued ones are dropped, but
    // join still waits for the one being measured.
    changed.notify_all();
    worker.join();
}

void PeakLane::add(std::shared_ptr<const std::vector<float>> samples) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return waiting.size() < kMostWaiting; });
    waiting.push_back(std::move(samples));
    changed.notify_all();
}

double PeakLane::peak() {
    std::unique_lock lock(mutex);
    // An empty queue is not enough: busy covers the chunk already taken out but still being
    // measured.
    changed.wait(lock, [this] { return waiting.empty() && !busy; });
    return peaks.peak();
}

void PeakLane::run(int nice) {
    SetCurrentThreadNice(nice);
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stopping || !waiting.empty(); });
        if (stopping)
            return;
        const auto samples = std::move(waiting.front());
        waiting.pop_front();
        busy = true;
        changed.notify_all();
        // Measuring runs unlocked so that add can queue more meanwhile; peak keeps off peaks until
        // busy clears.
        lock.unlock();
        measure(*samples);
        lock.lock();
        busy = false;
        changed.notify_all();
    }
}

void PeakLane::measure(const std::vector<float>& samples) {
    if (!peaks.valid())
        return;
    const std::size_t frames = samples.size() / static_cast<std::size_t>(frameChannels);
    mine.resize(frames * taken.size());
    float* out = mine.data();
    // With channels 2 and 5 taken from frames of 6, frame 1 supplies samples 8 and 11.
    for (std::size_t frame = 0; frame < frames; ++frame)
        for (const int channel : taken)
            *out++ =
                samples[frame * static_cast<std::size_t>(frameChannels) + static_cast<std::size_t>(channel)];
    peaks.add(mine.data(), frames);
}
