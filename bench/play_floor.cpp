// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a play through libmpv: a bare client that plays the clip on its command line with no
// output, waits for its end and exits.
#include "BareClient.h"

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    mpv_handle* mpv = StartBarePlay(argv[1]);
    return mpv ? WaitForPlayEnd(mpv) : 1;
}
