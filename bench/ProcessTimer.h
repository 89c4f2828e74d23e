#pragma once

#include <map>
#include <string>
#include <vector>

// Times child processes from fork to the moment they report ready (a byte on the pipe named by the
// environment variable BENCH_READY_FD), and their CPU time to exit.
struct ProcessTiming {
    double readySeconds = 0; // fork to ready
    double cpuSeconds = 0;   // user + system of the whole run
};

ProcessTiming TimeProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                          const std::string& currentFolder = "");

double Median(std::vector<double> values);

// Called by a probe once it is ready: writes the byte the timer waits for.
void SignalReady();
