// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

// Passes the command line to RunProgram and exits with its result.
int main(int argc, char** argv) {
    return RunProgram(argc, argv);
}
