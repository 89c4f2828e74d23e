// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioLog.h"

// Both functions pass the text through "%s", so a percent sign in it stays literal.
void AudioWarning(const std::string& text) {
    qCWarning(lcAudio, "%s", text.c_str());
}

void AudioInfo(const std::string& text) {
    qCInfo(lcAudio, "%s", text.c_str());
}
