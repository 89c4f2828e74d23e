// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloseRequest.h"

#include <atomic>

namespace {

// Keeps one process-wide flag, set by the signal handler and polled by waits; relaxed order
// suffices because it guards no other data.
std::atomic<bool> closeRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

} // namespace

void NoteCloseRequest() noexcept {
    closeRequested.store(true, std::memory_order_relaxed);
}

bool CloseRequested() noexcept {
    return closeRequested.load(std::memory_order_relaxed);
}
