// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProcessTimer.h"

#include <string>
#include <vector>

class TempDir;
class XServer;

// Programs run in turns, A B A B ..., so that all see the same machine; printed: each run, the medians,
// and the ratios of the first side (Quorvel) to each other one.

struct Side {
    const char* name;
    std::vector<std::string> argv;
    RunOptions options;
    double goal = 0;  // of the first side's ratio to this one; 0: Compare's goal
    int ratioTo = -1; // when set, this side's ratio to that side (by index) is printed too
};

// Runs the sides round by round and prints the runs, their medians and the CPU time ratios of the first
// side to the others, next to the goal. With server, the X server's CPU during each run is printed and
// added in a second ratio. When every side's options ask for a CPU window, its figures (steady work
// without start and end) are printed and compared too. Returns the CPU seconds all runs (and the X server)
// used.
double Compare(const char* title, const std::vector<Side>& sides, int rounds, const XServer* server,
               double goal);

// A program folder in folder holding the given probe (a build of the real program) as "Quorvel" and the
// given decoder.conf; returns the path of "Quorvel".
std::string ProgramFolder(const TempDir& folder, const std::string& name, const std::string& probe,
                          const std::string& conf);

// The video output mpv ends up with for these options on the clip, and its GL renderer: mpv's own choice
// passes over software GL, so on Xvfb it differs from the renderer our window gets.
std::string MpvVideoOutput(const std::vector<std::string>& mpv, const std::string& clip);

// The size ("WxH") of the video window the program opens beside its panel on a single screen of that size,
// by the program's own placement rule.
std::string VideoWindowSize(int screenWidth, int screenHeight);

// How busy other work kept the machine while a benchmark ran: all CPUs' busy time from /proc/stat, less
// what the benchmark's own runs used.
class MachineUse {
public:
    MachineUse(); // counts from now
    // The load averages now, and the CPUs other work kept busy since construction on average, given the
    // CPU seconds the benchmark's own runs used meanwhile.
    std::string othersSince(double ownCpuSeconds) const;

private:
    double busySeconds;
    double wallStart;
};
