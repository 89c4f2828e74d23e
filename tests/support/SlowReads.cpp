// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a run of the program: every read() from a file whose path holds the text in
// QUORVEL_SLOW_READS_NAME first sleeps QUORVEL_SLOW_READS_MS, so a clip's load lasts as long as on a
// crowded machine or a slow disk. Other files read at full speed.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

using ReadFunction = ssize_t (*)(int, void*, size_t);

bool IsSlowed(int fd) {
    const char* name = std::getenv("QUORVEL_SLOW_READS_NAME");
    if (!name || !*name)
        return false;
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return std::strstr(target, name) != nullptr;
}

// Once, so a test knows the clip's load is under way.
void Announce() {
    static std::atomic<bool> told{false};
    if (told.exchange(true))
        return;
    const char line[] = "slow reads: holding back reads of the clip\n";
    [[maybe_unused]] const ssize_t n = ::write(2, line, sizeof line - 1);
}

void Pause() {
    const char* ms = std::getenv("QUORVEL_SLOW_READS_MS");
    const long wait = ms ? std::atol(ms) : 0;
    timespec span{wait / 1000, (wait % 1000) * 1000000};
    while (::nanosleep(&span, &span) != 0) {
    }
}

} // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    static const auto real = reinterpret_cast<ReadFunction>(::dlsym(RTLD_NEXT, "read"));
    if (IsSlowed(fd)) {
        Announce();
        Pause();
    }
    return real(fd, buffer, count);
}
