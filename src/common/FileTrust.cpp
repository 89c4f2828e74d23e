// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileTrust.h"

// Judges ownership before the mode bits and returns the first reason found, so a user's own 0666
// file reports others, not its group.
std::string OthersMayWrite(const struct stat& status, uid_t user) {
    if (status.st_uid != user && status.st_uid != 0)
        return "belongs to another user (uid " + std::to_string(status.st_uid) + ")";
    if ((status.st_mode & S_IWOTH) != 0)
        return "is writable by others";
    if ((status.st_mode & S_IWGRP) != 0)
        return "is writable by its group";
    return {};
}
