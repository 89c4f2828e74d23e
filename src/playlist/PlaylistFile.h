// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegularFile.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class Playlist;

// Playlist files: 8-bit text, one full path a line, every line ended by CR LF.

// A playlist file that cannot be read or written; what() is the text for the error box.
class PlaylistFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lines of a playlist file as they stand. A line ends at CR LF, CR or LF; a zero byte ends the text;
// a line end at the very end starts no further line. (The reader filters as it splits; this is the split
// alone, which the playlist benchmark takes as its floor.)
std::vector<std::string> SplitPlaylistLines(std::string_view bytes);

// The lines of a playlist file's bytes that pass the MPEG name test, in order.
std::vector<std::string> PlaylistEntries(std::string_view bytes);

// "ファイル <path> は開けません (<why>)": a playlist file that is missing, no regular file, unreadable or
// too large.
std::string CannotOpenMessage(const std::string& path, const FileContents& found);

// The entries of the file at path, read as a regular file only (a FIFO never blocks the reader). Throws
// PlaylistFileError.
std::vector<std::string> ReadPlaylistFile(const std::string& path);

// Replaces the file at path with the paths, each followed by CR LF, so a reader never sees half a file.
// A path holding CR, LF or a zero byte is left out: it could not be read back as that one entry.
// Throws PlaylistFileError.
void WritePlaylistFile(const std::string& path, const std::vector<std::string>& paths);

// Empties the playlist, then fills it from the file at path and selects entry 0 when there is one. A file
// that cannot be read leaves the playlist empty and throws PlaylistFileError.
void LoadPlaylistInto(Playlist& playlist, const std::string& path);
// The playlist becomes entries, with entry 0 selected when there is one.
void FillPlaylist(Playlist& playlist, std::vector<std::string> entries);

// path with ".lst" appended, unless its last four bytes already are ".lst" in any ASCII case.
std::string WithListExtension(std::string path);
