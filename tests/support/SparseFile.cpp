// SPDX-License-Identifier: GPL-3.0-or-later
#include "SparseFile.h"

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// A short write fails as well as -1, since the count must equal the whole length; empty bytes pass
// with 0.
void WriteAt(int fd, const std::string& bytes, off_t offset, const std::string& path) {
    if (::pwrite(fd, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot write " + path);
}

} // namespace

std::string WriteSparseFile(const std::string& path, const std::string& head, std::int64_t size,
                            const std::string& tail) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path);
    try {
        // The length is set on the emptied file first, so whatever the two writes don't touch
        // stays a hole.
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0)
            throw std::runtime_error("cannot size " + path);
        WriteAt(fd, head, 0, path);
        // With size 1000 and a 4-byte tail the offset is 996, so the last byte lands at 999.
        WriteAt(fd, tail, static_cast<off_t>(size) - static_cast<off_t>(tail.size()), path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return path;
}
