// SPDX-License-Identifier: GPL-3.0-or-later
// The long-name expansion against a scratch tree: it always ends, gives an absolute path with no "." or
// ".." left in it, and a plain argument that names an existing file is expanded to that same file.
#include "LongName.h"
#include "ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

// Folders and files with the names that trouble an expansion: cases, spaces, dots, wildcard characters,
// bytes that are not UTF-8.
const ScratchFolder& Tree() {
    static const std::unique_ptr<ScratchFolder> tree = [] {
        auto t = std::make_unique<ScratchFolder>("longname");
        for (const char* file : {"a/Clip.MPG", "a/clip.mpg", "a/b c/d.vob", "a/[x]/e.m2v", "a/x*y.dat",
                                 "caf\xe9/f.mpg", "a/..g/h.mpeg", "a/b c/.hidden.mpg"})
            t->write(file, "x");
        t->mkdir("a/empty");
        return t;
    }();
    return *tree;
}

bool HasDotComponent(const std::string& path) {
    std::size_t pos = 0;
    while (pos <= path.size()) {
        const std::size_t slash = std::min(path.find('/', pos), path.size());
        const std::string component = path.substr(pos, slash - pos);
        if (component == "." || component == "..")
            return true;
        pos = slash + 1;
    }
    return false;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_ino == sb.st_ino &&
           sa.st_dev == sb.st_dev;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string& root = Tree().path();
    FuzzedDataProvider data(bytes, size);
    const std::string current = root + (data.ConsumeBool() ? "/a" : "");
    const std::string argument = data.ConsumeRemainingBytesAsString();

    const std::string expanded = GetLongFullPathName(argument, current);
    if (expanded.empty() || expanded.front() != '/' || HasDotComponent(expanded))
        std::abort();
    const std::string asGiven = argument.substr(0, argument.find('\0'));
    const bool plain = asGiven.find_first_of("*?[") == std::string::npos;
    const std::string direct = !asGiven.empty() && asGiven.front() == '/' ? asGiven : current + "/" + asGiven;
    struct stat st {};
    if (plain && !asGiven.empty() && ::stat(direct.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        !SameFile(direct, expanded))
        std::abort();
    return 0;
}
