// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>

// Looks at done() every interval until it holds or the deadline has passed; says whether it held. For what
// another process does (a program's exit, its files, a sound server, an X server's picture), which sends
// this one no event to wait on. In-process conditions wait with PumpUntil instead.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline,
               std::chrono::milliseconds interval = std::chrono::milliseconds(20));
