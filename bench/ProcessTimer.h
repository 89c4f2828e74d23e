// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Times child processes from fork to the moment they report ready (a byte on the pipe named by the
// environment variable BENCH_READY_FD), and their CPU time to exit.
struct ProcessTiming {
    double readySeconds = 0;      // fork to ready
    double cpuSeconds = 0;        // user + system of the whole run
    double userSeconds = 0;       // the two parts of cpuSeconds
    double systemSeconds = 0;     //
    double wallSeconds = 0;       // fork to exit
    long voluntarySwitches = 0;   // the process waited: wakeups it slept through
    long involuntarySwitches = 0; // the process was preempted
    long maxResidentKiB = 0;
    double windowCpuSeconds = -1; // user + system within RunOptions::cpuWindow; -1: not asked for
    // Of that, the main thread's (the GUI thread of a Qt program), to the nanosecond: a few percent of a
    // process's CPU, where the whole's own spread from run to run is larger.
    double windowMainThreadSeconds = -1;
};

ProcessTiming TimeProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                          const std::string& currentFolder = "");

// How RunProcess starts and waits for a child.
struct RunOptions {
    std::map<std::string, std::string> env; // set on top of ours
    std::vector<std::string> unset;         // taken out of ours
    std::string currentFolder;
    bool waitReady = true; // false: a program that knows nothing of the ready pipe (mpv); ready = exit
    bool quiet = false;    // standard output and error to /dev/null
    std::string errorFile; // standard error to this file instead (made or emptied)
    bool requireExitZero = true;
    // Also the child's CPU time between these two moments, in seconds after its start (all threads, from
    // /proc, at the kernel's clock tick): a stretch of its steady work, without its start and end. The child
    // must still run at the second moment.
    using Window = std::pair<double, double>;
    std::optional<Window> cpuWindow;
};

// Runs argv[0] (a path, not looked up) to its end. Throws when it does not report ready (when asked to)
// or does not exit (with 0, when asked to).
ProcessTiming RunProcess(const std::vector<std::string>& argv, const RunOptions& options);

// The middle value; of an even count, the mean of the middle two.
double Median(std::vector<double> values);

// Called by a probe once it is ready: writes the byte the timer waits for.
void SignalReady();
