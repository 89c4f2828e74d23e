// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBoxReporter.h"

#include "Log.h"

#include <QMessageBox>
#include <QString>

void MessageBoxReporter::report(const std::string& text) {
    // Logged before the box opens, because critical() returns only once the user has closed it.
    qCDebug(lcPanel, "error box: %s", BoxText(text).c_str());
    QMessageBox::critical(parent, QStringLiteral("Quorvel"), QString::fromLocal8Bit(BoxText(text)));
}
