#pragma once

#include "PulseServer.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A temporary program folder holding a copy of the built Quorvel and its decoder.conf (video and audio
// output off), with its own lock folder, so runs never meet the user's instance or each other.
class ProgramFolderFixture {
public:
    ProgramFolderFixture();
    ~ProgramFolderFixture();
    const std::string& folder() const { return dir; } // ends in "/"
    const std::string& runtimeDir() const { return runtime; }
    std::string program() const { return dir + "Quorvel"; }

private:
    std::string root;
    std::string dir;
    std::string runtime;
};

// One run of the program, offscreen, with its output captured. It reaches no sound server but one that
// environment names (PulseServer::clientEnvironment()).
class ProgramRun {
public:
    ProgramRun(const ProgramFolderFixture& fixture, const std::vector<std::string>& arguments,
               const std::string& currentFolder = "", const EnvironmentChanges& environment = {});
    ~ProgramRun();

    int pid() const { return child; }
    void signal(int sig) const;
    // The exit code, or nothing when the run has not ended within the limit (or ended by a signal: -sig).
    std::optional<int> waitExit(std::chrono::milliseconds limit);
    // Waits until the run holds the single-instance lock, which it takes once its signal handling is set
    // up; false when it did not within the limit.
    bool waitUntilRunning(std::chrono::milliseconds limit) const;
    std::string errorOutput() const;
    // Waits until the run's standard error holds text; false when it did not within the limit. Runs log
    // the panel's debug lines (an error box shown, for one).
    bool waitForOutput(const std::string& text, std::chrono::milliseconds limit) const;

private:
    std::string lockPath;
    std::string errPath;
    int child = -1;
    bool reaped = false;
};
