#pragma once

#include <string>

// Keeps a second Quorvel from starting while one runs: an exclusive, non-blocking lock on a per-user lock
// file named after "EX_Mutex". The kernel drops the lock when the process ends, however it ends, so a file
// left behind by a killed instance never blocks the next start.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another instance holds the lock. A lock that cannot be set up at all (no usable folder)
    // does not keep the program from running.
    bool acquired() const { return fd >= 0 || !otherRunning; }

    // The folder of the lock file: $XDG_RUNTIME_DIR, else a private 0700 folder of this user under the
    // temporary folder.
    static std::string LockFolder();

private:
    int fd = -1;
    bool otherRunning = false;
};
