// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PulseServer.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A temporary program folder holding a copy of the built Quorvel and its decoder.conf (video and audio
// output off), with its own lock folder and temporary folder, so runs never meet the user's instance or
// each other.
class ProgramFolderFixture {
public:
    ProgramFolderFixture();
    ~ProgramFolderFixture();
    const std::string& folder() const { return dir; } // ends in "/"
    const std::string& runtimeDir() const { return runtime; }
    const std::string& tempDir() const { return temp; }
    std::string program() const { return dir + "Quorvel"; }
    // Hands the whole fixture to another user, for runs as that user.
    void giveTo(unsigned uid) const;

private:
    std::string root;
    std::string dir;
    std::string runtime;
    std::string temp;
};

// How a run differs from the plain one: its current folder, variables set or unset (nullopt), the user it
// runs as, the folder whose lock file shows that it is up (the fixture's runtime folder by default), and
// the program (an installed copy, say) run instead of the fixture's.
struct RunOptions {
    std::string currentFolder;
    std::map<std::string, std::optional<std::string>> environment;
    std::optional<unsigned> uid;
    std::string lockFolder;
    std::string program;
};

// One run of the program, offscreen, with its standard output and error captured. Runs log the panel's debug
// lines (an error box shown, for one) on standard error. A run reaches no sound server and no session bus but
// one its environment names (PulseServer::clientEnvironment(), SessionBus::clientEnvironment()).
class ProgramRun {
public:
    ProgramRun(const ProgramFolderFixture& fixture, const std::vector<std::string>& arguments,
               const RunOptions& options = {});
    ~ProgramRun();

    int pid() const { return child; }
    void signal(int sig) const;
    // The exit code, or nothing when the run has not ended within the limit (or ended by a signal: -sig).
    std::optional<int> waitExit(std::chrono::milliseconds limit);
    // Waits until the run holds the single-instance lock, which it takes once its signal handling is set
    // up; false when it did not within the limit.
    bool waitUntilRunning(std::chrono::milliseconds limit) const;
    std::string errorOutput() const;
    std::string standardOutput() const;
    // Waits until the run's standard error holds text; false when it did not within the limit.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds limit) const;

private:
    std::string lockPath;
    std::string errPath;
    std::string outPath;
    int child = -1;
    std::optional<int> exitStatus; // once reaped
};

// The user "nobody", for runs that must not be root.
constexpr unsigned kNobody = 65534;
