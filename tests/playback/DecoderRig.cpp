#include "DecoderRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <chrono>
#include <thread>

DecoderRig::DecoderRig(const std::string& extraConf) {
    folder.write("decoder.conf", "vo=null\nao=null\n" + extraConf);
    decoder = std::make_unique<MpvDecoder>(folder.path() + "/");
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

void Pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool PumpUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        Pump(5);
    return done();
}
