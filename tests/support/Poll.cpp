// SPDX-License-Identifier: GPL-3.0-or-later
#include "Poll.h"

#include <thread>

bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline,
               std::chrono::milliseconds interval) {
    // A deadline far beyond any test (as from a time_point::max()) must not wrap round when added.
    const auto now = std::chrono::steady_clock::now();
    const auto end = deadline >= std::chrono::hours(24 * 365) ? std::chrono::steady_clock::time_point::max()
                                                              : now + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}
