// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderRig.h"

#include <QGuiApplication>
#include <cstring>

// Runs a real MpvDecoder for tests and collects the warnings it logs. The conf file must be
// written before the decoder is made on its folder and started. The warning collector hooks Qt's
// message handler and is found again through one global pointer.
DecoderRig::DecoderRig(const std::string& extraConf, std::chrono::milliseconds scanWait) {
    folder.write("decoder.conf", "vo=null\nao=null\n" + extraConf);
    decoder = std::make_unique<MpvDecoder>(folder.path() + "/", scanWait);
    decoder->DeviceStartUp();
}

void DecoderRig::run(const std::string& path) {
    decoder->setInputFileName(path);
    decoder->PlayerRun();
}

VideoWindow* FindVideoWindow() {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* video = qobject_cast<VideoWindow*>(window))
            return video;
    return nullptr;
}

namespace {

DecoderWarnings* gWarnings = nullptr;

} // namespace

DecoderWarnings::DecoderWarnings() {
    // Set before the handler goes in, since keep uses the pointer unchecked; the destructor undoes
    // both in reverse.
    gWarnings = this;
    previous = qInstallMessageHandler(&DecoderWarnings::keep);
}

DecoderWarnings::~DecoderWarnings() {
    qInstallMessageHandler(previous);
    gWarnings = nullptr;
}

void DecoderWarnings::keep(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Forwarded before the filter, so messages that are not kept still get through.
    if (gWarnings->previous)
        gWarnings->previous(type, context, text);
    if (type != QtWarningMsg || !context.category || std::strcmp(context.category, "quorvel.decoder") != 0)
        return;
    const std::lock_guard lock(gWarnings->mutex);
    gWarnings->lines.push_back(text.toStdString());
}

std::vector<std::string> DecoderWarnings::fromMpv(std::string_view source) const {
    // The closing space makes the source match whole: "vd" does not find lines from "vd/x".
    const std::string prefix = "mpv " + std::string(source) + " ";
    std::vector<std::string> found;
    const std::lock_guard lock(mutex);
    for (const std::string& line : lines)
        if (line.starts_with(prefix))
            found.push_back(line);
    return found;
}
