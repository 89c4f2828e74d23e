// SPDX-License-Identifier: GPL-3.0-or-later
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

int NextEntry(int selected, int count) {
    if (count <= 0)
        return -1;
    return selected < 0 || selected + 1 >= count ? 0 : selected + 1;
}

ClipEndSteps ClipEndRule(const ClipEndState& s) {
    switch (ClipEndOutcome(s.listPlayOn, s.listRepeatOn)) {
    case ClipEnd::Stop:
        return {false, false};
    case ClipEnd::NextWrapping:
        return {true, true};
    case ClipEnd::NextUntilLast:
        // The list order decides whether to go on, even when the start itself is a random pick.
        return {true, s.selected < NextEntry(s.selected, s.count)};
    }
    return {};
}

ClipEndPlan PlanClipEnd(const ClipEndState& s) {
    using Kind = ClipEndPlan::Kind;
    if (!s.playing || s.chomboMs <= 0)
        return {};
    const ClipEndSteps steps = ClipEndRule(s);
    const int entry = steps.stepNext ? NextEntry(s.selected, s.count) : s.selected;
    // A start with no entry selected, which only an empty list leaves after the step, starts nothing.
    if (!steps.restart || entry < 0)
        return {Kind::Hold, -1};
    return s.randomOn ? ClipEndPlan{Kind::RandomNext, -1} : ClipEndPlan{Kind::Next, entry};
}
