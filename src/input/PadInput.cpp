// SPDX-License-Identifier: GPL-3.0-or-later
#include "PadInput.h"

namespace {

constexpr std::int64_t kFixedHigh = 60000; // fixed limits: above this is the far end of an axis

} // namespace

bool PadInputActive(const PadInput& input, const JoyInfo& reading, bool fixedLimits, PadCentre centre) {
    if (input.sense == PadInput::Sense::Button)
        return (reading.wButtons & input.mask) != 0;
    const bool onX = input.axis == PadInput::Axis::X;
    const std::int64_t value = onX ? reading.wXpos : reading.wYpos;
    const std::int64_t middle = onX ? centre.x : centre.y;
    if (input.sense == PadInput::Sense::Low)
        return fixedLimits ? value == 0 : value < middle;
    return fixedLimits ? value > kFixedHigh : value > middle;
}
