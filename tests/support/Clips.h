// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// A clip that make_clips.sh made for this test run, by name.
inline std::string ClipPath(const std::string& name) {
    return std::string(QUORVEL_CLIPS_DIR) + "/" + name;
}
