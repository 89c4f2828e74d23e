// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayCheck.h"

namespace {

// The null test comes first, so an unset variable's null pointer is never read through.
bool IsSet(const char* value) {
    return value && value[0] != '\0';
}

} // namespace

bool HasDisplay(const char* qpaPlatform, const char* display, const char* waylandDisplay) {
    return IsSet(qpaPlatform) || IsSet(display) || IsSet(waylandDisplay);
}
