#pragma once

#include <unistd.h>
#include <utility>

// Owns a file descriptor and closes it at the end of scope; -1 holds nothing.
class UniqueFd {
public:
    explicit UniqueFd(int descriptor) : fd(descriptor) {}
    ~UniqueFd() {
        if (fd >= 0)
            ::close(fd);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd; }
    // Gives the descriptor up, so its close can be checked by the caller.
    int release() { return std::exchange(fd, -1); }

private:
    int fd;
};
