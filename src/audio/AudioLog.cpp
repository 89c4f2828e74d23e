#include "AudioLog.h"

Q_LOGGING_CATEGORY(lcAudio, "quorvel.audio", QtWarningMsg)
