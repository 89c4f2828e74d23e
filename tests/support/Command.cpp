// SPDX-License-Identifier: GPL-3.0-or-later
#include "Command.h"
#include "Poll.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Starts child processes for tests, collects their output and ends them. RunCommand is for
// commands that finish by themselves: it calls Spawn, reads a pipe to its end and waits. Servers
// are started with Spawn, watched by AwaitServer and stopped by EndServer, both through WaitExit.
// An exit status can be collected once, so the server functions set the caller's pid to -1
// afterwards.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Entries named in changes are dropped first, then those with a value are added. With A="1" and B
// without a value, "A=0" and "B=2" go and "A=1" comes.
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

// The pointers refer to the strings' own buffers, so texts must outlive them unchanged. The
// closing null marks the end for exec.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

int Spawn(std::vector<std::string> argv, const EnvironmentChanges& changes, int outFd, int errFd) {
    std::vector<std::string> env = ChangedEnvironment(changes);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate does not inherit close-on-exec, so a descriptor opened with O_CLOEXEC still
    // reaches the child under its new number.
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

std::optional<int> WaitExit(int pid, Clock::time_point deadline) {
    int status = 0;
    pid_t r = 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const bool ended = PollUntil(
        [&] {
            r = ::waitpid(pid, &status, WNOHANG);
            // 0 means still running. An error other than an interruption ends the polling too and
            // gives -1.
            return r == pid || (r < 0 && errno != EINTR);
        },
        std::max(left, std::chrono::milliseconds(0)), 10ms);
    if (!ended)
        return std::nullopt;
    return r == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CommandResult RunCommand(const std::vector<std::string>& argv, const EnvironmentChanges& changes,
                         bool errorsToOutput) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    // Unless asked for, its complaints (a server not up yet) are not the test's output.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int pid = Spawn(argv, changes, pipeFds[1], errorsToOutput ? pipeFds[1] : quiet);
    ::close(pipeFds[1]);
    ::close(quiet);
    CommandResult result;
    char buffer[4096];
    // The loop ends when no write end is open any more, which is why the parent closed its own
    // copy first.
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

void AwaitServer(int& pid, const std::string& name, const std::function<bool()>& answers,
                 const std::function<std::string()>& log) {
    bool ended = false;
    const bool answered = PollUntil(
        [&] {
            // A deadline of now asks without waiting.
            ended = WaitExit(pid, Clock::now()).has_value();
            return ended || answers();
        },
        20s, 10ms);
    if (ended) {
        // The process is already collected and its number may be reused, so EndServer must not
        // signal it later.
        pid = -1;
        throw std::runtime_error(name + " ended at start:\n" + log());
    }
    if (!answered) {
        EndServer(pid);
        throw std::runtime_error(name + " did not answer within 20 s:\n" + log());
    }
}

void EndServer(int& pid) {
    // kill() with 0 or a negative number would reach whole process groups.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    if (!WaitExit(pid, Clock::now() + 10s)) {
        ::kill(pid, SIGKILL);
        WaitExit(pid, Clock::time_point::max());
    }
    pid = -1;
}
