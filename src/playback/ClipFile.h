// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "UniqueFd.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

// Bytes of a file, read at any offset: a clip on disk, or bytes in memory for tests.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::int64_t size() const = 0;
    // Fills buffer from offset; fewer bytes only at the end of the source. Throws ClipFileError.
    virtual std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) const = 0;
    // A hint that these bytes will be read soon, so that many reads can be under way at once.
    virtual void prefetch(std::int64_t /*offset*/, std::int64_t /*length*/) const {}
    // Whether nothing but a hole (zeros the file system does not store) lies from offset to the end.
    virtual bool holeFrom(std::int64_t /*offset*/) const { return false; }
};

class ClipFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A clip opened for our own reading. Only regular files are taken, and the open never blocks, so a FIFO or
// a device in the playlist can never hang a thread of ours in open() or read().
class ClipFile final : public ByteSource {
public:
    // Throws ClipFileError with the reason when the path cannot be opened or is no regular file.
    explicit ClipFile(const std::string& path);

    std::int64_t size() const override { return bytes; }
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) const override;
    void prefetch(std::int64_t offset, std::int64_t length) const override;
    bool holeFrom(std::int64_t offset) const override;
    int descriptor() const { return fd.get(); }

private:
    UniqueFd fd;
    std::int64_t bytes = 0;
};
