// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The panel's handlers that a remote action runs, each exactly as a click on its button would.
enum class ActionHandler : std::uint8_t {
    None,
    BtStopClick,
    BtPauseClick,
    BtPlayClick,
    BtRWClick,
    BtFFClick,
    BtRepeatClick,
    BtMuteClick,
    btListPlayClick,
    btRandomClick,
};
inline constexpr std::size_t ActionHandlerCount = 10;

// One player command that a key or a game-pad input can be bound to. The numbers are stored in the
// settings file as pad bindings and are the item indexes of the options dialog's pad lists, so the
// numbering and order of the table below are fixed.
struct RemoteAction {
    std::int32_t number;
    std::string_view text;       // as the pad lists show it
    std::string_view keySetting; // its key under [Key]; empty for "None", which no key binds
    ActionHandler handler;       // what it runs; None for "None" and for the seeks
    std::int32_t seekOffsetMs;   // a relative seek by this much; 0 for every other action

    constexpr bool isSeek() const { return seekOffsetMs != 0; }
};

inline constexpr std::array<RemoteAction, 22> RemoteActions{{
    {0, "None", "", ActionHandler::None, 0},
    {1, "Stop", "STOP", ActionHandler::BtStopClick, 0},
    {2, "Pause", "PAUSE", ActionHandler::BtPauseClick, 0},
    {3, "Play", "PLAY", ActionHandler::BtPlayClick, 0},
    {4, "Rw", "RW", ActionHandler::BtRWClick, 0},
    {5, "Ff", "FF", ActionHandler::BtFFClick, 0},
    {6, "Repeat", "REPEAT", ActionHandler::BtRepeatClick, 0},
    {7, "Mute", "MUTE", ActionHandler::BtMuteClick, 0},
    {8, "Rw 10m", "R10M", ActionHandler::None, -600000},
    {9, "Rw 5m", "R5M", ActionHandler::None, -300000},
    {10, "Rw 1m", "R1M", ActionHandler::None, -60000},
    {11, "Rw 10s", "R10S", ActionHandler::None, -10000},
    {12, "Rw 5s", "R5S", ActionHandler::None, -5000},
    {13, "Rw 1s", "R1S", ActionHandler::None, -1000},
    {14, "Ff 1s", "F1S", ActionHandler::None, 1000},
    {15, "Ff 5s", "F5S", ActionHandler::None, 5000},
    {16, "Ff 10s", "F10S", ActionHandler::None, 10000},
    {17, "Ff 1m", "F1M", ActionHandler::None, 60000},
    {18, "Ff 5m", "F5M", ActionHandler::None, 300000},
    {19, "Ff 10m", "F10M", ActionHandler::None, 600000},
    {20, "ListPlay", "LIST", ActionHandler::btListPlayClick, 0},
    {21, "Random", "RANDOM", ActionHandler::btRandomClick, 0},
}};

// Actions 1 to 21 have a key each; KeyBindings entry k - 1 holds the key of action k.
inline constexpr std::size_t KeyBindingCount = RemoteActions.size() - 1;

// The action numbered so, or nullptr for a number outside 0 to 21 (a hand-edited binding).
constexpr const RemoteAction* FindRemoteAction(std::int32_t number) {
    if (number < 0 || number >= static_cast<std::int32_t>(RemoteActions.size()))
        return nullptr;
    return &RemoteActions[static_cast<std::size_t>(number)];
}

// The [Key] setting names of actions 1 to 21, in action order: what the settings file stores.
constexpr std::array<std::string_view, KeyBindingCount> RemoteActionKeySettings() {
    std::array<std::string_view, KeyBindingCount> names{};
    for (std::size_t k = 0; k < KeyBindingCount; ++k)
        names[k] = RemoteActions[k + 1].keySetting;
    return names;
}

namespace remote_action_checks {
constexpr bool NumberedInOrder() {
    for (std::size_t i = 0; i < RemoteActions.size(); ++i)
        if (RemoteActions[i].number != static_cast<std::int32_t>(i))
            return false;
    return true;
}
// Every action but "None" does exactly one thing: run a handler or seek.
constexpr bool OneEffectEach() {
    for (const RemoteAction& action : RemoteActions)
        if ((action.handler != ActionHandler::None) == action.isSeek() && action.number != 0)
            return false;
    return true;
}
static_assert(NumberedInOrder());
static_assert(OneEffectEach());
} // namespace remote_action_checks
