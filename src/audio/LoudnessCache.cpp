// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoudnessCache.h"

#include "AtomicWrite.h"

#include <algorithm>

namespace {

// The file read, or why not. A file that is there but could not be read is remembered, so this run never
// replaces it.
FileContents ReadCache(const std::string& path, std::optional<FileContents>& unread) {
    FileContents contents = ReadRegularFile(path, kLoudnessCacheBound);
    if (contents.mustBeKept() && !unread)
        unread = contents;
    return contents;
}

} // namespace

std::string LoudnessCache::load() {
    const FileContents contents = ReadCache(path, unread);
    if (contents.status == FileContents::Status::Missing)
        return {};
    if (!contents.read())
        return FileProblem(contents);
    auto parsed = ParseLoudnessCache(contents.bytes);
    if (!parsed)
        return "not a loudness cache of this version: it will be replaced";
    take(std::move(*parsed));
    return {};
}

// Entries in the order of a file, newest first, below every entry used so far, the file's order kept among
// them. What we hold for the same clip stays.
void LoudnessCache::take(std::vector<LoudnessEntry> found) {
    for (LoudnessEntry& entry : found)
        entries.try_emplace(std::move(entry.path), Stored{entry.file, entry.loudness, --lowestUse});
}

std::optional<Loudness> LoudnessCache::find(const std::string& clip, const FileStamp& stamp) {
    const auto it = entries.find(clip);
    if (it == entries.end() || it->second.file != stamp)
        return std::nullopt;
    it->second.used = ++lastUse;
    return it->second.loudness;
}

bool LoudnessCache::store(const std::string& clip, const FileStamp& stamp, const Loudness& loudness) {
    if (!loudness.complete || stamp.size < 0)
        return false;
    entries[clip] = {stamp, loudness, ++lastUse};
    changed = true;
    return true;
}

std::vector<LoudnessEntry> LoudnessCache::newestFirst() const {
    std::vector<std::pair<std::int64_t, LoudnessEntry>> ranked;
    ranked.reserve(entries.size());
    for (const auto& [clip, stored] : entries)
        ranked.push_back({stored.used, {clip, stored.file, stored.loudness}});
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<LoudnessEntry> ordered;
    ordered.reserve(ranked.size());
    for (auto& [used, entry] : ranked)
        ordered.push_back(std::move(entry));
    return ordered;
}

void LoudnessCache::save() {
    if (!changed)
        return;
    if (unread)
        throw FileKeptError(path, *unread);
    // What another run wrote since we read the file joins ours; a file that is no cache (or a damaged
    // one's bad lines) is replaced.
    FileContents now = ReadCache(path, unread);
    if (unread)
        throw FileKeptError(path, *unread);
    if (now.read())
        if (auto parsed = ParseLoudnessCache(now.bytes))
            take(std::move(*parsed));
    WriteFileAtomically(path, FormatLoudnessCache(newestFirst(), kLoudnessCacheBound));
    changed = false;
}
