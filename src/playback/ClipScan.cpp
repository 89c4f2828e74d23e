// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipScan.h"

#include "CloseRequest.h"
#include "GiveWay.h"
#include "MpegStreamScan.h"
#include "RunFinder.h"
#include "SystemStream.h"

#include <fcntl.h>
#include <vector>

namespace {

// Scans a clip on a worker thread and publishes the results under one mutex. run() looks at the
// head of the file, then either finds the timestamp runs or scans the elementary stream, whose
// progress callback feeds the length estimate. At the end it sets over, wakes the waiters and
// calls done(). The getters copy under the same mutex, so they may be called while the scan is
// going on.
constexpr std::size_t kSniffBytes = 64 << 10;
constexpr std::int64_t kEstimateAfterBytes = 1 << 20;

bool StartsWithPack(const ByteSource& file) {
    std::vector<std::uint8_t> head(kSniffBytes);
    // Cut to what was read, so that a short file is not searched in the buffer's zero filling.
    head.resize(file.readAt(0, head));
    return mpegps::FindPack(head).has_value();
}

} // namespace

// The thread starts inside this initialiser list; as worker is declared last, every member run()
// uses is already built.
ClipScan::ClipScan(std::shared_ptr<const ClipFile> clip, std::function<void()> whenDone)
    : file(std::move(clip)), done(std::move(whenDone)), worker([this](std::stop_token stop) { run(stop); }) {}

ClipScan::~ClipScan() = default;

void ClipScan::run(const std::stop_token& stop) {
    GiveWay(); // the decoder loading and playing the same clip comes first
    try {
        if (StartsWithPack(*file)) {
            // Samples here and there: no read-ahead beyond each sample.
            ::posix_fadvise(file->descriptor(), 0, 0, POSIX_FADV_RANDOM);
            // Searched without the lock, so the getters need not wait for the whole search.
            auto found = FindClipRuns(*file, stop);
            const std::lock_guard lock(mutex);
            runs = std::move(found);
        } else {
            scanElementary(stop);
        }
    } catch (const ClipFileError&) {
        // Nothing learnt: the decoder's own figures stand.
    }
    {
        // Reached after a read error too, so waiters always wake. Setting over under the lock
        // keeps a waiter from missing the notification between its test and its sleep.
        const std::lock_guard lock(mutex);
        over = true;
    }
    ended.notify_all();
    // Called without the lock, so done() may use the getters; skipped when a stop was requested,
    // as the destructor does.
    if (done && !stop.stop_requested())
        done();
}

void ClipScan::scanElementary(const std::stop_token& stop) {
    ::posix_fadvise(file->descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const auto length =
        MpegVideoLengthMs(*file, stop, [this](std::int64_t bytes, const MpegStreamScan& scan) {
            const auto ms = scan.lengthMs();
            const std::lock_guard lock(mutex);
            // -1, for no length yet, makes the estimate come back empty.
            scannedMs = ms.value_or(-1);
            scannedBytes = bytes;
            dataEnd = scan.dataEnd();
        });
    const std::lock_guard lock(mutex);
    elementaryMs = length;
}

bool ClipScan::finished() const {
    const std::lock_guard lock(mutex);
    return over;
}

bool ClipScan::waitUntil(std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock lock(mutex);
    return WaitUnlessClosing<std::chrono::steady_clock>(
        deadline, [&](auto until) { return ended.wait_until(lock, until, [this] { return over; }); });
}

std::optional<std::int64_t> ClipScan::elementaryLengthMs() const {
    const std::lock_guard lock(mutex);
    return elementaryMs;
}

std::optional<std::int64_t> ClipScan::elementaryDataEnd() const {
    const std::lock_guard lock(mutex);
    // dataEnd still moves during the scan; the length is set only after it.
    if (!elementaryMs)
        return std::nullopt;
    return dataEnd;
}

std::optional<ClipRuns> ClipScan::programRuns() const {
    const std::lock_guard lock(mutex);
    return runs;
}

std::optional<std::int64_t> ClipScan::elementaryEstimateMs() const {
    const std::lock_guard lock(mutex);
    const std::int64_t bytes = scannedBytes;
    const std::int64_t ms = scannedMs;
    if (bytes < kEstimateAfterBytes || ms <= 0)
        return std::nullopt;
    // With 2 MiB scanned holding 4000 ms, a 100 MiB file gives 4000 * 100 / 2 = 200000 ms. The
    // test above keeps the divisor from being zero.
    return static_cast<std::int64_t>(static_cast<double>(ms) * static_cast<double>(file->size()) /
                                     static_cast<double>(bytes));
}
