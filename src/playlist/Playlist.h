// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

// Told about every change of a Playlist, once the whole change is made, so a list widget can mirror it
// cheaply: an append of many entries is one entriesAppended call. selectionChanged follows a change of the
// selected index, and every entryRemoved, since a list widget may move its own selection when a row goes.
class PlaylistListener {
public:
    virtual ~PlaylistListener() = default;
    virtual void entriesAppended(int first, int last) = 0; // inclusive
    virtual void entryRemoved(int index) = 0;
    virtual void entriesSwapped(int a, int b) = 0;
    virtual void entriesCleared() = 0;
    virtual void selectionChanged(int index) = 0;
};

// The playlist: the FileBox/ListBox pair. Entry i is paths()[i], the full path as bytes (the FileBox), and
// names()[i], its file-name part (the ListBox, which the list widget shows). Both always have the same length
// and order and share one selected index (-1: none). Paths are never sorted, checked for duplicates or
// changed.
class Playlist {
public:
    const std::vector<std::string>& paths() const { return fullPaths; }
    const std::vector<std::string>& names() const { return fileNames; }
    int count() const { return static_cast<int>(fullPaths.size()); }
    bool empty() const { return fullPaths.empty(); }
    int selected() const { return selection; }

    // Like a list box: an index outside the entries means no selection. Selecting from code is no click.
    void select(int index);

    // Appends (path, file-name part of path) at the end.
    void append(std::string path);
    void append(std::vector<std::string> newPaths);
    // With nothing selected, selects entry 0 (if any); an existing selection stays.
    void selectAfterIntake();

    // The editing buttons; each returns whether anything changed.
    bool moveUp();
    bool moveDown();
    bool deleteSelected();
    bool clear();

    // The selection steps of next and previous, wrapping around the list; from no selection, next goes to
    // the first entry and previous to the last.
    void stepNext();
    void stepPrevious();

    void setListener(PlaylistListener* l) { listener = l; }
    // Runs after every change of the entries or of the selection, whoever made it, once the change is made
    // (the transport keeps what follows the playing clip up to date with it); empty: none.
    void setChangeHook(std::function<void()> hook) { changeHook = std::move(hook); }

private:
    void swapSelected(int other);
    void changed() const;

    std::vector<std::string> fullPaths;
    std::vector<std::string> fileNames;
    int selection = -1;
    PlaylistListener* listener = nullptr;
    std::function<void()> changeHook;
};
