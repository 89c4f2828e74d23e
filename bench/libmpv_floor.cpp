// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of any libmpv client's start: a program that only has libmpv loaded, signalling ready at once.
#include "ProcessTimer.h"

#include <mpv/client.h>

int main() {
    SignalReady();
    return mpv_client_api_version() > 0 ? 0 : 1;
}
