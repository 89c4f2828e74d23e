// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TempDir.h" // temporary folders are the tests' own

#include <chrono>
#include <string>

// Small pieces the benchmarks share: the clips ffmpeg makes, finding a program.

// Runs an ffmpeg command line (the arguments after "ffmpeg -y"); throws when it fails.
void Ffmpeg(const std::string& arguments);

// The full path of a program found on $PATH; throws when there is none.
std::string FindProgram(const std::string& name);

using BenchClock = std::chrono::steady_clock;

inline double SecondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}
