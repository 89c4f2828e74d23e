#pragma once

#include <QLoggingCategory>
#include <string>

// The sound subsystem's diagnostics ("quorvel.audio"): warnings by default; the rest with
// QT_LOGGING_RULES="quorvel.audio.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcAudio)

// A warning of the sound subsystem's plain logic, in that category.
void AudioWarning(const std::string& text);
