// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The ways MPEG files enter the playlist besides playlist files. Paths are bytes throughout.

// The process's current folder as bytes; empty when it cannot be read (relative arguments then count from
// the root).
std::string CurrentFolder();

// Why a command-line argument did not enter the playlist.
enum class SkipReason {
    NamesNoFile,  // nothing of that name exists, so its long form has no file-name part
    NamesAFolder, // written as a folder ("clips/"); a folder named without the "/" is judged by its name
    NotMpegName,  // its long form fails the MPEG name test
};

struct SkippedArgument {
    std::string argument; // as given
    SkipReason reason;
    bool operator==(const SkippedArgument&) const = default;
};

struct CommandLineFiles {
    std::vector<std::string> files;       // the long forms that pass the MPEG name test, in order
    std::vector<SkippedArgument> skipped; // the others, in order, for the diagnostics
    bool operator==(const CommandLineFiles&) const = default;
};

// The command-line arguments (without the program's own path), each in its long form, that pass the MPEG
// name test, in order. A missing file expands to an empty file-name part and so never passes. The others
// are skipped without a word; the caller may say why.
CommandLineFiles GetCommandLine(const std::vector<std::string>& arguments, std::string_view currentFolder);

// The local MPEG files of a dropped "text/uri-list", in order: "file:" URIs whose host is empty or
// "localhost", percent-decoded to the path's raw bytes. Other URIs, comment lines and names that fail the
// MPEG name test are skipped.
std::vector<std::string> DroppedMpegFiles(std::string_view uriList);

// How many of the files chosen in the open dialog to take, counted from the first: all while the chosen
// files and the entries stay below 99 together, else only as many as bring the playlist up to 100.
std::size_t OpenDialogTakeCount(std::size_t chosen, std::size_t entries);
