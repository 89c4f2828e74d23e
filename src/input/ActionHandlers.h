// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RemoteAction.h"

#include <array>
#include <functional>

// The handler each remote action runs, as the window binds them. A handler not bound does nothing, so an
// action whose component is not there yet is simply inert.
class ActionHandlers {
public:
    void bind(ActionHandler handler, std::function<void()> run);
    bool bound(ActionHandler handler) const;
    // Throws what the handler throws.
    void run(ActionHandler handler) const;

private:
    std::array<std::function<void()>, ActionHandlerCount> table;
};
