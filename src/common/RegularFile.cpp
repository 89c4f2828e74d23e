// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens files by path, refuses what is not regular, reads the rest whole under a size limit and
// puts failures into words. ReadRegularFile opens through OpenRegularFile, sorts its errno into a
// status and hands the descriptor to ReadOpenedFile; FileProblem leaves the errno cases to
// OpenProblem. The type is checked on the open descriptor, not on the path, so the file judged is
// the file read even if the name changes hands meanwhile.
UniqueFd OpenRegularFile(const std::string& path, int& error) {
    // O_NONBLOCK lets the open of a FIFO without a writer return at once, so that the type check
    // below gets to refuse it.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        error = errno;
        return fd;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        // Saved before the return, because fd's destructor then calls close, which may change
        // errno.
        error = errno;
        return UniqueFd(-1);
    }
    if (!S_ISREG(st.st_mode)) {
        error = EINVAL;
        return UniqueFd(-1);
    }
    error = 0;
    return fd;
}

namespace {

FileContents Failed(FileContents::Status status, int error) {
    FileContents result;
    result.status = status;
    result.error = error;
    return result;
}

FileContents TooLarge(std::int64_t size, std::size_t bound) {
    FileContents result;
    result.status = FileContents::Status::TooLarge;
    result.size = size;
    result.bound = bound;
    return result;
}

} // namespace

FileContents ReadRegularFile(const std::string& path, std::size_t bound) {
    int error = 0;
    const UniqueFd fd = OpenRegularFile(path, error);
    if (fd.get() < 0) {
        // ENOTDIR means that a parent in the path is not a folder, so nothing can stand at this
        // name either.
        if (error == ENOENT || error == ENOTDIR)
            return Failed(FileContents::Status::Missing, error);
        return Failed(error == EINVAL ? FileContents::Status::NotRegular : FileContents::Status::Unreadable,
                      error);
    }
    return ReadOpenedFile(fd.get(), bound);
}

FileContents ReadOpenedFile(int fd, std::size_t bound) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Failed(FileContents::Status::Unreadable, errno);
    if (!S_ISREG(st.st_mode))
        return Failed(FileContents::Status::NotRegular, EINVAL);
    // Only a positive size is cast, since a negative one would become a huge unsigned value. A
    // file of exactly bound bytes passes.
    if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > bound)
        return TooLarge(st.st_size, bound);
    FileContents result;
    // The size is a hint: the file may grow or shrink while it is read, and files under /proc say 0.
    result.bytes.reserve(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        // A signal arrived before any byte was read, so trying again loses nothing.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Failed(FileContents::Status::Unreadable, errno);
        // Checked before the append, so bytes never holds more than bound.
        if (result.bytes.size() + static_cast<std::size_t>(n) > bound)
            return TooLarge(static_cast<std::int64_t>(result.bytes.size()) + n, bound);
        result.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // Status starts as Missing, so success has to be set; an empty file also ends here, as Read
    // with no bytes.
    result.status = FileContents::Status::Read;
    return result;
}

std::string OpenProblem(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "no such file";
    case EACCES:
    case EPERM:
        return "no permission to read it";
    case EINVAL:
        return "not a regular file";
    case ELOOP:
        return "too many links in its path";
    case EISDIR:
        return "a folder, not a file";
    default:
        return std::strerror(error);
    }
}

std::string FileProblem(const FileContents& contents) {
    switch (contents.status) {
    case FileContents::Status::Read:
        return "read";
    case FileContents::Status::NotRegular:
        return "not a regular file";
    case FileContents::Status::TooLarge:
        return "too large: " + std::to_string(contents.size) + " bytes, where at most " +
               std::to_string(contents.bound) + " are read";
    case FileContents::Status::Missing:
    case FileContents::Status::Unreadable:
        break;
    }
    return OpenProblem(contents.error);
}

// The Japanese text says that the file could not be read and is therefore not overwritten;
// FileProblem's reason follows in brackets.
FileKeptError::FileKeptError(const std::string& path, const FileContents& found)
    : std::runtime_error(path + " は読み込めなかったため上書きしません (" + FileProblem(found) + ")") {}
