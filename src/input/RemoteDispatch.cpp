// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteDispatch.h"

#include <algorithm>
#include <limits>
#include <optional>

// Carries out remote actions: a key is matched against the bindings, a pad action is looked up by
// number, and the action found either runs a handler or seeks from the player's position. Bindings
// are read through a reference at each key press, so a changed binding counts from the next press.
// ClampRelativeSeek limits a seek target: with a maximum of 1000 and a margin of 1500, a target of
// 200 ends at -500.
std::int32_t ClampRelativeSeek(std::int64_t target, std::int32_t seekBarMaximum, std::int32_t chomboMs) {
    if (target < 0)
        target = 0;
    const std::int64_t limit = std::int64_t{seekBarMaximum} - chomboMs;
    if (target > limit)
        target = limit;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        target, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

RemoteDispatch::RemoteDispatch(const RemoteBindings& bindings_, const ActionHandlers& handlers_,
                               RemotePlayer& player_)
    : bindings(bindings_), handlers(handlers_), player(player_) {}

void RemoteDispatch::FormKeyDown(std::uint16_t key) {
    const auto boundTo = [&](const RemoteAction& action) {
        // "None" has number 0 and no key entry; testing the number first keeps the index from
        // becoming -1.
        return action.number > 0 && KeyMatches(bindings.KeyBindings[action.number - 1], key);
    };
    for (const RemoteAction& action : RemoteActions)
        if (action.handler != ActionHandler::None && boundTo(action))
            handlers.run(action.handler);
    // Read now: a key that also stopped the clip seeks nothing, one that also started it seeks in it.
    if (!player.IsPlaying())
        return;
    std::optional<std::int64_t> target;
    // Each match overwrites target: with one key on actions 8 and 14 at position 5000, only 14
    // counts and the target is 6000.
    for (const RemoteAction& action : RemoteActions)
        if (action.isSeek() && boundTo(action))
            target = std::int64_t{player.Position()} + action.seekOffsetMs;
    if (target)
        player.RelativeSeek(*target);
}

void RemoteDispatch::RunPadAction(std::int32_t number) {
    const RemoteAction* action = FindRemoteAction(number);
    if (!action)
        return;
    if (action->handler != ActionHandler::None)
        handlers.run(action->handler);
    else if (action->isSeek() && player.IsPlaying())
        player.RelativeSeek(std::int64_t{player.Position()} + action->seekOffsetMs);
}
