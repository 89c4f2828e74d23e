// SPDX-License-Identifier: GPL-3.0-or-later
#include "Doubles.h"

#include <stdexcept>

namespace {

// Hands out scripted answers from the front of their queues, each used once, so they come in the
// order the test queued them. An empty queue gives nullopt, which passes on as a cancel or becomes
// an empty list, a no or entry 0.
template <class T> std::optional<T> next(std::deque<T>& queue) {
    if (queue.empty())
        return std::nullopt;
    T v = std::move(queue.front());
    queue.pop_front();
    return v;
}

} // namespace

std::vector<std::string> ScriptedDialogs::OpenFiles(const std::string& filter) {
    filtersShown.push_back(filter);
    return next(openFiles).value_or(std::vector<std::string>{});
}

std::optional<std::string> ScriptedDialogs::OpenFile(const std::string& filter) {
    filtersShown.push_back(filter);
    return next(openFile);
}

std::optional<std::string> ScriptedDialogs::SaveFile(const std::string& filter) {
    filtersShown.push_back(filter);
    return next(saveFile);
}

bool ScriptedDialogs::ConfirmOverwrite() {
    ++questionsAsked;
    return next(overwrite).value_or(false);
}

int ScriptedRandom::pick(int count) {
    countsAsked.push_back(count);
    const int p = next(picks).value_or(0);
    // With a count of 0 even the fallback pick of 0 is out of range and throws.
    if (p < 0 || p >= count)
        throw std::logic_error("scripted pick out of range");
    return p;
}
