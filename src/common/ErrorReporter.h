// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <string>

// Where a failed handler's error goes. The program shows a critical box titled "Quorvel"; once a signal has
// asked the program to close, standard error instead, so a logout never waits on a box; tests capture.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    // text as raised; the reporter adds the closing "." the way the box shows it.
    virtual void report(const std::string& text) = 0;
};

// The text as the box shows it: ends with "." (added unless it already ends so).
std::string BoxText(const std::string& text);

class StderrReporter : public ErrorReporter {
public:
    void report(const std::string& text) override;
};

// The one switch between boxes and standard error: reports through the boxes until a signal asks the program
// to close, and to standard error from then on, since nobody may be there to answer a box.
class SignalAwareReporter : public ErrorReporter {
public:
    explicit SignalAwareReporter(ErrorReporter& inBoxes) : boxes(inBoxes) {}
    void report(const std::string& text) override;
    void toStandardError() { useStderr = true; }
    // Whether a box is open now. A box waits for its answer in an event loop of its own, where other events
    // (a remote command among them) still come: they can ask this to keep away from a panel that waits.
    bool boxOpen() const { return openBoxes > 0; }

private:
    ErrorReporter& boxes;
    StderrReporter standardError;
    bool useStderr = false;
    int openBoxes = 0;
};

// Reports what error holds; never throws.
void ReportException(ErrorReporter& errors, std::exception_ptr error) noexcept;

// Runs one event's handler: whatever it throws is reported and the handler simply ends there, so no
// exception ever reaches the event loop.
template <class Handler> void Guarded(ErrorReporter& errors, Handler&& handler) noexcept {
    try {
        handler();
    } catch (...) {
        ReportException(errors, std::current_exception());
    }
}
