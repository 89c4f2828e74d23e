// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Start-up's steps in the log (quorvel.startup, debug): each says when it ended, in milliseconds since
// the program's main began, so a slow start can be traced to its step from a user's own log.
//   QT_LOGGING_RULES="quorvel.startup.debug=true" Quorvel
// The first call sets the origin.
void StartupStep(const char* step);
