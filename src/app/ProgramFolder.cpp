#include "ProgramFolder.h"

#include <climits>
#include <unistd.h>

std::string ExecutablePath() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("./Quorvel");
}

std::string ProgramFolder() {
    const std::string exe = ExecutablePath();
    return exe.substr(0, exe.rfind('/') + 1);
}
