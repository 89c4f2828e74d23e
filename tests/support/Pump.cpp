// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

bool PumpUntil(const std::function<bool()>& done, int deadlineMs) {
    QElapsedTimer clock;
    clock.start();
    // Wakes the wait below often, so conditions that change without an event (another thread, another
    // process) are seen soon.
    QTimer wake;
    wake.start(2);
    while (!done()) {
        if (clock.elapsed() > deadlineMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void PumpFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    PumpUntil([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

void PumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
