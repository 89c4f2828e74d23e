// SPDX-License-Identifier: GPL-3.0-or-later
#include "GiveWay.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// Sets and reads scheduling priority per thread: on Linux these calls act on the single thread
// whose kernel id they get, not on the whole process.
void GiveWay() {
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, thread, 10);
    constexpr int kIoprioWhoProcess = 1, kIoprioClassBestEffort = 2, kIoprioClassShift = 13, kLowest = 7;
    ::syscall(SYS_ioprio_set, kIoprioWhoProcess, thread,
              kIoprioClassBestEffort << kIoprioClassShift | kLowest);
}

int CurrentThreadNice() {
    // -1 is also a valid nice value, so only errno, cleared beforehand, tells a failure, which
    // counts as 0.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
    return errno == 0 ? nice : 0;
}

void SetCurrentThreadNice(int nice) {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), nice);
}
