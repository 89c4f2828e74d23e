// SPDX-License-Identifier: GPL-3.0-or-later
#include "PathParts.h"

#include "AsciiCase.h"

// Both functions cut a path after its last "/", so IsMpegName judges the file name alone:
// "a.mpg/b.txt" fails on "b.txt", whatever its folder is called.
std::string FileNamePart(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool IsMpegName(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (const auto ending : kMpegNameEndings)
        if (EndsWithNoCase(name, ending))
            return true;
    return false;
}
