// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsFilePath.h"

std::string SettingsFilePath(std::string_view executablePath) {
    const auto slash = executablePath.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const auto dot = executablePath.rfind('.');
    // A dot in a directory does not count: in "/opt/v1.2/player" it is at 7, before nameStart 10,
    // so ".ini" is appended.
    const bool hasExtension = dot != std::string_view::npos && dot >= nameStart;
    std::string path(hasExtension ? executablePath.substr(0, dot) : executablePath);
    return path + ".ini";
}
