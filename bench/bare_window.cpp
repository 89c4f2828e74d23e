// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the panel's start-up: a bare Qt window of the panel's size, shown.
#include "ProcessTimer.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quorvel"));
    window.setFixedSize(534, 128);
    window.show();
    QTimer::singleShot(0, [] {
        SignalReady();
        QCoreApplication::quit();
    });
    return QApplication::exec();
}
