// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The long-name expansion of command-line paths. A path is made absolute against the current folder, "."
// and ".." are resolved by the text alone, and then each component is replaced by the name the file system
// stores for it. A component with the wildcards *, ? or [ that names no entry as written becomes the first
// match in byte order. A component that is not found becomes empty, and so does every component below it:
// a path through a missing folder yields doubled "/" and an empty file-name part. A path that ends in "/"
// names a folder and keeps that "/".
//
// One expander serves many paths: it remembers each folder it has expanded and each folder it has listed,
// so thousands of arguments in one folder cost one look-up each. It sees the file system as it was when it
// first looked; use a fresh one for each batch.
class LongNameExpander {
public:
    explicit LongNameExpander(std::string_view currentFolder);

    std::string GetLongFullPathName(std::string_view argument);

private:
    // folder: absolute and resolved ("/" or "/a/b"); gives its long form, ending in "/".
    std::string GetLongDirName(const std::string& folder);
    // path: absolute and resolved, not the root; gives the stored name of its last component, or "".
    std::string TailLongName(std::string_view path);
    const std::vector<std::string>& SortedEntries(const std::string& folder);

    std::string current;
    std::unordered_map<std::string, std::string> longDirs;
    std::unordered_map<std::string, std::vector<std::string>> listings;
};

// The expansion of one path; see LongNameExpander.
std::string GetLongFullPathName(std::string_view argument, std::string_view currentFolder);
