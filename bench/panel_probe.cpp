// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, which reports ready once its panel is shown and then ends.
#include "ProcessTimer.h"
#include "Program.h"
#include "StartupSteps.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    return RunProgram(argc, argv, [] {
        StartupStep("ready signalled, after the first turn of the event loop");
        SignalReady();
        QCoreApplication::quit();
    });
}
