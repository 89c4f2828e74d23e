// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalClose.h"

#include "CloseRequest.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Read end, then write end; -1 until InstallHandlers makes the pipe.
int pipeFds[2] = {-1, -1};

extern "C" void onSignal(int) {
    NoteCloseRequest();
    // The write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

} // namespace

void SignalClose::InstallHandlers() {
    // A second call does nothing. Non-blocking ends keep a full pipe from stalling the handler and
    // let the reading loop stop at an empty one.
    if (pipeFds[0] >= 0 || ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

SignalClose::SignalClose(QObject* parent) : QObject(parent) {
    InstallHandlers();
    if (pipeFds[0] < 0)
        return;
    notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char buf[64];
        // Emptied first, so several waiting signals give one closeRequested.
        while (::read(pipeFds[0], buf, sizeof buf) > 0) {
        }
        emit closeRequested();
    });
}

SignalClose::~SignalClose() {
    struct sigaction sa {};
    // From here on a signal ends the process at once.
    sa.sa_handler = SIG_DFL;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}
