#pragma once

#include <QLoggingCategory>

// The sound subsystem's diagnostics ("quorvel.audio"): warnings by default; the rest with
// QT_LOGGING_RULES="quorvel.audio.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
