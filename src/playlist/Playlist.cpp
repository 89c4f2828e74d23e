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
}

void Playlist::append(std::string path) {
    names.push_back(FileNamePart(path));
    paths.push_back(std::move(path));
    if (listener)
        listener->entriesAppended(count() - 1, count() - 1);
}

void Playlist::append(std::vector<std::string> newPaths) {
    if (newPaths.empty())
        return;
    const int first = count();
    const std::size_t needed = paths.size() + newPaths.size();
    // Grow geometrically, so many small appends stay linear, but in one step for a big one.
    if (needed > paths.capacity()) {
        paths.reserve(std::max(needed, 2 * paths.capacity()));
        names.reserve(paths.capacity());
    }
    for (auto& path : newPaths) {
        names.push_back(FileNamePart(path));
        paths.push_back(std::move(path));
    }
    if (listener)
        listener->entriesAppended(first, count() - 1);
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
    paths.erase(paths.begin() + i);
    names.erase(names.begin() + i);
    const int n = count();
    selection = n == 0 ? -1 : (i == n ? i - 1 : i);
    if (listener) {
        listener->entryRemoved(i);
        // Told even when the index stays: the selected entry is another one now, and a list widget may
        // have moved its own selection when the row went.
        listener->selectionChanged(selection);
    }
    return true;
}

bool Playlist::clear() {
    if (paths.empty())
        return false;
    paths.clear();
    names.clear();
    const bool wasSelected = std::exchange(selection, -1) >= 0;
    if (listener) {
        listener->entriesCleared();
        if (wasSelected)
            listener->selectionChanged(selection);
    }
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
    std::swap(paths[from], paths[other]);
    std::swap(names[from], names[other]);
    selection = other;
    if (listener) {
        listener->entriesSwapped(from, other);
        listener->selectionChanged(selection);
    }
}
