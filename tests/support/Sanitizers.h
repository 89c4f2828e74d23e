// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <string>

// ASAN_OPTIONS for a child process that draws with OpenGL. The GL driver is loaded and unloaded at run time
// and leaves allocations behind whose frames are gone by the exit, so the leak check cannot tell whose they
// are; such a child checks no leaks. Every other sanitizer option stays as the test run set it.
inline std::string AsanOptionsWithoutLeakCheck() {
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string set = options ? options : "";
    return set + (set.empty() ? "" : ":") + "detect_leaks=0";
}
