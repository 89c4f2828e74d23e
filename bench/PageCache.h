// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The page cache, for benchmarks that time reading a file from the cache and from disk.

// Drops the file from the page cache (and, run as root, the whole cache); false when the kernel keeps the
// file anyway.
bool DropFromCache(const std::string& path);
// Share of the file's pages in the page cache, to tell whether a cold run really was cold.
double ResidentShare(const std::string& path);
// Seconds to read the whole file in 1 MiB reads: the floor of anything that reads it all.
double ReadWhole(const std::string& path);
