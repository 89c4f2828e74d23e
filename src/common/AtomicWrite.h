#pragma once

#include <string>
#include <string_view>

// Replaces the file at path with bytes so that any reader, and the file after a crash, a kill or a full
// disk, sees either the old or the new contents, never a torn file: the bytes go to a fresh file beside the
// target, are flushed, and the fresh file is renamed over the target. A target that is a symbolic link keeps
// being the link: its final target is replaced. A new file gets mode 0666 less the umask; an existing one
// keeps its mode. Throws std::system_error on failure, leaving the target untouched.
void WriteFileAtomically(const std::string& path, std::string_view bytes);
