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
// A target that is a symbolic link keeps being the link: its final target is replaced, but only when that
// is a regular file or does not exist yet; a FIFO, a device or a folder is never written through or
// replaced. A new file gets mode 0666 less the umask; an existing one keeps its mode. Throws
// std::system_error on failure, leaving the target untouched.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// Why a write failed, in a user's words ("no permission to write there", "the disk is full", ...).
std::string WriteProblem(const std::system_error& error);
