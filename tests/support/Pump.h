// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// Runs the event loop, through which mpv's events, timers and window events arrive, until done() holds;
// gives up after deadlineMs and returns done(). The deadline is generous on purpose: a condition that holds
// returns at once, so only a failing test waits it out.
bool PumpUntil(const std::function<bool()>& done, int deadlineMs = 20000);

// Runs the event loop for ms, for tests that show something does not happen (a paused clip stays, a failed
// clip is not skipped): they need time to pass with everything running.
void PumpFor(int ms);

// Handles the events that are already queued, then returns.
void PumpEvents();
