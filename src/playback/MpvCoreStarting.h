// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MpvHandle.h"

#include <future>

// libmpv's core, begun on a thread of its own at the program's very start, so that the most of its making
// goes on beside Qt's start rather than after it.
//
// mpv refuses to be created unless the process's numeric locale is "C", and it parses the numbers of its
// options by that locale. Qt's start sets every category of the locale from the environment, and the
// program then sets the numeric one back to "C". So the thread creates the core at once only while the
// locale is still "C" (before Qt has touched it), and sets the options and starts the core only once told
// that the numeric locale is "C" again; a thread that came too late for the first creates the core then.
class MpvCoreStarting {
public:
    // Begins at once.
    MpvCoreStarting();
    // An abandoned start (the core never taken) ends its thread and destroys the core.
    ~MpvCoreStarting();
    MpvCoreStarting(const MpvCoreStarting&) = delete;
    MpvCoreStarting& operator=(const MpvCoreStarting&) = delete;

    // The numeric locale is "C" again, and stays so: the core may go on to its options and start.
    void localeSettled();
    // The initialised core, or the DecoderUnavailable that stopped it; once.
    std::future<MpvHandle> take();

private:
    std::promise<void> settled;
    bool settledSet = false;
    std::future<MpvHandle> core;
};
