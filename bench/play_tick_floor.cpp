// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a panel that follows a play ten times a second: the bare client of bench_play_floor, with a
// Qt event loop on its main thread whose only work is a 100 ms timer with an empty slot. Whatever a panel
// does at each tick comes on top of what this costs.
#include "BareClient.h"

#include <QApplication>
#include <QTimer>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    mpv_handle* mpv = StartBarePlay(argv[1]);
    if (!mpv)
        return 1;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] {});
    tick.start(100);
    int status = 1;
    std::thread waiter([&] {
        status = WaitForPlayEnd(mpv);
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    waiter.join();
    return status;
}
