// SPDX-License-Identifier: GPL-3.0-or-later
#include "TwoScreenX.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The pointers reach into the strings of args, so args must outlive the result and stay unchanged.
// exec finds the end of the list by the final null.
std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Reads the pipe to its end.
std::string Drain(int fd) {
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    // read gives 0 only once every write end is closed, so callers close their own copy before
    // calling.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    return out;
}

} // namespace

TwoScreenX::TwoScreenX() {
    // Numbers well away from the ones people and desktops use, spread by process so parallel runs rarely
    // meet; a number in use just fails to start and the next is tried.
    const int first = 300 + static_cast<int>(::getpid() % 400);
    // Process 1234 starts at 334 and tries up to 363.
    for (int number = first; number < first + 30; ++number)
        if (start(number))
            return;
    // A reason left by start() is more exact, so it is kept.
    if (why.empty())
        why = "no free display number";
}

TwoScreenX::~TwoScreenX() {
    stop();
}

bool TwoScreenX::start(int number) {
    const std::string display = ":" + std::to_string(number);
    // An X server's lock file marks the number as taken, which saves starting one that would fail.
    if (::access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0)
        return false;
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return false;
    // Both pipe ends close on exec; the child lifts that from the write end alone, so the server
    // can report through it. If the server dies, that end closes and the parent's read finishes.
    pid = ::fork();
    if (pid == 0) {
        ::fcntl(ready[1], F_SETFD, 0);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // -noreset: without it the server forgets the monitors below when the last client (xrandr) leaves.
        std::vector<std::string> args{
            "Xvfb",     display,     "-screen", "0",          "3200x1080x24",
            "-noreset", "-nolisten", "tcp",     "-displayfd", std::to_string(ready[1])};
        ::execvp("Xvfb", Argv(args).data());
        ::_exit(127);
    }
    ::close(ready[1]);
    const std::string answer = Drain(ready[0]); // the display number once it accepts clients; EOF if it died
    ::close(ready[0]);
    if (answer.empty()) {
        // Reaps a child that could not run Xvfb or lost the number. After a failed fork pid is -1
        // and this does nothing.
        stop();
        return false;
    }
    name = display;
    // The star makes COMPUTER primary. TV begins at 1280, where COMPUTER ends, and 1280 + 1920
    // fills the 3200 of the screen. xrandr printing nothing still counts as success, because the
    // optional holds an empty string.
    const bool monitors =
        RunOnDisplay(name, {"xrandr", "--setmonitor", "*COMPUTER", "1280/339x800/212+0+0", "screen"}) &&
        RunOnDisplay(name, {"xrandr", "--setmonitor", "TV", "1920/508x1080/286+1280+0", "none"});
    if (!monitors) {
        why = "xrandr could not set the two monitors";
        stop();
        // An empty name is how display() tells that no server runs; the constructor then tries the
        // next number.
        name.clear();
        return false;
    }
    return true;
}

void TwoScreenX::stop() {
    // kill takes -1 as every process it may signal and 0 as the caller's own group, so neither may
    // get through.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    // Keeps a second stop(), as from the destructor, from signalling a number the system may have
    // given away.
    pid = -1;
}

std::optional<std::string> RunOnDisplay(const std::string& display, const std::vector<std::string>& argv) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return std::nullopt;
    // Argv needs strings it can point into without const, hence the copy.
    std::vector<std::string> args = argv;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::execvp(args[0].c_str(), Argv(args).data());
        ::_exit(127);
    }
    ::close(out[1]);
    // Read before waiting: a child with more output than the pipe holds blocks until someone
    // reads, and would never exit.
    std::string text = Drain(out[0]);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Covers death by signal, the program's own error codes and the 127 of a failed exec.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

std::vector<XWindow> WindowsTitled(const std::string& display, const std::string& title) {
    std::vector<XWindow> windows;
    // xdotool reads the name as a regular expression; the anchors make it match the whole title,
    // not a part.
    const auto ids =
        RunOnDisplay(display, {"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
    if (!ids)
        return windows;
    std::istringstream list(*ids);
    std::string id;
    while (list >> id) {
        const auto shell = RunOnDisplay(display, {"xdotool", "getwindowgeometry", "--shell", id});
        // A window may close between the search and this query, so it is left out and the rest
        // still count.
        if (!shell)
            continue;
        XWindow w{id};
        std::istringstream lines(*shell);
        std::string line;
        while (std::getline(lines, line)) {
            // "WIDTH=640" splits at 5 into key WIDTH and value 640; keys not named below are
            // ignored.
            const auto eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            const std::string key = line.substr(0, eq);
            const int value = std::atoi(line.c_str() + eq + 1);
            if (key == "X")
                w.x = value;
            else if (key == "Y")
                w.y = value;
            else if (key == "WIDTH")
                w.width = value;
            else if (key == "HEIGHT")
                w.height = value;
        }
        windows.push_back(w);
    }
    return windows;
}

std::string GrabGrey(const std::string& display, int x, int y, int width, int height) {
    const std::string area = std::to_string(width) + "x" + std::to_string(height);
    // Display ":334" with x 1280 and y 0 gives ":334.0+1280,0", the form x11grab takes for a
    // corner offset.
    const std::string source = display + ".0+" + std::to_string(x) + "," + std::to_string(y);
    // One frame at a byte per pixel, row by row: 320 x 200 gives 64000 bytes. A failed grab gives
    // an empty string.
    return RunOnDisplay(display,
                        {"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "x11grab", "-video_size", area,
                         "-i", source, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"})
        .value_or("");
}
