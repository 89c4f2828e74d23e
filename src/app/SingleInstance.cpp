// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include "Log.h"
#include "UniqueFd.h"

#include <cerrno>
#include <cstdlib>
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

// The lock file in the opened folder, when it is a plain file of ours.
int OpenLockFile(int folder) {
    UniqueFd lock(::openat(folder, "EX_Mutex.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat st {};
    if (lock.get() < 0 || ::fstat(lock.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
        return -1;
    return lock.release();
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
    fd = folder.get() >= 0 ? OpenLockFile(folder.get()) : -1;
    if (fd < 0) {
        qCWarning(lcInstance,
                  "no private folder for the lock (XDG_RUNTIME_DIR and %s are not this user's "
                  "alone): a second copy will not be refused",
                  FallbackFolder().c_str());
        return;
    }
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
