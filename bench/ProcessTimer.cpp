// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessTimer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs a child process and gathers its times from three sources: the ready byte on a pipe, samples
// of /proc during the run, and the resource usage wait4 returns at the end. RunProcess goes
// through them in that order, as /proc figures can only be sampled before the child is reaped. The
// ready, window and exit status checks wait until after wait4, so the child is already collected
// when they throw. SignalReady is the child's end of the pipe and finds it through the
// environment.
double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs in the forked child and leaves only through execv or _exit, so the parent's buffered output
// and exit handlers are not run a second time. The exit status tells which step failed: 126 the
// folder, 125 the error file, 127 the exec itself.
[[noreturn]] void StartChild(const std::vector<std::string>& argv, const RunOptions& options, int readyFd) {
    for (const auto& name : options.unset)
        ::unsetenv(name.c_str());
    // Set after the removals, so a name in both lists ends up set.
    for (const auto& [k, v] : options.env)
        ::setenv(k.c_str(), v.c_str(), 1);
    if (readyFd >= 0)
        ::setenv("BENCH_READY_FD", std::to_string(readyFd).c_str(), 1);
    if (!options.currentFolder.empty() && ::chdir(options.currentFolder.c_str()) != 0)
        ::_exit(126);
    if (options.quiet) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
    // Comes after the quiet redirection so that the file wins for standard error while standard
    // output stays silenced.
    if (!options.errorFile.empty()) {
        const int file = ::open(options.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file < 0)
            ::_exit(125);
        ::dup2(file, 2);
    }
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// user + system of the whole process so far (its threads that ended included), from /proc/PID/stat.
double CpuSecondsSoFar(pid_t child) {
    std::ifstream file("/proc/" + std::to_string(child) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto name = stat.rfind(')'); // the program's name may hold spaces and parentheses
    if (name == std::string::npos)
        throw std::runtime_error("no /proc stat of the child");
    // Skips the parenthesis and the space after it, so the first field read is number 3. The loop
    // discards eleven fields and leaves the stream at field 14.
    std::istringstream fields(stat.substr(name + 2));
    std::string field;
    for (int i = 3; i < 14; ++i) // state (3) to cmajflt (13)
        fields >> field;
    double user = 0, system = 0;
    fields >> user >> system; // utime (14), stime (15) in clock ticks
    return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The CPU time of the child's main thread so far, from the scheduler's own account (nanoseconds).
double MainThreadCpuSecondsSoFar(pid_t child) {
    const std::string path =
        "/proc/" + std::to_string(child) + "/task/" + std::to_string(child) + "/schedstat";
    std::ifstream in(path);
    double nanoseconds = 0;
    if (!(in >> nanoseconds))
        throw std::runtime_error("no " + path);
    return nanoseconds / 1e9;
}

bool StillRuns(pid_t child) {
    // WNOWAIT leaves an ended child waitable, so that wait4 in RunProcess can still collect its
    // status and usage. With WNOHANG, a child that still runs gives success and a si_pid of 0.
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

// The child's CPU time, and its main thread's, between the window's two moments after start; -1 when it
// ended before the second.
std::pair<double, double> CpuWithin(pid_t child, std::chrono::steady_clock::time_point start,
                                    RunOptions::Window window) {
    using Seconds = std::chrono::duration<double>;
    const auto at = [&](double s) {
        return start + std::chrono::duration_cast<std::chrono::nanoseconds>(Seconds(s));
    };
    // Both moments are absolute, counted from just before the fork and not from the ready byte.
    // With a window of {2, 7} the result is the CPU time used between 2 s and 7 s after the start.
    std::this_thread::sleep_until(at(window.first));
    if (!StillRuns(child))
        return {-1, -1};
    const double first = CpuSecondsSoFar(child), firstMain = MainThreadCpuSecondsSoFar(child);
    std::this_thread::sleep_until(at(window.second));
    if (!StillRuns(child))
        return {-1, -1};
    return {CpuSecondsSoFar(child) - first, MainThreadCpuSecondsSoFar(child) - firstMain};
}

} // namespace

ProcessTiming TimeProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                          const std::string& currentFolder) {
    RunOptions options;
    options.env = env;
    options.currentFolder = currentFolder;
    // A non-zero exit is accepted here; a child killed by a signal still makes RunProcess throw.
    options.requireExitZero = false;
    return RunProcess(argv, options);
}

ProcessTiming RunProcess(const std::vector<std::string>& argv, const RunOptions& options) {
    int fds[2] = {-1, -1};
    // Close-on-exec on our end only, so a child never holds it and keeps our read from seeing its exit.
    if (options.waitReady && ::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // Both ends were made close-on-exec. Clearing the flag in the child alone lets the write
        // end survive execv, while the read end closes there.
        if (options.waitReady)
            ::fcntl(fds[1], F_SETFD, 0);
        StartChild(argv, options, fds[1]);
    }
    bool ready = true;
    auto readyAt = start;
    // Our copy of the write end has to be closed before the read: otherwise a child that dies
    // without reporting would leave the read blocked for good. With it closed, the read returns 0
    // and ready becomes false.
    if (options.waitReady) {
        ::close(fds[1]);
        char byte = 0;
        ready = ::read(fds[0], &byte, 1) == 1;
        readyAt = std::chrono::steady_clock::now();
        ::close(fds[0]);
    }
    // The pair is -1 both when no window was asked for and when the child ended too early; the
    // check further down tells them apart by cpuWindow.
    const auto [window, windowMain] =
        options.cpuWindow ? CpuWithin(child, start, *options.cpuWindow) : std::pair{-1.0, -1.0};
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!options.waitReady)
        readyAt = end;
    if (!ready)
        throw std::runtime_error(argv[0] + " did not report ready");
    if (options.cpuWindow && window < 0)
        throw std::runtime_error(argv[0] + " ended before its measured stretch did");
    if (!WIFEXITED(status) || (options.requireExitZero && WEXITSTATUS(status) != 0))
        throw std::runtime_error(argv[0] + " did not end well (status " + std::to_string(status) + ")");
    ProcessTiming t;
    t.readySeconds = std::chrono::duration<double>(readyAt - start).count();
    t.wallSeconds = std::chrono::duration<double>(end - start).count();
    t.userSeconds = Seconds(usage.ru_utime);
    t.systemSeconds = Seconds(usage.ru_stime);
    t.cpuSeconds = t.userSeconds + t.systemSeconds;
    t.voluntarySwitches = usage.ru_nvcsw;
    t.involuntarySwitches = usage.ru_nivcsw;
    t.maxResidentKiB = usage.ru_maxrss;
    t.windowCpuSeconds = window;
    t.windowMainThreadSeconds = windowMain;
    return t;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // For {4, 1, 3, 2} the sorted values are 1, 2, 3, 4 and half is 2, so the result is (2 + 3) /
    // 2 = 2.5.
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

void SignalReady() {
    const char* fd = std::getenv("BENCH_READY_FD");
    // Without the variable nobody is waiting, so a probe started by hand goes on as usual.
    if (!fd)
        return;
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(std::atoi(fd), &byte, 1);
}
