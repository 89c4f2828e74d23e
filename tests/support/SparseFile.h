// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// Writes a file of size bytes that holds head at its start and tail at its end, with nothing stored in
// between: a hole the file system reads as zeros. Large clips for tests cost no disk that way.
// Returns path; throws when it cannot be written.
std::string WriteSparseFile(const std::string& path, const std::string& head, std::int64_t size,
                            const std::string& tail = "");
