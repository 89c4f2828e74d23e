// SPDX-License-Identifier: GPL-3.0-or-later
#include "Playlist.h"

#include "PathParts.h"

#include <algorithm>
#include <utility>

void Playlist::select(int index) {
    const int next = index >= 0 && index < count() ? index : -1;
    if (next == selection)
        return;
    selection = next;
    if (listener)
        listener->selectionChanged(selection);
    changed();
}

void Playlist::append(std::string path) {
    fileNames.push_back(FileNamePart(path));
    fullPaths.push_back(std::move(path));
    if (listener)
        listener->entriesAppended(count() - 1, count() - 1);
    changed();
}

void Playlist::append(std::vector<std::string> newPaths) {
    if (newPaths.empty())
        return;
    const int first = count();
    const std::size_t needed = fullPaths.size() + newPaths.size();
    // Grow geometrically, so many small appends stay linear, but in one step for a big one.
    if (needed > fullPaths.capacity()) {
        fullPaths.reserve(std::max(needed, 2 * fullPaths.capacity()));
        fileNames.reserve(fullPaths.capacity());
    }
    for (auto& path : newPaths) {
        fileNames.push_back(FileNamePart(path));
        fullPaths.push_back(std::move(path));
    }
    if (listener)
        listener->entriesAppended(first, count() - 1);
    changed();
}

void Playlist::selectAfterIntake() {
    if (selection < 0)
        select(0);
}

bool Playlist::moveUp() {
    const int i = selection;
    if (i - 1 < 0)
        return false;
    swapSelected(i - 1);
    return true;
}

bool Playlist::moveDown() {
    const int i = selection;
    if (i < 0 || i + 1 >= count())
        return false;
    swapSelected(i + 1);
    return true;
}

bool Playlist::deleteSelected() {
    const int i = selection;
    if (i < 0)
        return false;
    fullPaths.erase(fullPaths.begin() + i);
    fileNames.erase(fileNames.begin() + i);
    const int n = count();
    selection = n == 0 ? -1 : (i == n ? i - 1 : i);
    if (listener) {
        listener->entryRemoved(i);
        // Told even when the index stays: the selected entry is another one now, and a list widget may
        // have moved its own selection when the row went.
        listener->selectionChanged(selection);
    }
    changed();
    return true;
}

bool Playlist::clear() {
    if (fullPaths.empty())
        return false;
    fullPaths.clear();
    fileNames.clear();
    const bool wasSelected = std::exchange(selection, -1) >= 0;
    if (listener) {
        listener->entriesCleared();
        if (wasSelected)
            listener->selectionChanged(selection);
    }
    changed();
    return true;
}

void Playlist::stepNext() {
    // Past the last entry comes "none", and after "none" the first: so the step wraps.
    const int from = selection + 1 == count() ? -1 : selection;
    select(from + 1);
}

void Playlist::stepPrevious() {
    const int to = selection - 1;
    select(to >= 0 ? to : count() - 1);
}

// The selected entry and the one at other change places, and the selection goes along with it.
void Playlist::swapSelected(int other) {
    const int from = selection;
    std::swap(fullPaths[from], fullPaths[other]);
    std::swap(fileNames[from], fileNames[other]);
    selection = other;
    if (listener) {
        listener->entriesSwapped(from, other);
        listener->selectionChanged(selection);
    }
    changed();
}

void Playlist::changed() const {
    if (changeHook)
        changeHook();
}
