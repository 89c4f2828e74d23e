#include "ProcessTimer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

ProcessTiming TimeProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                          const std::string& currentFolder) {
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe");
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        for (const auto& [k, v] : env)
            ::setenv(k.c_str(), v.c_str(), 1);
        ::setenv("BENCH_READY_FD", std::to_string(fds[1]).c_str(), 1);
        if (!currentFolder.empty() && ::chdir(currentFolder.c_str()) != 0)
            ::_exit(126);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    char byte = 0;
    const bool ready = ::read(fds[0], &byte, 1) == 1;
    const auto readyAt = std::chrono::steady_clock::now();
    ::close(fds[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    if (!ready || !WIFEXITED(status))
        throw std::runtime_error(argv[0] + " did not report ready");
    ProcessTiming t;
    t.readySeconds = std::chrono::duration<double>(readyAt - start).count();
    t.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return t;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void SignalReady() {
    const char* fd = std::getenv("BENCH_READY_FD");
    if (!fd)
        return;
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(std::atoi(fd), &byte, 1);
}
