// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

UniqueFd OpenRegularFile(const std::string& path, int& error) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        error = errno;
        return fd;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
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

} // namespace

FileContents ReadRegularFile(const std::string& path) {
    int error = 0;
    const UniqueFd fd = OpenRegularFile(path, error);
    if (fd.get() < 0) {
        if (error == ENOENT || error == ENOTDIR)
            return Failed(FileContents::Status::Missing, error);
        return Failed(error == EINVAL ? FileContents::Status::NotRegular : FileContents::Status::Unreadable,
                      error);
    }
    FileContents result;
    struct stat st {};
    ::fstat(fd.get(), &st);
    // The size is a hint: the file may grow or shrink while it is read.
    result.bytes.reserve(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Failed(FileContents::Status::Unreadable, errno);
        result.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    result.status = FileContents::Status::Read;
    return result;
}

std::string FileProblem(const FileContents& contents) {
    switch (contents.status) {
    case FileContents::Status::Read:
        return "read";
    case FileContents::Status::NotRegular:
        return "not a regular file";
    case FileContents::Status::Missing:
    case FileContents::Status::Unreadable:
        break;
    }
    return std::strerror(contents.error);
}

FileKeptError::FileKeptError(const std::string& path, const FileContents& found)
    : std::runtime_error(path + " は読み込めなかったため上書きしません (" + FileProblem(found) + ")") {}
