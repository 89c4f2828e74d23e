// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DecoderLoudness.h"

#include <string>
#include <string_view>
#include <vector>

// One line of decoder.conf: an option of the decoder (libmpv's option names and value syntax).
struct DecoderOption {
    std::string name;
    std::string value;

    bool operator==(const DecoderOption&) const = default;
};

// "name=value" a line; "#" comments and blank lines are skipped, spaces around name and value dropped, one
// pair of double quotes around a value removed. A bare name means "yes", as in mpv's own configuration files.
std::vector<DecoderOption> ParseDecoderConf(std::string_view text);

// What decoder.conf says: the decoder's options, and the program's own loudness lines, which never reach it.
struct DecoderConf {
    std::vector<DecoderOption> options; // every line but the loudness lines
    LoudnessSetting loudness;
};

// The options of decoder.conf at path. They reach the decoder with the user's rights (input-ipc-server=
// would open a control socket through which anyone who can reach it runs programs as the user), so the file
// is taken only when nobody but the user and root can have written it or its folder (FileTrust.h);
// otherwise the log says once what is wrong and the decoder starts with its own defaults. A missing file
// holds no options; one that is there but cannot be read (a FIFO, a device, no permission) is said in the
// log too. A loudness line whose value is not taken is said in the log, once each read.
DecoderConf ReadDecoderConf(const std::string& path);
