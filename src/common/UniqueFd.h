// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>
#include <utility>

// Owns a file descriptor and closes it at the end of scope; -1 holds nothing.
class UniqueFd {
public:
    explicit UniqueFd(int descriptor) : fd(descriptor) {}
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            reset();
            fd = other.release();
        }
        return *this;
    }

    int get() const { return fd; }
    // Gives the descriptor up, so its close can be checked by the caller.
    int release() { return std::exchange(fd, -1); }

private:
    void reset() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    int fd;
};
