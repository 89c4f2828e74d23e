// SPDX-License-Identifier: GPL-3.0-or-later
#include "DefaultPlaylist.h"

#include "Playlist.h"
#include "PlaylistFile.h"

// Moves the playlist to and from one file; a failure that load() records makes later save() calls
// throw before writing.
DefaultPlaylist::DefaultPlaylist(const std::string& programFolder) : file(programFolder + "default.lst") {}

void DefaultPlaylist::load(Playlist& playlist) {
    // Emptied before the read, so a failed read leaves no old entries behind.
    playlist.clear();
    const FileContents contents = ReadRegularFile(file, filebound::kPlaylist);
    if (!contents.read()) {
        // Other failures are not recorded, so save() still goes on to write.
        if (contents.mustBeKept())
            unreadAtStart = contents;
        throw PlaylistFileError(CannotOpenMessage(file, contents));
    }
    FillPlaylist(playlist, PlaylistEntries(contents.bytes));
}

void DefaultPlaylist::save(const Playlist& playlist) const {
    if (unreadAtStart)
        throw FileKeptError(file, *unreadAtStart);
    WritePlaylistFile(file, playlist.paths());
}
