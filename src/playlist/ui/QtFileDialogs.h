// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileDialogs.h"

#include <QString>

class QWidget;

// The dialogs on Qt's own file dialog (the same on every desktop, and able to take typed names that do
// not exist) and a question box with the program's Japanese buttons.
class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* owner) : parent(owner) {}
    std::vector<std::string> OpenFiles(const std::string& filter) override;
    std::optional<std::string> OpenFile(const std::string& filter) override;
    std::optional<std::string> SaveFile(const std::string& filter) override;
    bool ConfirmOverwrite() override;

private:
    QWidget* parent;
};

// "Description|*.A;*.B;" as a Qt name filter, "Description (*.A *.a *.B *.b)": on Linux names are case
// sensitive, so each pattern is offered in both cases.
QString QtNameFilter(const std::string& filter);
