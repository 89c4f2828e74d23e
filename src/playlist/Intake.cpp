// SPDX-License-Identifier: GPL-3.0-or-later
#include "Intake.h"

#include "AsciiCase.h"
#include "LongName.h"
#include "PathParts.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%XX" becomes the byte XX, so names that are not UTF-8 arrive intact; a "%" without two hex digits
// stays as it is.
std::string PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The local path of a "file:" URI ("file:///p", "file://localhost/p" or "file:/p"), or nothing.
std::optional<std::string> LocalFilePath(std::string_view uri) {
    constexpr std::string_view scheme = "file:";
    if (!StartsWithNoCase(uri, scheme))
        return std::nullopt;
    std::string_view rest = uri.substr(scheme.size());
    rest = rest.substr(0, rest.find_first_of("?#")); // a literal "?" or "#" in a name arrives encoded
    if (rest.starts_with("//")) {
        const auto pathStart = std::min(rest.find('/', 2), rest.size());
        const std::string_view host = rest.substr(2, pathStart - 2);
        if (!host.empty() && !EqualNoCase(host, "localhost"))
            return std::nullopt;
        rest = rest.substr(pathStart);
    }
    std::string path = PercentDecoded(rest);
    if (!path.starts_with('/') || path.find('\0') != std::string::npos)
        return std::nullopt;
    return path;
}

// An argument whose long form has no file-name part names a folder or nothing at all. Asked of the file
// system as written: the expansion leaves no trace of which it was.
SkipReason WhyNoName(const std::string& argument, std::string_view currentFolder) {
    const std::string path =
        argument.starts_with('/') ? argument : std::string(currentFolder) + "/" + argument;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? SkipReason::NamesAFolder
                                                                 : SkipReason::NamesNoFile;
}

} // namespace

std::string CurrentFolder() {
    std::string buffer(256, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

CommandLineFiles GetCommandLine(const std::vector<std::string>& arguments, std::string_view currentFolder) {
    LongNameExpander expander(currentFolder);
    CommandLineFiles taken;
    taken.files.reserve(arguments.size());
    for (const auto& argument : arguments) {
        std::string path = expander.GetLongFullPathName(argument);
        if (IsMpegName(path))
            taken.files.push_back(std::move(path));
        else if (!FileNamePart(path).empty())
            taken.skipped.push_back({argument, SkipReason::NotMpegName});
        else
            taken.skipped.push_back({argument, WhyNoName(argument, currentFolder)});
    }
    return taken;
}

std::vector<std::string> DroppedMpegFiles(std::string_view uriList) {
    std::vector<std::string> files;
    while (!uriList.empty()) {
        const auto lineEnd = std::min(uriList.find('\n'), uriList.size());
        std::string_view line = uriList.substr(0, lineEnd);
        uriList.remove_prefix(std::min(lineEnd + 1, uriList.size()));
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // Comment lines ("#") have no "file:" scheme, so they fall out with every other URI.
        if (auto path = LocalFilePath(line); path && IsMpegName(*path))
            files.push_back(std::move(*path));
    }
    return files;
}

std::size_t OpenDialogTakeCount(std::size_t chosen, std::size_t entries) {
    constexpr std::size_t takeAllBelow = 99;
    constexpr std::size_t fullPlaylist = 100;
    if (entries < takeAllBelow && chosen < takeAllBelow - entries)
        return chosen;
    return entries >= fullPlaylist ? 0 : std::min(chosen, fullPlaylist - entries);
}
