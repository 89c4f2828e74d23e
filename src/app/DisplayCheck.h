// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether the panel has somewhere to appear: a display named by DISPLAY or WAYLAND_DISPLAY, or a platform
// asked for by name in QT_QPA_PLATFORM ("offscreen" among them), which is then Qt's to find. Started with
// none of them (over ssh, from a cron job), the program would run unseen and hold the single-instance lock,
// so the next start on the desktop would end at once; it says so and ends instead. Empty values count as
// unset, as they do for Qt. Any argument may be null.
bool HasDisplay(const char* qpaPlatform, const char* display, const char* waylandDisplay);
