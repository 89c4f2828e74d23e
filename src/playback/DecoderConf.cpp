// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderConf.h"

#include "FileTrust.h"
#include "Log.h"
#include "RegularFile.h"
#include "TrimBlanks.h"
#include "UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns decoder.conf into decoder options and a loudness setting. ReadDecoderConf opens the file,
// checks who could have written it and its folder, and reads it through the same descriptor. It
// then parses the lines and moves the loudness ones out of the options. Every failure on the way
// gives an empty result, not an exception of its own.
std::string_view Unquote(std::string_view value) {
    // The size test keeps a lone quote from counting as both ends; a value of two quotes becomes
    // empty.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// Who else than this user and root could have written the opened file at path, or its folder, as the rest
// of a sentence; empty when nobody. The file is judged by what was opened, so that what is read is what was
// judged; the folder decides who may put a file under that name.
std::string Untrusted(int file, const std::string& path) {
    const uid_t user = ::getuid();
    const auto slash = path.rfind('/');
    // The slash stays, so "/a.conf" gives "/" and not an empty path; a bare "a.conf" gives "./".
    const std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        return folder + " cannot be checked (" + std::strerror(errno) + ")";
    if (std::string problem = OthersMayWrite(status, user); !problem.empty())
        return folder + " " + problem;
    if (::fstat(file, &status) != 0)
        return path + " cannot be checked (" + std::strerror(errno) + ")";
    if (std::string problem = OthersMayWrite(status, user); !problem.empty())
        return path + " " + problem;
    return {};
}

void SayUnread(const std::string& path, const std::string& problem) {
    qCWarning(lcDecoder, "%s cannot be read (%s); the decoder starts without its options", path.c_str(),
              problem.c_str());
}

} // namespace

std::vector<DecoderOption> ParseDecoderConf(std::string_view text) {
    std::vector<DecoderOption> options;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Without a final newline, end is npos and substr takes all that is left, so the last line
        // still counts.
        const std::string_view line = TrimBlanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Only a "#" at the start of the line makes a comment; one after a value stays part of it.
        if (line.empty() || line.front() == '#')
            continue;
        // The first "=" splits, so "a=b=c" is the name "a" with the value "b=c".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            options.push_back({std::string(line), "yes"});
            continue;
        }
        // Blanks are trimmed before the quotes go, so those inside the quotes are kept.
        options.push_back({std::string(TrimBlanks(line.substr(0, equals))),
                           std::string(Unquote(TrimBlanks(line.substr(equals + 1))))});
    }
    return options;
}

DecoderConf ReadDecoderConf(const std::string& path) {
    int error = 0;
    const UniqueFd file = OpenRegularFile(path, error);
    if (file.get() < 0) {
        // A missing file, or a path whose folder part is no folder, is the ordinary case of no
        // options and is not logged.
        if (error != ENOENT && error != ENOTDIR)
            SayUnread(path, OpenProblem(error));
        return {};
    }
    if (const std::string untrusted = Untrusted(file.get(), path); !untrusted.empty()) {
        qCWarning(lcDecoder, "decoder.conf not taken: %s; the decoder starts with its own defaults",
                  untrusted.c_str());
        return {};
    }
    const FileContents contents = ReadOpenedFile(file.get(), filebound::kSettings);
    if (!contents.read()) {
        SayUnread(path, FileProblem(contents));
        return {};
    }
    DecoderConf conf{ParseDecoderConf(contents.bytes), {}};
    std::vector<std::string> problems;
    // Must come before the erase below, which removes the very lines this reads.
    conf.loudness = ParseLoudnessSetting(conf.options, problems);
    for (const std::string& problem : problems)
        qCWarning(lcDecoder, "decoder.conf: %s", problem.c_str());
    std::erase_if(conf.options, [](const DecoderOption& option) { return IsLoudnessKey(option.name); });
    return conf;
}
