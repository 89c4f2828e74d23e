// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MpvHandle.h"

// mpv's core, made and initialised with the options that never change (never the user's configuration,
// scripts or bindings; local files only; the clip kept open at its end). Safe on any thread, once the
// process's numeric locale is "C": mpv refuses any other, and parses numbers by it. Throws
// DecoderUnavailable when mpv cannot be created or initialised.
MpvHandle MakeMpvCore();

// The two halves of MakeMpvCore, for a start that makes the core before the locale is settled (see
// MpvCoreStarting): the core alone (mpv_create, about two thirds of the time), then the options and the
// start proper, which parse numbers.
MpvHandle CreateMpvCore();
void InitialiseMpvCore(const MpvHandle& handle);
