// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Log.h"

#include <string>

// A warning of the sound subsystem's plain logic, in the audio category.
void AudioWarning(const std::string& text);
// What the sound subsystem did, in the audio category at info level (each clip's loudness and gain).
void AudioInfo(const std::string& text);
