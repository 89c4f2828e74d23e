// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a benchmark needs to build the real panel in its own process: dialogs nobody answers and a
// reporter that prints, so an error shows in the output instead of waiting for a box.
#include "ErrorReporter.h"
#include "FileDialogs.h"
#include "Mixer.h"
#include "RandomSource.h"
#include "TForm1.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A machine without a sound card, as far as the panel can tell: a benchmark never touches the mixer of
// the machine it runs on.
class NoMixer : public Mixer {
public:
    bool open(const std::string&) override { return false; }
    bool selectSwitch(const std::string&) override { return false; }
    std::optional<bool> muted() override { return std::nullopt; }
    bool setMuted(bool) override { return false; }
    void close() override {}
};

class NoDialogs : public FileDialogs {
public:
    std::vector<std::string> OpenFiles(const std::string&) override { return {}; }
    std::optional<std::string> OpenFile(const std::string&) override { return std::nullopt; }
    std::optional<std::string> SaveFile(const std::string&) override { return std::nullopt; }
    bool ConfirmOverwrite() override { return true; }
};

class PrintingReporter : public ErrorReporter {
public:
    int count = 0;
    void report(const std::string& text) override {
        ++count;
        std::fprintf(stderr, "panel error: %s\n", text.c_str());
    }
};

// The real panel on the given decoder, with everything else stood in for as above and the clock as its
// random source; its files in folder (ending in "/"), arguments as its command line.
class BenchPanel {
public:
    BenchPanel(DecoderControl& decoder, const std::string& folder, std::vector<std::string> arguments = {})
        : reporter(errors), form({decoder, dialogs, random, reporter, std::make_shared<NoMixer>(), folder,
                                  folder + "Quorvel.ini", std::move(arguments), "/"}) {}

    NoDialogs dialogs;
    ClockRandom random;
    PrintingReporter errors;
    SignalAwareReporter reporter;
    TForm1 form;
};
