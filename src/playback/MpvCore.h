// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MpvHandle.h"

// mpv's core, made and initialised with the options that never change (never the user's configuration,
// scripts or bindings; local files only; the clip kept open at its end). Safe on any thread, once the
// process's numeric locale is "C": mpv refuses any other, and parses numbers by it. Throws
// DecoderUnavailable when mpv cannot be created or initialised.
MpvHandle MakeMpvCore();
