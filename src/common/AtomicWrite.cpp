// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtomicWrite.h"

#include "UniqueFd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

[[noreturn]] void fail(const std::string& what, int error = errno) {
    throw std::system_error(error, std::generic_category(), what);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows a chain of symbolic links to the file that is finally written; a missing final target is fine.
std::string resolveLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), buf, sizeof buf - 1);
        if (n < 0)
            return current; // not a link (or not there): write here
        std::string target(buf, static_cast<size_t>(n));
        if (target.empty() || target[0] != '/')
            target =
                (current.find('/') == std::string::npos ? std::string() : folderOf(current) + "/") + target;
        current = target;
    }
    fail(path, ELOOP);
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

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The name the bytes take beside the target just before they replace it. It is the same for every write of
// the target, and only we write it, so whatever a killed write left under it is ours to remove.
std::string stagedName(const std::string& target) {
    return target + ".quorvel-new";
}

// The file that receives the bytes, with the name it is renamed from (empty while it has none).
struct Staging {
    UniqueFd fd{-1};
    std::string name;
};

Staging stageUnnamed(const std::string& target, mode_t mode) {
    Staging s;
    s.fd = UniqueFd(::open(folderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    return s;
}

Staging stageNamed(const std::string& target, const std::string& path) {
    Staging s;
    s.name = stagedName(target);
    ::unlink(s.name.c_str());
    s.fd = UniqueFd(::open(s.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (s.fd.get() < 0)
        fail(path);
    return s;
}

// Gives a complete unnamed file its name beside the target.
void nameStaged(Staging& s, const std::string& target, const std::string& path) {
    const std::string procPath = "/proc/self/fd/" + std::to_string(s.fd.get());
    const std::string name = stagedName(target);
    ::unlink(name.c_str()); // left by a write that was killed between naming and renaming
    if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
        fail(path);
    s.name = name;
}

void syncFolder(const std::string& target) {
    const UniqueFd folder(::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get()); // the rename itself reaches the disk; a failure here loses nothing
}

} // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes, AtLink atLink) {
    const std::string target = atLink == AtLink::WriteTarget ? resolveLinks(path) : path;
    struct stat st {};
    // A link that is to be replaced counts as nothing there: the rename puts the file in its place.
    const bool exists =
        ::lstat(target.c_str(), &st) == 0 && !(atLink == AtLink::Replace && S_ISLNK(st.st_mode));
    if (exists && !S_ISREG(st.st_mode))
        fail(path + ": not a regular file", EINVAL);
    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~currentUmask());

    Staging staged = stageUnnamed(target, mode);
    if (staged.fd.get() < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            fail(path);
        staged = stageNamed(target, path); // a file system without unnamed files
    }
    try {
        if (::fchmod(staged.fd.get(), mode) != 0)
            fail(path);
        writeAll(staged.fd.get(), bytes, path);
        if (::fsync(staged.fd.get()) != 0)
            fail(path);
        if (staged.name.empty())
            nameStaged(staged, target, path);
        if (::close(staged.fd.release()) != 0)
            fail(path);
        if (::rename(staged.name.c_str(), target.c_str()) != 0)
            fail(path);
    } catch (...) {
        if (!staged.name.empty())
            ::unlink(staged.name.c_str());
        throw;
    }
    syncFolder(target);
}

std::string WriteProblem(const std::system_error& error) {
    switch (error.code().value()) {
    case EACCES:
    case EPERM:
        return "no permission to write there";
    case ENOSPC:
        return "the disk is full";
    case EDQUOT:
        return "over the disk quota";
    case EROFS:
        return "a read-only file system";
    case ENOENT:
    case ENOTDIR:
        return "no such folder";
    case EINVAL:
    case EISDIR:
        return "not a regular file";
    default:
        return std::strerror(error.code().value());
    }
}
