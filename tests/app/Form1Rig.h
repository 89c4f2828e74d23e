// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DecoderDouble.h"
#include "Doubles.h"
#include "JoystickDouble.h"
#include "MixerDouble.h"
#include "TForm1.h"
#include "TempDir.h"

#include <memory>
#include <string>
#include <vector>

// The real panel, offscreen, on the decoder double and the scripted dialogs, in a program folder of its own
// that may hold a settings file and a default playlist before the panel starts.
struct Form1Rig {
    TempDir prog;
    DecoderDouble decoder;
    ScriptedDialogs dialogs;
    ScriptedRandom random;
    CapturingReporter errors;
    SignalAwareReporter reporter{errors};
    JoystickDouble pad; // no pad unless the test gives it readings
    std::shared_ptr<MixerDouble> mixer = std::make_shared<MixerDouble>();
    TempDir runtime;
    std::unique_ptr<TForm1> form;

    void start(std::vector<std::string> args = {}, std::string cwd = "/") {
        form = std::make_unique<TForm1>(Form1Services{decoder, dialogs, random, reporter, mixer,
                                                      prog.path() + "/", ini(), std::move(args),
                                                      std::move(cwd), runtime.path(), &pad});
    }
    std::string ini() const { return prog.file("Quorvel.ini"); }
    std::string defaultList() const { return prog.file("default.lst"); }
    std::vector<std::string> paths() const { return form->playlist().paths(); }
};

// A rig whose panel is up from the start.
struct StartedRig : Form1Rig {
    explicit StartedRig(std::vector<std::string> args = {}, std::string cwd = "/") {
        start(std::move(args), std::move(cwd));
    }
};
