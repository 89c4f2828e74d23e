// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegularFile.h"

#include <cstddef>

// The whole of a file the caller has opened itself, judged as ReadRegularFile judges the files it opens: a
// regular file of at most bound bytes, its size taken before anything is read and counted again while
// reading. For files that must be opened in a way of their own (without following a link at their name)
// or looked at on the descriptor before they are taken, so that what is read is what was opened. Never
// Missing.
FileContents ReadOpenedFile(int fd, std::size_t bound);
