// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp overwrites the six X's in place, so it needs this writable copy; afterwards pattern
    // holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "quorvel-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

TempDir::~TempDir() {
    // Failure goes into ec and is dropped, because an exception must not leave a destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
}

std::string TempDir::file(const std::string& relative) const {
    return root + "/" + relative;
}

std::string TempDir::write(const std::string& relative, const std::string& bytes) const {
    const std::string p = file(relative);
    fs::create_directories(fs::path(p).parent_path());
    // Writing the same relative path twice replaces the earlier contents.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + p);
    return p;
}

std::string TempDir::mkdir(const std::string& relative) const {
    const std::string p = file(relative);
    fs::create_directories(p);
    return p;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // An empty file sets the fail bit on s, not on in, and str() still gives "", so it is no
    // error.
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FileExists(const std::string& path) {
    // With ec, a path that cannot be examined gives false instead of throwing.
    std::error_code ec;
    return fs::exists(path, ec);
}
