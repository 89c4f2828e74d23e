// SPDX-License-Identifier: GPL-3.0-or-later
#include "PulseServer.h"

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// Runs pulseaudio as a child process and controls it through pactl over a Unix socket in the
// temporary folder. The constructor prepares the folders, spawns the server with its output going
// to a log file, and polls with pactl until it answers. Failures of later pactl calls throw with
// the log or pactl's own output. The destructor stops the server in its body, before the folder
// member is destroyed.
PulseServer::PulseServer() {
    const std::string home = folder.mkdir("home");
    const std::string runtime = folder.file("run"); // 0700, as a runtime folder must be
    ::mkdir(runtime.c_str(), 0700);
    // The server puts its native socket at pulse/native below XDG_RUNTIME_DIR, so this path must
    // match the environment it is spawned with.
    socket = runtime + "/pulse/native";
    const int log =
        ::open(folder.file("pulseaudio.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // No session bus and no display: the server must not start a bus daemon of its own that outlives it.
    pid = Spawn({"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--load=module-null-sink",
                 "--load=module-native-protocol-unix", "--log-target=stderr"},
                {{"HOME", home},
                 {"XDG_RUNTIME_DIR", runtime},
                 {"XDG_CONFIG_HOME", home + "/.config"},
                 {"PULSE_SERVER", std::nullopt},
                 {"DISPLAY", std::nullopt},
                 {"DBUS_SESSION_BUS_ADDRESS", std::nullopt}},
                log, log);
    ::close(log);
    if (pid < 0)
        throw std::runtime_error("pulseaudio cannot be started; is it installed?");
    AwaitServer(
        pid, "pulseaudio", [&] { return pactl({"info"}).status == 0; }, [this] { return this->log(); });
}

PulseServer::~PulseServer() {
    stop();
}

void PulseServer::freeze() const {
    ::kill(pid, SIGSTOP);
}

void PulseServer::resume() const {
    ::kill(pid, SIGCONT);
}

void PulseServer::stop() {
    // The check matters: kill() with a pid of -1 signals every process the user may signal.
    if (pid > 0)
        resume(); // a frozen server never acts on SIGTERM
    EndServer(pid);
}

EnvironmentChanges PulseServer::clientEnvironment() const {
    // The address names the socket outright, so a client does not look for a server by itself;
    // HOME is the one the server runs with.
    return {{"PULSE_SERVER", "unix:" + socket}, {"HOME", folder.file("home")}};
}

CommandResult PulseServer::pactl(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{"pactl", "--server=unix:" + socket};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunCommand(argv, clientEnvironment());
}

bool PulseServer::sinkMuted() const {
    const CommandResult result = pactl({"get-sink-mute", "@DEFAULT_SINK@"});
    if (result.status != 0)
        throw std::runtime_error("pactl get-sink-mute failed:\n" + log());
    // Output with neither word falls through to the throw below, so an unexpected answer is not
    // taken for unmuted.
    if (result.output.find("yes") != std::string::npos)
        return true;
    if (result.output.find("no") != std::string::npos)
        return false;
    throw std::runtime_error("pactl get-sink-mute says: " + result.output);
}

void PulseServer::setSinkMuted(bool muted) const {
    if (pactl({"set-sink-mute", "@DEFAULT_SINK@", muted ? "1" : "0"}).status != 0)
        throw std::runtime_error("pactl set-sink-mute failed:\n" + log());
}

std::string PulseServer::log() const {
    // Used while failure messages are being built, so an unreadable log gives an empty text
    // instead of an exception that would hide the real failure.
    try {
        return ReadBytes(folder.file("pulseaudio.log"));
    } catch (...) {
        return {};
    }
}
