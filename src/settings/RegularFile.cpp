/*
 * Checks a file and reads it through one descriptor, so the type and size tests apply to the very
 * file that is read, even if the path is replaced meanwhile. Only ENOENT from the open gives
 * Missing; every other failure gives Refused with no bytes.
 */
#include "RegularFile.h"

#include "UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    using Outcome = RegularFileRead::Outcome;
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return {errno == ENOENT ? Outcome::Missing : Outcome::Refused, {}};
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > maxBytes)
        return {Outcome::Refused, {}};
    // One byte more than the limit tells a file that grew past it since the fstat.
    std::string bytes(maxBytes + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        // A signal came before any byte was read; ask again for the same range.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {Outcome::Refused, {}};
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    if (filled > maxBytes)
        return {Outcome::Refused, {}};
    // Cuts the unread tail of zeros, so an empty file gives an empty string.
    bytes.resize(filled);
    return {Outcome::Read, std::move(bytes)};
}
