// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// A folder of the fuzz run's own, in memory where it can be, removed at exit.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return root; }
    // Writes bytes to root/relative (making the folders on the way); returns its path.
    std::string write(const std::string& relative, const std::string& bytes) const;
    std::string mkdir(const std::string& relative) const;

private:
    std::string root;
};

std::string ReadBytes(const std::string& path);
