// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// What the command line asks of the program. It is read before anything else happens (no window, no lock,
// no file), so asking for help or mistyping an option does nothing beyond the answer.
struct CommandLine {
    enum class Request { Run, Help, Version, UnknownOption };
    Request request = Request::Run;
    std::vector<std::string> files; // Run: the file arguments, in order, as given
    std::string unknownOption;      // UnknownOption: the option as given
};

// Options count wherever they stand before "--", and the first of them decides: "-h" or "--help",
// "-V" or "--version", or any other argument that starts with "-", which is an unknown option. "--" ends
// the options: every argument after it is a file. A lone "-" is a file. Qt's own options ("-platform",
// "-style", ...) are unknown too: the window system is chosen by QT_QPA_PLATFORM and its kin, so no file
// name is ever taken for one of them.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The name the program was called by, for its messages: the last part of argv[0] ("quorvel" without one).
std::string ProgramName(const char* argv0);
