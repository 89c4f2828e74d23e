#include "EndOfClip.h"

bool PastEndMargin(std::int32_t position, std::int32_t maximum, std::int32_t chomboMs) {
    // In 64 bits: a negative margin near the top of the range must not wrap round and end the clip.
    return static_cast<std::int64_t>(position) > static_cast<std::int64_t>(maximum) - chomboMs;
}

ClipEnd ClipEndOutcome(bool listPlayOn, bool listRepeatOn) {
    if (!listPlayOn)
        return ClipEnd::Stop;
    return listRepeatOn ? ClipEnd::NextWrapping : ClipEnd::NextUntilLast;
}
