// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderConf.h"

#include "Log.h"
#include "RegularFile.h"
#include "TrimBlanks.h"

namespace {

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

std::vector<DecoderOption> ParseDecoderConf(std::string_view text) {
    std::vector<DecoderOption> options;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = TrimBlanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            options.push_back({std::string(line), "yes"});
            continue;
        }
        options.push_back({std::string(TrimBlanks(line.substr(0, equals))),
                           std::string(Unquote(TrimBlanks(line.substr(equals + 1))))});
    }
    return options;
}

std::vector<DecoderOption> ReadDecoderConf(const std::string& path) {
    const FileContents contents = ReadRegularFile(path, filebound::kSettings);
    if (contents.existsUnread())
        qCWarning(lcDecoder, "%s cannot be read (%s); the decoder starts without its options", path.c_str(),
                  FileProblem(contents).c_str());
    return ParseDecoderConf(contents.bytes);
}
