// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvCoreStarting.h"

#include "DecoderControl.h"
#include "MpvCore.h"

#include <chrono>
#include <clocale>
#include <cstring>
#include <utility>

namespace {

bool NumericLocaleIsC() {
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    return numeric != nullptr && std::strcmp(numeric, "C") == 0;
}

// A thread takes a moment to run, and Qt's start changes the locale within a millisecond: the constructor
// waits for the thread to be about to create the core, but only so long.
constexpr std::chrono::milliseconds kWaitForTheThread{50};

// The thread: the core created at once if the locale is still "C", then the rest once it is settled.
// mpv's own check of the locale comes a moment after ours; should Qt's start have changed it in between,
// mpv refuses, and the core is created once the locale is settled instead.
MpvHandle Start(std::future<void> settledLocale, std::promise<void> creating) {
    const bool early = NumericLocaleIsC();
    creating.set_value();
    MpvHandle handle(early ? mpv_create() : nullptr);
    settledLocale.get(); // throws when the start was abandoned
    if (!handle)
        handle = CreateMpvCore();
    InitialiseMpvCore(handle);
    return handle;
}

} // namespace

MpvCoreStarting::MpvCoreStarting() {
    std::promise<void> creating;
    std::future<void> threadRuns = creating.get_future();
    core = std::async(std::launch::async, Start, settled.get_future(), std::move(creating));
    threadRuns.wait_for(kWaitForTheThread);
}

MpvCoreStarting::~MpvCoreStarting() {
    if (!settledSet)
        settled.set_exception(std::make_exception_ptr(DecoderUnavailable("libmpv's start was abandoned")));
    // core's destructor then waits for the thread, which ends at once.
}

void MpvCoreStarting::localeSettled() {
    if (!settledSet) {
        settledSet = true;
        settled.set_value();
    }
}

std::future<MpvHandle> MpvCoreStarting::take() {
    return std::move(core);
}
