// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Loudness.h"
#include "UniqueFd.h"

#include <memory>
#include <string>

extern "C" {
struct AVIOContext;
}

// A clip opened under our own rules, for FFmpeg to read through its descriptor: only a regular file, opened
// without blocking, so that a FIFO or a device never holds the thread (FFmpeg, given the path, would open
// whatever is there and wait on it).
class FdInput {
public:
    // error gets OpenProblem's words when the path cannot be opened or is no regular file; nothing is open
    // then.
    FdInput(const std::string& path, std::string& error);
    ~FdInput();
    FdInput(const FdInput&) = delete;
    FdInput& operator=(const FdInput&) = delete;

    bool isOpen() const { return fd.get() >= 0; }
    FileStamp stamp() const { return opened; }
    // The reader FFmpeg reads the file through; ours, freed with this.
    AVIOContext* io() const { return context; }

private:
    UniqueFd fd{-1};
    int descriptor = -1; // fd's, where FFmpeg's reader finds it
    FileStamp opened;
    AVIOContext* context = nullptr;
};
