// SPDX-License-Identifier: GPL-3.0-or-later
#include "XServer.h"

#include "BenchSupport.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The display numbers to try, from BENCH_XVFB_DISPLAYS ("50-59") on a machine where each user keeps to a
// range of their own; by default none, and Xvfb picks the first free one itself.
std::vector<std::string> DisplaysToTry() {
    const char* range = std::getenv("BENCH_XVFB_DISPLAYS");
    int first = 0, last = -1;
    if (!range || std::sscanf(range, "%d-%d", &first, &last) != 2)
        return {""};
    std::vector<std::string> displays;
    for (int number = first; number <= last; ++number)
        displays.push_back(":" + std::to_string(number));
    return displays;
}

} // namespace

XServer::XServer(const std::string& screen) {
    for (const std::string& display : DisplaysToTry())
        if (start(screen, display))
            return;
    throw std::runtime_error("Xvfb did not start");
}

// -noreset: the monitors xrandr sets stay when its connection ends.
// -displayfd: the server writes its display number there once it accepts clients; with a number given it
// uses that one, and ends at once when it is taken.
bool XServer::start(const std::string& screen, const std::string& display) {
    const std::string program = FindProgram("Xvfb");
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    pid = ::fork();
    if (pid == 0) {
        ::fcntl(fds[1], F_SETFD, 0);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{program, "-displayfd", fd,    "-screen", "0",
                                      screen,  "-nolisten",  "tcp", "-noreset"};
        if (!display.empty())
            args.insert(args.begin() + 1, display);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.empty()) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
        return false;
    }
    name = ":" + number;
    return true;
}

XServer::~XServer() {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

double XServer::cpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which sits in parentheses and may hold spaces: utime and stime are
    // fields 14 and 15 of the line, the 12th and 13th after the ")".
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 0; i < 11; ++i)
        rest >> field;
    double user = 0, system = 0;
    rest >> user >> system;
    return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void XServer::serveThisProcess() const {
    setenv("DISPLAY", name.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}

void XServer::splitIntoComputerAndTv() const {
    const std::string xrandr = FindProgram("xrandr") + " -d " + name + " --setmonitor ";
    for (const char* monitor :
         {"'*COMPUTER' 1280/339x800/212+0+0 screen", "TV 1920/508x1080/286+1280+0 none"})
        if (std::system((xrandr + monitor + " >/dev/null").c_str()) != 0)
            throw std::runtime_error("xrandr could not set the monitor " + std::string(monitor));
}
