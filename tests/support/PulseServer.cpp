#include "PulseServer.h"
#include "Poll.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (!changes.count(text.substr(0, text.find('='))))
            result.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (value)
            result.push_back(name + "=" + *value);
    return result;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts argv with its standard output to outFd and its standard error to errFd (-1: as ours).
int Spawn(std::vector<std::string> argv, const EnvironmentChanges& changes, int outFd, int errFd) {
    std::vector<std::string> env = ChangedEnvironment(changes);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    if (errFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    pid_t pid = -1;
    const int error =
        posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, Pointers(argv).data(), Pointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// The exit code once pid has ended, or nothing when it is still running at the deadline.
std::optional<int> WaitExit(int pid, Clock::time_point deadline) {
    int status = 0;
    pid_t r = 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const bool ended = PollUntil(
        [&] {
            r = ::waitpid(pid, &status, WNOHANG);
            return r == pid || (r < 0 && errno != EINTR);
        },
        std::max(left, std::chrono::milliseconds(0)), 10ms);
    if (!ended)
        return std::nullopt;
    return r == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, const EnvironmentChanges& changes) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    // Its complaints (a server not up yet) are not the test's output.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int pid = Spawn(argv, changes, pipeFds[1], quiet);
    ::close(pipeFds[1]);
    ::close(quiet);
    CommandResult result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    // Its output has ended, so it is ending: wait for it however long that takes.
    int status = 0;
    while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (pid > 0)
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

PulseServer::PulseServer() {
    const std::string home = folder.mkdir("home");
    const std::string runtime = folder.file("run"); // 0700, as a runtime folder must be
    ::mkdir(runtime.c_str(), 0700);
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
    bool ended = false;
    const bool answered = PollUntil(
        [&] {
            ended = WaitExit(pid, Clock::now()).has_value();
            return ended || pactl({"info"}).status == 0;
        },
        20s, 10ms);
    if (ended) {
        pid = -1;
        throw std::runtime_error("pulseaudio ended at start:\n" + this->log());
    }
    if (!answered) {
        stop();
        throw std::runtime_error("pulseaudio did not answer within 20 s:\n" + this->log());
    }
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
    if (pid <= 0)
        return;
    resume();
    ::kill(pid, SIGTERM);
    if (!WaitExit(pid, Clock::now() + 10s)) {
        ::kill(pid, SIGKILL);
        WaitExit(pid, Clock::time_point::max());
    }
    pid = -1;
}

EnvironmentChanges PulseServer::clientEnvironment() const {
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
    try {
        return ReadBytes(folder.file("pulseaudio.log"));
    } catch (...) {
        return {};
    }
}
