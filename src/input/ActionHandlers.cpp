// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionHandlers.h"

#include <cstddef>

namespace {

// Keeps one callable per handler in an array indexed by the enum's value; bind never fills the
// slot of None, so running None finds an empty function and does nothing.
std::size_t Index(ActionHandler handler) {
    return static_cast<std::size_t>(handler);
}

} // namespace

void ActionHandlers::bind(ActionHandler handler, std::function<void()> run) {
    if (handler != ActionHandler::None)
        table.at(Index(handler)) = std::move(run);
}

bool ActionHandlers::bound(ActionHandler handler) const {
    return static_cast<bool>(table.at(Index(handler)));
}

void ActionHandlers::run(ActionHandler handler) const {
    if (const auto& call = table.at(Index(handler)))
        call();
}
