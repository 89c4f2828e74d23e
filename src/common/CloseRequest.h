// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

// Whether a signal has asked the program to close. The signal handler notes it; the event loop hears of it
// only when it next runs, so every wait that could hold the GUI thread (a clip's load, a scan, a mixer step)
// also looks here and gives up at once: the close then runs without waiting for what it would end anyway.
void NoteCloseRequest() noexcept; // async-signal-safe
bool CloseRequested() noexcept;

// How often such a wait looks: well within the second a close may take.
inline constexpr std::chrono::milliseconds kCloseCheckInterval{20};

// Waits in slices of kCloseCheckInterval with wait(until) until it answers true (done), the deadline
// passes, or a close is requested; true only when done.
template <class Clock, class Wait> bool WaitUnlessClosing(typename Clock::time_point deadline, Wait wait) {
    for (;;) {
        if (CloseRequested())
            return false;
        const auto now = Clock::now();
        if (now >= deadline)
            return wait(deadline);
        if (wait(std::min<typename Clock::time_point>(deadline, now + kCloseCheckInterval)))
            return true;
    }
}
