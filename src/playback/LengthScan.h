#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <thread>

// Runs the elementary-stream length scan on a thread of its own, so that it overlaps mpv's loading of the
// clip. Dropping it stops the scan within one chunk and joins the thread.
class LengthScan {
public:
    explicit LengthScan(std::string path);

    // Blocking, up to the deadline: the length, or empty when the scan failed or ran out of time.
    std::optional<std::int64_t> wait(std::chrono::steady_clock::time_point deadline);

private:
    std::promise<std::optional<std::int64_t>> promise;
    std::future<std::optional<std::int64_t>> result;
    std::jthread worker; // last: stopped and joined before the promise goes
};
