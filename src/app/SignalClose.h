// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the GUI thread, so a logout or a kill closes the
// window the way its close box does and the shutdown sequence always runs. The handler only writes a byte
// to a pipe; everything else happens in the event loop.
class SignalClose : public QObject {
    Q_OBJECT
public:
    // Catches the signals from here on; a signal that comes before the event loop runs waits in the pipe
    // and closes the window as soon as the loop starts. Call first thing in main.
    static void InstallHandlers();

    // Delivers the caught signals as closeRequested; needs the application object.
    explicit SignalClose(QObject* parent = nullptr);
    ~SignalClose() override;

signals:
    void closeRequested();

private:
    QSocketNotifier* notifier = nullptr;
};
