// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <string_view>

namespace {

// The size test leaves a lone "-" to be a file; "--" passes as an option, so the caller tests for
// it before asking RequestOf.
bool IsOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

// The request of one option (never Run).
CommandLine::Request RequestOf(std::string_view option) {
    if (option == "-h" || option == "--help")
        return CommandLine::Request::Help;
    if (option == "-V" || option == "--version")
        return CommandLine::Request::Version;
    return CommandLine::Request::UnknownOption;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (optionsEnded || !IsOption(argument)) {
            line.files.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else {
            // The first option ends the reading and drops the files gathered so far: "a.mpg -h -x"
            // gives Help with no files, and "-x" is never looked at.
            line.request = RequestOf(argument);
            if (line.request == CommandLine::Request::UnknownOption)
                line.unknownOption = argument;
            line.files.clear();
            return line;
        }
    }
    return line;
}

std::string ProgramName(const char* argv0) {
    const std::string_view path = argv0 ? argv0 : "";
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    const std::string_view name = path.substr(path.rfind('/') + 1);
    return name.empty() ? std::string("quorvel") : std::string(name);
}
