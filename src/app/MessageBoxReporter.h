// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ErrorReporter.h"

class QWidget;

// The error box: a critical message box titled "Quorvel".
class MessageBoxReporter : public ErrorReporter {
public:
    explicit MessageBoxReporter(QWidget* owner) : parent(owner) {}
    void report(const std::string& text) override;

private:
    QWidget* parent;
};
