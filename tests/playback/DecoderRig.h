// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clips.h"
#include "MpvDecoder.h"
#include "Pump.h"
#include "TempDir.h"
#include "VideoWindow.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// The real decoder with video and audio output off, in a program folder of its own.
class DecoderRig {
public:
    explicit DecoderRig(const std::string& extraConf = "",
                        std::chrono::milliseconds scanWait = std::chrono::milliseconds(1000));
    // Loads and plays a clip (blocking, as the panel does).
    void run(const std::string& path);

    TempDir folder;
    std::unique_ptr<MpvDecoder> decoder;
};

// The decoder's video window, when it made one.
VideoWindow* FindVideoWindow();
