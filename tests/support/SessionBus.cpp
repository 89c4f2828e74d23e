// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionBus.h"

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

// Starts a private dbus-daemon from a configuration written on the spot and waits until it answers
// a call. The address made from the socket path goes into the configuration, the ping and the
// clients' environment, so all of them mean the same bus. The daemon's output goes to a log file
// that is read back for messages.
SessionBus::SessionBus() {
    const std::string socket = folder.file("bus");
    busAddress = "unix:path=" + socket;
    // No service directories: nothing is started on demand, so nothing outlives the bus.
    const std::string config = folder.write("bus.conf", R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>)" + busAddress + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
    const int log = ::open(folder.file("dbus.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // With --nofork the daemon stays the spawned process itself, so pid is the one to watch and to
    // end.
    pid = Spawn({"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile", "--nosyslog"}, {}, log,
                log);
    ::close(log);
    if (pid < 0)
        throw std::runtime_error("dbus-daemon cannot be started; is it installed?");
    // GetId is answered by the bus itself, so no other client is needed. --print-reply makes
    // dbus-send wait for the answer; without it a status of 0 would not show that the bus replied.
    const std::vector<std::string> ping{"dbus-send",
                                        "--bus=" + busAddress,
                                        "--print-reply",
                                        "--dest=org.freedesktop.DBus",
                                        "/org/freedesktop/DBus",
                                        "org.freedesktop.DBus.GetId"};
    AwaitServer(
        pid, "dbus-daemon", [&] { return RunCommand(ping).status == 0; }, [this] { return this->log(); });
}

SessionBus::~SessionBus() {
    stop();
}

void SessionBus::stop() {
    EndServer(pid);
}

EnvironmentChanges SessionBus::clientEnvironment() const {
    return {{"DBUS_SESSION_BUS_ADDRESS", busAddress}};
}

std::string SessionBus::log() const {
    // A log that cannot be read gives an empty text, so asking for it never replaces the failure
    // being reported.
    try {
        return ReadBytes(folder.file("dbus.log"));
    } catch (...) {
        return {};
    }
}
