// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ErrorReporter.h"
#include "FileDialogs.h"
#include "RandomSource.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Keeps the errors a box would have shown, as the box would show them. A real box runs the event loop until
// it is answered: whileShown, when set, runs in its place, once, for what a test does while a box is open.
class CapturingReporter : public ErrorReporter {
public:
    std::vector<std::string> shown;
    std::function<void()> whileShown;
    void report(const std::string& text) override {
        shown.push_back(BoxText(text));
        if (const std::function<void()> open = std::exchange(whileShown, {}))
            open();
    }
};

// Dialogs that answer what the test queued; an empty queue is a cancel.
class ScriptedDialogs : public FileDialogs {
public:
    std::deque<std::vector<std::string>> openFiles;
    std::deque<std::string> openFile;
    std::deque<std::string> saveFile;
    std::deque<bool> overwrite;
    std::vector<std::string> filtersShown;
    int questionsAsked = 0;

    std::vector<std::string> OpenFiles(const std::string& filter) override;
    std::optional<std::string> OpenFile(const std::string& filter) override;
    std::optional<std::string> SaveFile(const std::string& filter) override;
    bool ConfirmOverwrite() override;
};

// Picks the entries the test queued, in order (0 once the queue is empty); records each count asked and
// counts the reseeds.
class ScriptedRandom : public RandomSource {
public:
    std::deque<int> picks;
    std::vector<int> countsAsked;
    int reseeds = 0;
    void reseed() override { ++reseeds; }
    int pick(int count) override;
};
