#include "DecoderRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <thread>

DecoderRig::DecoderRig(const std::string& extraConf, std::chrono::milliseconds scanWait) {
    folder.write("decoder.conf", "vo=null\nao=null\n" + extraConf);
    decoder = std::make_unique<MpvDecoder>(folder.path() + "/", scanWait);
    decoder->DeviceStartUp();
}

void DecoderRig::run(const std::string& path) {
    decoder->setInputFileName(path);
    decoder->PlayerRun();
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
