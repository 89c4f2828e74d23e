// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenedFile.h"

#include <cerrno>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads a regular file from a descriptor the caller opened and still owns: nothing here closes it.
// Type and size are checked on the descriptor, then bytes are read until the end or the bound, and
// a failed check or read comes back as a status in FileContents. Reading starts at the
// descriptor's current offset, so it must stand at the start for the whole file to be returned.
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

FileContents ReadOpenedFile(int fd, std::size_t bound) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Failed(FileContents::Status::Unreadable, errno);
    if (!S_ISREG(st.st_mode))
        return Failed(FileContents::Status::NotRegular, EINVAL);
    if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > bound)
        return TooLarge(st.st_size, bound);
    FileContents result;
    result.bytes.reserve(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Failed(FileContents::Status::Unreadable, errno);
        // With a bound of 4096 and 4000 bytes held, a read of 200 gives TooLarge with size 4200:
        // the count so far, not necessarily the file's full size.
        if (result.bytes.size() + static_cast<std::size_t>(n) > bound)
            return TooLarge(static_cast<std::int64_t>(result.bytes.size()) + n, bound);
        result.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    result.status = FileContents::Status::Read;
    return result;
}
