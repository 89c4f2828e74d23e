// SPDX-License-Identifier: GPL-3.0-or-later
#include "LongName.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <memory>
#include <sys/stat.h>

namespace {

// Arguments come from a C argv, where a zero byte ends the text.
std::string_view AsCString(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// Appends the components of path to an absolute "/a/b" (empty for the root), resolving "." and "..".
void AppendResolved(std::string& out, std::string_view path) {
    std::size_t pos = 0;
    while (pos <= path.size()) {
        const std::size_t slash = std::min(path.find('/', pos), path.size());
        const std::string_view component = path.substr(pos, slash - pos);
        if (component == "..") {
            const auto last = out.rfind('/');
            out.resize(last == std::string::npos ? 0 : last);
        } else if (!component.empty() && component != ".") {
            out += '/';
            out += component;
        }
        pos = slash + 1;
    }
}

std::string ResolvedAbsolute(std::string_view argument, std::string_view currentFolder) {
    std::string out;
    out.reserve(currentFolder.size() + argument.size() + 1);
    if (argument.empty() || argument.front() != '/')
        AppendResolved(out, currentFolder);
    AppendResolved(out, argument);
    return out.empty() ? std::string("/") : out;
}

std::string_view LastComponent(std::string_view path) {
    return path.substr(path.rfind('/') + 1);
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

LongNameExpander::LongNameExpander(std::string_view currentFolder) : current(AsCString(currentFolder)) {}

std::string LongNameExpander::GetLongFullPathName(std::string_view argument) {
    argument = AsCString(argument);
    const bool namesFolder = argument.empty() || argument.back() == '/';
    const std::string path = ResolvedAbsolute(argument, current);
    if (namesFolder)
        return GetLongDirName(path);
    if (path == "/")
        return path; // "/.." and the like: the root has no name of its own to look up
    const auto slash = path.rfind('/');
    return GetLongDirName(slash == 0 ? std::string("/") : path.substr(0, slash)) + TailLongName(path);
}

std::string LongNameExpander::GetLongDirName(const std::string& folder) {
    if (folder == "/")
        return folder;
    if (const auto known = longDirs.find(folder); known != longDirs.end())
        return known->second;
    std::string longForm = "/";
    // Nothing lies below a folder that does not exist as written, so the search stops there and the rest
    // of the components become empty. This also bounds the work for absurdly deep arguments.
    bool searchable = true;
    std::size_t end = 0;
    do {
        end = folder.find('/', end + 1);
        const std::string_view prefix = std::string_view(folder).substr(0, end);
        const std::string name = searchable ? TailLongName(prefix) : std::string();
        searchable = name == LastComponent(prefix);
        longForm += name;
        longForm += '/';
    } while (end != std::string::npos);
    longDirs.emplace(folder, longForm);
    return longForm;
}

std::string LongNameExpander::TailLongName(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::string_view name = path.substr(slash + 1);
    struct stat st {};
    // A name that exists as written is its own stored name, brackets and all ("take[2].mpg").
    if (::lstat(std::string(path).c_str(), &st) == 0)
        return std::string(name);
    if (name.find_first_of("*?[") == std::string_view::npos)
        return {};
    const std::string pattern(name);
    for (const auto& entry :
         SortedEntries(std::string(slash == 0 ? path.substr(0, 1) : path.substr(0, slash))))
        if (::fnmatch(pattern.c_str(), entry.c_str(), FNM_PERIOD) == 0)
            return entry;
    return {};
}

const std::vector<std::string>& LongNameExpander::SortedEntries(const std::string& folder) {
    const auto [slot, isNew] = listings.try_emplace(folder);
    if (!isNew)
        return slot->second;
    std::vector<std::string>& entries = slot->second;
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        return entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            entries.emplace_back(name);
    }
    // std::string orders by unsigned bytes, which makes the first match independent of the file system.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string GetLongFullPathName(std::string_view argument, std::string_view currentFolder) {
    return LongNameExpander(currentFolder).GetLongFullPathName(argument);
}
