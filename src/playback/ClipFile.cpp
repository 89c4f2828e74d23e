// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipFile.h"

#include "RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens a clip as a regular file, takes its size and serves reads at any offset, read-ahead hints
// and hole checks through that one descriptor.
UniqueFd OpenClip(const std::string& path) {
    int error = 0;
    UniqueFd fd = OpenRegularFile(path, error);
    if (fd.get() < 0)
        throw ClipFileError(OpenProblem(error));
    // A regular file never blocks; plain reads from here on.
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

ClipFile::ClipFile(const std::string& path) : fd(OpenClip(path)) {
    struct stat status {};
    ::fstat(fd.get(), &status);
    // Taken once, so size() does not follow a file that grows later.
    bytes = status.st_size;
}

std::size_t ClipFile::readAt(std::int64_t offset, std::span<std::uint8_t> buffer) const {
    std::size_t done = 0;
    while (done < buffer.size()) {
        // A read may return less than was asked, so each pass asks for the rest: after 4096 of
        // 10000 bytes, 5904 more from offset + 4096.
        const ssize_t got = ::pread(fd.get(), buffer.data() + done, buffer.size() - done,
                                    static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw ClipFileError(std::strerror(errno));
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void ClipFile::prefetch(std::int64_t offset, std::int64_t length) const {
    ::posix_fadvise(fd.get(), static_cast<off_t>(offset), static_cast<off_t>(length), POSIX_FADV_WILLNEED);
}

bool ClipFile::holeFrom(std::int64_t offset) const {
    // ENXIO also comes for an offset past the end, hence the size test first; other errors count
    // as no hole. The file offset lseek moves does not matter to pread.
    return offset < bytes && ::lseek(fd.get(), static_cast<off_t>(offset), SEEK_DATA) < 0 && errno == ENXIO;
}
