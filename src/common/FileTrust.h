// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// Some files act with the user's rights: decoder.conf's options go to the decoder as the user's own, and
// one of them opens a control socket that runs programs. Such a file is taken only when nobody but the user
// and root can have written it, nor put it in its folder: the file and its folder must belong to the user
// or to root and be writable by nobody else, the rule ssh applies to its own files. A sticky folder that
// everybody may write to fails it too: anybody may still add a file there.

// What lets someone other than user and root write a file or folder with this status, as the rest of a
// sentence that names it ("is writable by others"); empty when nothing does.
std::string OthersMayWrite(const struct stat& status, uid_t user);
