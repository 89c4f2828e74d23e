#pragma once

#include <cstddef>
#include <string>

// What a read of a small file from outside found. Such a file is odd until proven plain: it is opened
// without blocking (a FIFO or a device never holds the reader up), and only a regular file is read.
struct RegularFileRead {
    enum class Outcome {
        Missing, // nothing there: a fresh file may be written
        Refused, // there, but not a readable regular file of at most the limit: leave it alone
        Read,
    };
    Outcome outcome = Outcome::Missing;
    std::string bytes;
};

// Reads the whole regular file at path, following links, when it holds at most maxBytes.
RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes);
