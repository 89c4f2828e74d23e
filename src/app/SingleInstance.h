// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Keeps a second Quorvel from starting while one runs: an exclusive, non-blocking lock on a file named after
// "EX_Mutex" in a folder that is this user's alone. The kernel drops the lock when the process ends, however
// it ends, so a file left behind by a killed instance never blocks the next start.
//
// The folder is $XDG_RUNTIME_DIR when it is ours, else a private "quorvel-<uid>" folder under the temporary
// folder, made with mode 0700. A folder counts as ours only when it is a real folder (not a link) that this
// user owns and nobody else may enter: otherwise another user could plant a lock file and hold it, keeping
// us from starting, or remove ours and let two copies run on the same files. The lock file itself must be a
// plain file of this user's; a link at its name is never followed. When no folder is ours, or the lock
// file is not, the program runs anyway, and says on standard error what is wrong and that a second copy
// will not be refused.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another instance holds the lock.
    bool acquired() const { return !otherRunning; }

    // The private folder the lock lives in (other per-run records go beside it), or "" when there is none.
    static std::string LockFolder();

private:
    int fd = -1;
    bool otherRunning = false;
};
