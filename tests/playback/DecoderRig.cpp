// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderRig.h"

#include <QGuiApplication>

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
