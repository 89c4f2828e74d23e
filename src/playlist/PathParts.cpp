#include "PathParts.h"

#include <array>

std::string FileNamePart(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string DirectoryPart(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    // The root keeps its "/", and so does a "/" doubled by an empty component (a folder that the long-name
    // expansion did not find), so that the part still says where the path went.
    const bool keepSlash = slash == 0 || path[slash - 1] == '/';
    return std::string(path.substr(0, keepSlash ? slash + 1 : slash));
}

bool IsMpegName(std::string_view path) {
    static constexpr std::array<std::string_view, 10> endings = {".mpg", ".m2v", ".m2p", ".dat", ".vob",
                                                                 ".mpv", ".mps", ".pss", ".vro", "mpeg"};
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.size() < 4)
        return false;
    std::array<char, 4> tail{};
    for (std::size_t i = 0; i < 4; ++i) {
        const char c = name[name.size() - 4 + i];
        tail[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view lowered(tail.data(), tail.size());
    for (const auto ending : endings)
        if (lowered == ending)
            return true;
    return false;
}
