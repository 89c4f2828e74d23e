// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it at the end of scope.
// Tests and benchmarks share it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return root; }
    // root + "/" + relative
    std::string file(const std::string& relative) const;
    // Writes bytes to root/relative, making the folders on the way.
    std::string write(const std::string& relative, const std::string& bytes) const;
    std::string mkdir(const std::string& relative) const;

private:
    std::string root;
};

// The whole contents of a file as bytes; throws when it cannot be read.
std::string ReadBytes(const std::string& path);
bool FileExists(const std::string& path);
