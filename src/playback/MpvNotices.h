// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// Whether a warning of libmpv's (its text, without the line end) says nothing wrong about a clip that plays
// as it should, being mpv's misreading of a healthy stream. Such lines would only bury on standard error
// what does go wrong with a clip.
bool IsNoticeOfHealthyClip(std::string_view text);
