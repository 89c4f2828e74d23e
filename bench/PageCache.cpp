// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageCache.h"

#include "BenchSupport.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

// Puts a file into a cold state, checks how much of it is still in memory, and times a plain read
// of it. DropFromCache syncs first because the kernel does not drop dirty pages, and asks
// ResidentShare afterwards because the advice is only a request.
bool DropFromCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fdatasync(fd);
    // Length 0 means up to the end of the file.
    const bool dropped = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    if (::geteuid() == 0) // everything else too: the file's folder, the file system's own blocks
        std::ofstream("/proc/sys/vm/drop_caches") << "3\n";
    return dropped && ResidentShare(path) < 0.01;
}

double ResidentShare(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    // Mapping alone reads no pages in, so the measurement does not warm the cache.
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        return -1;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Rounded up: 10000 bytes in 4096-byte pages need 3 entries.
    std::vector<unsigned char> resident((size + page - 1) / page);
    ::mincore(map, size, resident.data());
    ::munmap(map, size);
    std::size_t count = 0;
    // Only the lowest bit of each mincore byte has a defined meaning.
    for (const unsigned char r : resident)
        count += r & 1;
    return static_cast<double>(count) / static_cast<double>(resident.size());
}

double ReadWhole(const std::string& path) {
    const auto start = BenchClock::now();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> buffer(1 << 20);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
    return SecondsSince(start);
}
