#pragma once

// What a benchmark needs to build the real panel in its own process: dialogs nobody answers and a
// reporter that prints, so an error shows in the output instead of waiting for a box.
#include "ErrorReporter.h"
#include "FileDialogs.h"

#include <cstdio>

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
