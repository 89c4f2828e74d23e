// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaylistFile.h"

#include "AsciiCase.h"
#include "AtomicWrite.h"
#include "PathParts.h"
#include "Playlist.h"
#include "RegularFile.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

// Calls take(line) for each line, as a view into bytes, so callers copy only the lines they keep.
template <class Take> void ForEachLine(std::string_view bytes, Take take) {
    bytes = bytes.substr(0, bytes.find('\0'));
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        take(bytes.substr(pos, end - pos));
        const bool crlf = end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n';
        pos = end + (crlf ? 2 : 1);
    }
}

// How many lines pass keep: counted first, so the list is reserved by what the file holds. Reserving by
// its line ends instead would set aside room for a string per line end, gigabytes for a file of line ends.
template <class Keep> std::size_t CountLines(std::string_view bytes, Keep keep) {
    std::size_t count = 0;
    ForEachLine(bytes, [&](std::string_view line) { count += keep(line) ? 1 : 0; });
    return count;
}

// A path with CR, LF or a zero byte would read back as other entries, or end the text early. One pass
// over the bytes: a general character-set search costs several times more on long lists.
bool FitsOnOneLine(std::string_view entry) {
    return std::none_of(entry.begin(), entry.end(),
                        [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

} // namespace

std::vector<std::string> SplitPlaylistLines(std::string_view bytes) {
    std::vector<std::string> lines;
    lines.reserve(CountLines(bytes, [](std::string_view) { return true; }));
    ForEachLine(bytes, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::vector<std::string> PlaylistEntries(std::string_view bytes) {
    std::vector<std::string> entries;
    entries.reserve(CountLines(bytes, IsMpegName));
    ForEachLine(bytes, [&](std::string_view line) {
        if (IsMpegName(line))
            entries.emplace_back(line);
    });
    return entries;
}

std::string CannotOpenMessage(const std::string& path, const FileContents& found) {
    return "ファイル " + path + " は開けません (" + FileProblem(found) + ")";
}

std::vector<std::string> ReadPlaylistFile(const std::string& path) {
    const FileContents contents = ReadRegularFile(path, filebound::kPlaylist);
    if (!contents.read())
        throw PlaylistFileError(CannotOpenMessage(path, contents));
    return PlaylistEntries(contents.bytes);
}

void WritePlaylistFile(const std::string& path, const std::vector<std::string>& paths) {
    std::size_t size = 0;
    for (const auto& entry : paths)
        size += entry.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const auto& entry : paths) {
        if (!FitsOnOneLine(entry))
            continue;
        bytes += entry;
        bytes += "\r\n";
    }
    try {
        WriteFileAtomically(path, bytes);
    } catch (const std::system_error& error) {
        throw PlaylistFileError("ファイル " + path + " を作成できません (" + WriteProblem(error) + ")");
    }
}

void LoadPlaylistInto(Playlist& playlist, const std::string& path) {
    playlist.clear();
    FillPlaylist(playlist, ReadPlaylistFile(path));
}

void FillPlaylist(Playlist& playlist, std::vector<std::string> entries) {
    playlist.clear();
    playlist.append(std::move(entries));
    playlist.select(0);
}

std::string WithListExtension(std::string path) {
    if (!EndsWithNoCase(path, ".lst"))
        path += ".lst";
    return path;
}
