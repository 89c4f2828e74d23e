// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ActionHandlers.h"
#include "PadInput.h"
#include "RemoteAction.h"

#include <array>
#include <cstdint>

// The bindings in force, as the settings reader last left them.
struct RemoteBindings {
    // Virtual-key codes; entry k - 1 binds action k; 0 binds no key.
    std::array<std::int32_t, KeyBindingCount> KeyBindings{};
    // Action numbers of the pad's inputs, in PadInputs order.
    std::array<std::int32_t, PadInputs.size()> PadBindings{};
    // Pad directions by fixed limits rather than against the captured centre.
    bool PadTypeOn = false;
};

// What the actions read of the player, and the relative seek they share.
class RemotePlayer {
public:
    virtual ~RemotePlayer() = default;
    virtual bool IsPlaying() const = 0;
    virtual std::int32_t Position() = 0;
    // Seeks to the raw target (the position plus an offset), clamped to the clip's seekable span.
    virtual void RelativeSeek(std::int64_t target) = 0;
};

// Whether a stored key binding names the key: codes are 16-bit, so a stored value outside 1..65535 never
// matches anything.
constexpr bool KeyMatches(std::int32_t stored, std::uint16_t key) {
    return stored >= 1 && stored <= 0xFFFF && stored == key;
}

// The target of a relative seek: first not below 0, then not above the seek bar's maximum less the end
// margin. The second step wins, so with a margin longer than the clip the target ends below 0. Worked out
// wide; a result beyond 32 bits is held at the end of the range.
std::int32_t ClampRelativeSeek(std::int64_t target, std::int32_t seekBarMaximum, std::int32_t chomboMs);

// Turns key presses and pad actions into the actions' effects.
class RemoteDispatch {
public:
    RemoteDispatch(const RemoteBindings& bindings, const ActionHandlers& handlers, RemotePlayer& player);

    // One key-down with its virtual-key code. Every handler action bound to the key runs, in table order;
    // then, only while a clip is loaded (read after those handlers ran), the last seek action in table order
    // bound to the key seeks. Throws what a handler or the decoder throws, ending there.
    void FormKeyDown(std::uint16_t key);

    // One pad action's effect: its handler whatever plays, a seek only while a clip is loaded, and nothing
    // for "None" or a number outside the table.
    void RunPadAction(std::int32_t action);

private:
    const RemoteBindings& bindings;
    const ActionHandlers& handlers;
    RemotePlayer& player;
};
