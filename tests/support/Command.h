// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Environment changes for a child process: a name with a value is set, a name without one is removed.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

struct CommandResult {
    int status = -1;    // the exit code; -1 when it did not exit normally or could not start
    std::string output; // standard output
};

// Runs argv[0] (looked up in PATH) with the current environment changed as given and waits for it. Its
// standard error is dropped, or, with errorsToOutput, taken into the output.
CommandResult RunCommand(const std::vector<std::string>& argv, const EnvironmentChanges& changes = {},
                         bool errorsToOutput = false);

// Starts argv[0] (looked up in PATH) with the current environment changed as given, its standard output to
// outFd and its standard error to errFd (-1: as ours). The process id, or -1 when it could not start.
int Spawn(std::vector<std::string> argv, const EnvironmentChanges& changes, int outFd, int errFd);

// The exit code once pid has ended (-1 when it did not exit normally), or nothing when it is still running
// at the deadline.
std::optional<int> WaitExit(int pid, std::chrono::steady_clock::time_point deadline);

// For a server a test started as pid: returns once answers() holds; throws, with what log() gives, when
// the server ended first or did not answer within 20 s (it is then ended, and pid set to -1).
void AwaitServer(int& pid, const std::string& name, const std::function<bool()>& answers,
                 const std::function<std::string()>& log);

// Ends a server a test started: SIGTERM, SIGKILL after 10 s; pid is -1 afterwards. Nothing when pid <= 0.
void EndServer(int& pid);
