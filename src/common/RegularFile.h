// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "UniqueFd.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

// Files that come from outside (settings, playlists, decoder options, clips) are odd until proven plain: a
// FIFO would block the opening thread for good, and a device behind a link could be read without end. They
// are opened without blocking and taken only when they turn out to be regular files.

// What reading a whole file found.
struct FileContents {
    enum class Status {
        Read,       // bytes holds the whole file
        Missing,    // nothing there (or a link to nothing): creating it loses nothing
        NotRegular, // a FIFO, a device, a folder, a socket
        Unreadable, // there, but permissions or an I/O error kept it from us
        TooLarge,   // larger than what such a file holds: read, it could take all memory and time
    };
    Status status = Status::Missing;
    std::string bytes;
    int error = 0;         // the errno behind Missing or Unreadable
    std::int64_t size = 0; // TooLarge: the size found
    std::size_t bound = 0; // TooLarge: the most this file may hold

    bool read() const { return status == Status::Read; }
    // Something is there, but this run does not know what it holds.
    bool existsUnread() const {
        return status == Status::NotRegular || status == Status::Unreadable || status == Status::TooLarge;
    }
    // A file this run could not read: replacing it would lose what it holds. (What is no regular file the
    // writer refuses anyway, with its usual message.)
    bool mustBeKept() const { return status == Status::Unreadable || status == Status::TooLarge; }
};

// How much each kind of file may hold; a larger one is not read at all. Each leaves room many times over
// for what the program itself writes there.
namespace filebound {
inline constexpr std::size_t kSettings = 4u << 20;  // Quorvel.ini, decoder.conf, decoder.state
inline constexpr std::size_t kRecord = 4096;        // a record of a few short lines, or a /proc file
inline constexpr std::size_t kPlaylist = 64u << 20; // 100,000 entries of up to 670 bytes
} // namespace filebound

// Opens path for reading without blocking and without making it our terminal; the descriptor is valid only
// when path is a regular file. error gets the errno of a failed open, or EINVAL for a file that is not
// regular.
UniqueFd OpenRegularFile(const std::string& path, int& error);

// The whole of a regular file of at most bound bytes. The size is checked before anything is read, and
// again while reading, since the file may grow meanwhile.
FileContents ReadRegularFile(const std::string& path, std::size_t bound);

// The whole of a file the caller has opened itself, judged as ReadRegularFile judges the files it opens: a
// regular file of at most bound bytes, its size taken before anything is read and counted again while
// reading. For files that must be opened in a way of their own (without following a link at their name)
// or looked at on the descriptor before they are taken, so that what is read is what was opened. Never
// Missing.
FileContents ReadOpenedFile(int fd, std::size_t bound);

// Why a file could not be opened or read, in a user's words, from the errno of the failure ("no such
// file", "no permission to read it", "not a regular file" for EINVAL as OpenRegularFile gives it).
std::string OpenProblem(int error);

// A short reason for a status, for messages and logs: OpenProblem's words, or the size found and the
// bound for a file too large.
std::string FileProblem(const FileContents& contents);

// A file that is there but that this run could not read is never replaced by it: what it holds would be
// lost. The message says which file was kept and why.
class FileKeptError : public std::runtime_error {
public:
    FileKeptError(const std::string& path, const FileContents& found);
};
