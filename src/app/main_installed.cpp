// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

// The installed program: its folder is the system's, so its files live in the user's configuration folder.
int main(int argc, char** argv) {
    return RunProgram(argc, argv, {}, FileLayout::UserConfigFolder);
}
