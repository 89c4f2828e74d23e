// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorReporter.h"

#include "CloseRequest.h"

#include <cstdio>
#include <stdexcept>

std::string BoxText(const std::string& text) {
    if (!text.empty() && text.back() == '.')
        return text;
    return text + ".";
}

void StderrReporter::report(const std::string& text) {
    std::fprintf(stderr, "Quorvel: %s\n", BoxText(text).c_str());
    std::fflush(stderr);
}

void SignalAwareReporter::report(const std::string& text) {
    if (useStderr || CloseRequested()) {
        standardError.report(text);
        return;
    }
    // Counted, not flagged: a box may open over another, and the first to close leaves the other open.
    ++openBoxes;
    struct Closed {
        int& count;
        ~Closed() { --count; }
    } closed{openBoxes};
    boxes.report(text);
}

void ReportException(ErrorReporter& errors, std::exception_ptr error) noexcept {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            errors.report(e.what());
        } catch (...) {
            errors.report("Unknown error");
        }
    } catch (...) {
        // A reporter that fails itself has nowhere left to report to.
    }
}
