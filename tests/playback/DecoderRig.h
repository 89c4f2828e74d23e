// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clips.h"
#include "MpvDecoder.h"
#include "Pump.h"
#include "TempDir.h"
#include "VideoWindow.h"

#include <QtMessageHandler>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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

// The decoder's warnings (category quorvel.decoder), from any thread, while an object of this lives; one at a
// time. They still reach the test's output.
class DecoderWarnings {
public:
    DecoderWarnings();
    ~DecoderWarnings();
    DecoderWarnings(const DecoderWarnings&) = delete;
    DecoderWarnings& operator=(const DecoderWarnings&) = delete;

    // The lines libmpv passed on from one of its sources ("vd", "demux", "ffmpeg/audio", ...).
    std::vector<std::string> fromMpv(std::string_view source) const;

private:
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    QtMessageHandler previous = nullptr;
    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& text);
};
