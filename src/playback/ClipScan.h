// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClipFile.h"
#include "ClipRuns.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// What we learn about a clip by reading it ourselves, on a thread of its own that overlaps the decoder's
// loading: the length of an MPEG elementary video stream (which states none), or the timestamp runs of a
// program stream. Which of the two the file is, its first bytes tell: a program stream starts with a pack.
// Dropping it stops the scan within one read and joins the thread.
class ClipScan {
public:
    // done() runs on the scan's thread once the scan has ended, whatever it found.
    ClipScan(std::shared_ptr<const ClipFile> file, std::function<void()> done);
    ~ClipScan();
    ClipScan(const ClipScan&) = delete;
    ClipScan& operator=(const ClipScan&) = delete;

    bool finished() const;
    // Blocking, up to the deadline or a close request; says whether the scan has ended.
    bool waitUntil(std::chrono::steady_clock::time_point deadline) const;

    // Once finished: an elementary stream's length, or a program stream's runs (empty when the file is
    // neither, or could not be read).
    std::optional<std::int64_t> elementaryLengthMs() const;
    std::optional<ClipRuns> programRuns() const;
    // Once finished, for an elementary stream: where its last byte that is not zero ends. A file that goes
    // on far beyond it is padded.
    std::optional<std::int64_t> elementaryDataEnd() const;
    // While an elementary stream is being scanned: the length of what has been scanned, stretched to the
    // whole file by its size. Empty until a megabyte has been scanned and holds pictures.
    std::optional<std::int64_t> elementaryEstimateMs() const;

private:
    void run(const std::stop_token& stop);
    void scanElementary(const std::stop_token& stop);

    std::shared_ptr<const ClipFile> file;
    std::function<void()> done;

    mutable std::mutex mutex;
    mutable std::condition_variable ended;
    bool over = false;
    std::optional<std::int64_t> elementaryMs;
    std::optional<ClipRuns> runs;
    std::int64_t scannedBytes = 0; // of an elementary stream, so far
    std::int64_t scannedMs = -1;
    std::int64_t dataEnd = 0;

    std::jthread worker; // last: stopped and joined before the rest goes
};
