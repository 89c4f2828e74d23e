// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The settings file that belongs to a program: its full path with the extension of the file-name part
// (the text from that part's last "." on) replaced by ".ini", or ".ini" appended when the file-name part
// has no ".". Both windows use this one file, whatever the executable is called.
std::string SettingsFilePath(std::string_view executablePath);
