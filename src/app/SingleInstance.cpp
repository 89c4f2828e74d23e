// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include "Log.h"
#include "UniqueFd.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A descriptor of path when it is a folder of this user's that nobody else may enter, checked on the
// opened folder itself so that nothing can be swapped in between the check and its use.
UniqueFd OpenOwnFolder(const std::string& path) {
    UniqueFd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (folder.get() < 0 || ::fstat(folder.get(), &st) != 0)
        return UniqueFd(-1);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        qCDebug(lcInstance, "%s is not a private folder of this user", path.c_str());
        return UniqueFd(-1);
    }
    return folder;
}

std::string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && runtime[0] == '/' ? runtime : "";
}

std::string FallbackFolder() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
    return base + "/quorvel-" + std::to_string(::getuid());
}

// The first of the runtime folder and the fallback (made here when missing) that is ours, opened.
UniqueFd OpenLockFolder(std::string& path) {
    if (const std::string runtime = RuntimeFolder(); !runtime.empty()) {
        if (UniqueFd folder = OpenOwnFolder(runtime); folder.get() >= 0) {
            path = runtime;
            return folder;
        }
    }
    const std::string fallback = FallbackFolder();
    if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST)
        return UniqueFd(-1);
    UniqueFd folder = OpenOwnFolder(fallback);
    path = folder.get() >= 0 ? fallback : "";
    return folder;
}

constexpr const char* kLockFileName = "EX_Mutex.lock";

// What a file of that type is called in a message.
const char* KindOfFile(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFLNK:
        return "a symbolic link";
    case S_IFIFO:
        return "a FIFO";
    case S_IFDIR:
        return "a folder";
    case S_IFCHR:
    case S_IFBLK:
        return "a device";
    case S_IFSOCK:
        return "a socket";
    default:
        return "no regular file";
    }
}

// The lock file, or what is wrong with what stands at its name.
struct LockFile {
    UniqueFd fd{-1};
    std::string problem; // "is a FIFO, not a plain file of ours", ...: empty when fd is the lock file
};

LockFile Refused(std::string problem) {
    return {UniqueFd(-1), std::move(problem)};
}

std::string NotOurs(mode_t mode) {
    return std::string("is ") + KindOfFile(mode) + ", not a plain file of ours";
}

// The lock file in the opened folder, made when missing. It is never reached through a link, which would
// have us make and lock a file wherever the link points, and never opened in a way that could block or
// make it our terminal. It is not made with O_EXCL, nor removed at exit: every run shares it, and removing
// it while another start opens it would let two copies run.
LockFile OpenLockFile(int folder) {
    UniqueFd lock(::openat(folder, kLockFileName,
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    struct stat st {};
    if (lock.get() < 0) {
        const int error = errno;
        if (::fstatat(folder, kLockFileName, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
            return Refused(NotOurs(st.st_mode));
        return Refused(std::string("cannot be opened (") + std::strerror(error) + ")");
    }
    if (::fstat(lock.get(), &st) != 0)
        return Refused(std::string("cannot be read (") + std::strerror(errno) + ")");
    if (!S_ISREG(st.st_mode))
        return Refused(NotOurs(st.st_mode));
    if (st.st_uid != ::getuid())
        return Refused("belongs to another user (uid " + std::to_string(st.st_uid) + ")");
    return {std::move(lock), {}};
}

} // namespace

std::string SingleInstance::LockFolder() {
    std::string path;
    OpenLockFolder(path);
    return path;
}

SingleInstance::SingleInstance() {
    std::string path;
    const UniqueFd folder = OpenLockFolder(path);
    if (folder.get() < 0) {
        qCWarning(lcInstance,
                  "no private folder for the lock (XDG_RUNTIME_DIR and %s are not this user's "
                  "alone): a second copy will not be refused",
                  FallbackFolder().c_str());
        return;
    }
    LockFile lock = OpenLockFile(folder.get());
    if (!lock.problem.empty()) {
        qCWarning(lcInstance, "%s/%s %s: a second copy will not be refused", path.c_str(), kLockFileName,
                  lock.problem.c_str());
        return;
    }
    fd = lock.fd.release();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        otherRunning = errno == EWOULDBLOCK;
        ::close(fd);
        fd = -1;
    }
}

SingleInstance::~SingleInstance() {
    if (fd >= 0)
        ::close(fd);
}
