#include "AtomicWrite.h"

#include "UniqueFd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Follows a chain of symbolic links to the file that is finally written; a missing final target is fine.
std::string resolveLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        char buf[PATH_MAX];
        const ssize_t n = readlink(current.c_str(), buf, sizeof buf - 1);
        if (n < 0)
            return current; // not a link (or not there): write here
        std::string target(buf, static_cast<size_t>(n));
        if (target.empty() || target[0] != '/') {
            const auto slash = current.rfind('/');
            target = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
        }
        current = target;
    }
    errno = ELOOP;
    fail(path);
}

void writeAll(int fd, std::string_view bytes, const std::string& what) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(what);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

} // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string target = resolveLinks(path);
    std::string temp = target + ".XXXXXX";
    UniqueFd fd(mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0)
        fail(path);
    try {
        struct stat st {};
        mode_t mode = 0;
        if (::stat(target.c_str(), &st) == 0) {
            mode = st.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd.get(), mode) != 0)
            fail(path);
        writeAll(fd.get(), bytes, path);
        if (::fsync(fd.get()) != 0)
            fail(path);
        if (::close(fd.release()) != 0)
            fail(path);
        if (::rename(temp.c_str(), target.c_str()) != 0)
            fail(path);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
}
