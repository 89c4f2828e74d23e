#include "SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder only this user can write, so nobody else can plant or hold our lock file.
bool PrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

} // namespace

std::string SingleInstance::LockFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        return runtime;
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
    const std::string folder = base + "/quorvel-" + std::to_string(::getuid());
    return PrivateFolder(folder) ? folder : std::string();
}

SingleInstance::SingleInstance() {
    const std::string folder = LockFolder();
    if (folder.empty())
        return;
    const std::string path = folder + "/EX_Mutex.lock";
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        otherRunning = (errno == EWOULDBLOCK);
        ::close(fd);
        fd = -1;
    }
}

SingleInstance::~SingleInstance() {
    if (fd >= 0)
        ::close(fd);
}
