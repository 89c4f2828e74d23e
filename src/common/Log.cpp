// SPDX-License-Identifier: GPL-3.0-or-later
#include "Log.h"

Q_LOGGING_CATEGORY(lcDecoder, "quorvel.decoder", QtWarningMsg)
Q_LOGGING_CATEGORY(lcVideo, "quorvel.video", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFiles, "quorvel.files", QtWarningMsg)
Q_LOGGING_CATEGORY(lcInstance, "quorvel.instance", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPanel, "quorvel.panel", QtWarningMsg)
Q_LOGGING_CATEGORY(lcInput, "quorvel.input", QtWarningMsg)
Q_LOGGING_CATEGORY(lcAudio, "quorvel.audio", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDesktop, "quorvel.desktop", QtWarningMsg)

void InstallLogFormat() {
    qSetMessagePattern(QStringLiteral("Quorvel: %{if-category}%{category}: %{endif}%{message}"));
}
