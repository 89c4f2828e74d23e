// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "UniqueFd.h"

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
    };
    Status status = Status::Missing;
    std::string bytes;
    int error = 0; // the errno behind Missing or Unreadable

    bool read() const { return status == Status::Read; }
    // Something is there, but this run does not know what it holds.
    bool existsUnread() const { return status == Status::NotRegular || status == Status::Unreadable; }
    // A file this run could not read: replacing it would lose what it holds. (What is no regular file the
    // writer refuses anyway, with its usual message.)
    bool mustBeKept() const { return status == Status::Unreadable; }
};

// Opens path for reading without blocking and without making it our terminal; the descriptor is valid only
// when path is a regular file. error gets the errno of a failed open, or EINVAL for a file that is not
// regular.
UniqueFd OpenRegularFile(const std::string& path, int& error);

// The whole of a regular file.
FileContents ReadRegularFile(const std::string& path);

// A short reason for a status, for messages and logs ("not a regular file", strerror otherwise).
std::string FileProblem(const FileContents& contents);

// A file that is there but that this run could not read is never replaced by it: what it holds would be
// lost. The message says which file was kept and why.
class FileKeptError : public std::runtime_error {
public:
    FileKeptError(const std::string& path, const FileContents& found);
};
