// SPDX-License-Identifier: GPL-3.0-or-later
#include "Log.h"

#include <mutex>
#include <set>
#include <utility>

// Defines the logging categories, sets the shared message prefix and remembers which file problems
// were already told. Each category starts at warning level, so debug and info lines stay silent
// until the logging rules switch them on.
Q_LOGGING_CATEGORY(lcDecoder, "quorvel.decoder", QtWarningMsg)
Q_LOGGING_CATEGORY(lcVideo, "quorvel.video", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFiles, "quorvel.files", QtWarningMsg)
Q_LOGGING_CATEGORY(lcInstance, "quorvel.instance", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPanel, "quorvel.panel", QtWarningMsg)
Q_LOGGING_CATEGORY(lcInput, "quorvel.input", QtWarningMsg)
Q_LOGGING_CATEGORY(lcAudio, "quorvel.audio", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDesktop, "quorvel.desktop", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStartup, "quorvel.startup", QtWarningMsg)

void InstallLogFormat() {
    qSetMessagePattern(QStringLiteral("Quorvel: %{if-category}%{category}: %{endif}%{message}"));
}

bool FirstTelling(const std::string& path, const std::string& problem) {
    static std::mutex lock;
    static std::set<std::pair<std::string, std::string>> told;
    const std::lock_guard guard(lock);
    // Only a new pair is inserted, so a repeat gives false, while the same path with another
    // problem is told again.
    return told.emplace(path, problem).second;
}
