// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProgramFolder.h"

#include <string>
#include <string_view>

// What the program says about itself, and the one line it ends with when it cannot start. programName is
// the name it was called by (ProgramName). Each text ends in a line end.

// The answer to --help: the arguments, the options, the files the program keeps and where (filesFolder,
// this run's folder for the layout), the diagnostics, the exit codes and the manual page.
std::string HelpText(std::string_view programName, std::string_view filesFolder, FileLayout layout);
// The answer to --version: the name and the version.
std::string VersionText();
std::string UnknownOptionText(std::string_view programName, std::string_view option);
std::string NoDisplayText(std::string_view programName);
