// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Command.h"
#include "TempDir.h"

#include <string>

// A D-Bus session bus of the test's own, in a temporary folder: a dbus-daemon that listens on a socket
// there, starts no services, and lets every client own any name and watch every message. Started in the
// constructor, which returns once the bus answers (and throws when it does not); stopped by its process id
// in the destructor, which also ends every client's connection.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    const std::string& address() const { return busAddress; }
    // What a client needs to find this bus and no other.
    EnvironmentChanges clientEnvironment() const;
    // What the daemon printed, for failure messages.
    std::string log() const;

private:
    void stop();

    TempDir folder;
    std::string busAddress;
    int pid = -1;
};
