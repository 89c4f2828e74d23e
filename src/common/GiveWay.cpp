// SPDX-License-Identifier: GPL-3.0-or-later
#include "GiveWay.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

void GiveWay() {
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, thread, 10);
    constexpr int kIoprioWhoProcess = 1, kIoprioClassBestEffort = 2, kIoprioClassShift = 13, kLowest = 7;
    ::syscall(SYS_ioprio_set, kIoprioWhoProcess, thread,
              kIoprioClassBestEffort << kIoprioClassShift | kLowest);
}
