// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegularFile.h"

#include <optional>
#include <string>

class Playlist;

// "default.lst" in the program folder: the playlist kept from one run to the next when SAVELOAD is on.
class DefaultPlaylist {
public:
    // programFolder ends in "/".
    explicit DefaultPlaylist(const std::string& programFolder);

    const std::string& path() const { return file; }

    // At start: fills the playlist from the file and selects its first entry. Throws PlaylistFileError; a
    // file that is there but cannot be read is remembered, so the exit does not replace it.
    void load(Playlist& playlist);
    // At exit: the playlist's full paths, one a line, also when it is empty. Throws PlaylistFileError, or
    // FileKeptError for a file that load() could not read.
    void save(const Playlist& playlist) const;

private:
    std::string file;
    std::optional<FileContents> unreadAtStart;
};
