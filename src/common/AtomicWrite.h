// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <system_error>

// Replaces the file at path with bytes so that any reader, and the file after a crash, a kill or a full
// disk, sees either the old or the new contents, never a torn file: the bytes go to an unnamed file in the
// target's folder (O_TMPFILE), are flushed, get the name "<target>.quorvel-new" only once they are
// complete, and that name is renamed over the target. A kill while the bytes are written leaves nothing
// behind; one in the moment between naming and renaming leaves the named file, which the next write of the
// same target removes (nothing but this writer uses that name). File systems without unnamed files get
// the named file from the start.
//
// A FIFO, a device or a folder at the target is never written through or replaced. A new file gets mode
// 0666 less the umask; an existing one keeps its mode. Throws std::system_error on failure, leaving the
// target untouched.
//
// The staged file is never reached through a link either: it is unnamed, or made with O_EXCL, and whatever
// stands at its name is removed before it takes that name.

// What a write does with a symbolic link at the target's name.
enum class AtLink {
    // The link stays a link and its final target is replaced, but only when that is a regular file or does
    // not exist yet: the user's own files, which the user may keep elsewhere.
    WriteTarget,
    // The link itself is replaced by the file and its target is never touched: files in a private folder of
    // ours, which nothing is to send elsewhere.
    Replace,
};

void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         AtLink atLink = AtLink::WriteTarget);

// Why a write failed, in a user's words ("no permission to write there", "the disk is full", ...).
std::string WriteProblem(const std::system_error& error);
