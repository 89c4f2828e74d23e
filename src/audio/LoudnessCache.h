// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Loudness.h"
#include "LoudnessCacheText.h"
#include "RegularFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

inline constexpr std::string_view kLoudnessCacheFile = "loudness.cache";
// The most the cache file holds: read, a larger file is not; written, the clips measured longest ago are
// left out to stay within it. Some 50,000 clips with long paths.
inline constexpr std::size_t kLoudnessCacheBound = 16u << 20;

// Measurements kept from run to run in a file beside the program's other files, so that a clip played again
// is not measured again. A clip is known by its path, size and modification time: a clip that has changed
// since is measured anew.
//
// The file is read under the odd-file rules (a FIFO, a device or a folder in its place is not read) and is
// never trusted: damaged lines are left out, and a file whose first line is not the cache's is not taken at
// all and is replaced at the next save. A file that is there but that this run could not read (too large,
// no permission) is never replaced. Not thread-safe: one thread owns it.
class LoudnessCache {
public:
    explicit LoudnessCache(std::string file) : path(std::move(file)) {}

    // Reads the file. Returns why it was not taken, in words, when something is there that could not be
    // read or is no cache; empty when it was read or is not there.
    std::string load();

    // The stored loudness of the clip at path as it is now (stamp); nothing when it was never measured or
    // has changed since.
    std::optional<Loudness> find(const std::string& clip, const FileStamp& stamp);
    // Keeps a complete measurement; one cut short is not kept (false).
    bool store(const std::string& clip, const FileStamp& stamp, const Loudness& loudness);

    // Writes what was stored since the last save, with what the file holds by now (another run may have
    // added to it), atomically; a link is written through only to a regular file. Nothing when nothing
    // new was stored. Throws FileKeptError when the file is there but could not be read this run, and
    // std::system_error when the write fails; the file is then as it was.
    void save();

    const std::string& file() const { return path; }

private:
    struct Stored {
        FileStamp file;
        Loudness loudness;
        std::int64_t used = 0; // higher: used more recently
    };

    void take(std::vector<LoudnessEntry> found);
    std::vector<LoudnessEntry> newestFirst() const;

    std::string path;
    std::unordered_map<std::string, Stored> entries;
    std::int64_t lastUse = 0;   // of the entries used this run, counting up
    std::int64_t lowestUse = 0; // of the entries taken from the file, counting down
    bool changed = false;
    std::optional<FileContents> unread; // the file as found when this run could not read it
};
