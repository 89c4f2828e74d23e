// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

// Memory-backed where there is such a folder: the targets write and sync a file on every input.
fs::path ScratchBase() {
    std::error_code ec;
    // The error code overload makes a missing /dev/shm count as "no" instead of throwing.
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

ScratchFolder::ScratchFolder(const std::string& name) {
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable string;
    // afterwards it holds the name of the new folder.
    std::string pattern = (ScratchBase() / ("quorvel-fuzz-" + name + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp");
    root = pattern;
}

ScratchFolder::~ScratchFolder() {
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

std::string ScratchFolder::write(const std::string& relative, const std::string& bytes) const {
    const fs::path path = root + "/" + relative;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path.string();
}

std::string ScratchFolder::mkdir(const std::string& relative) const {
    const std::string path = root + "/" + relative;
    fs::create_directories(path);
    return path;
}

// A file that is missing or empty gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
