#include "AudioLog.h"

Q_LOGGING_CATEGORY(lcAudio, "quorvel.audio", QtWarningMsg)

void AudioWarning(const std::string& text) {
    qCWarning(lcAudio, "%s", text.c_str());
}
