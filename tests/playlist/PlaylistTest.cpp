// SPDX-License-Identifier: GPL-3.0-or-later
#include "Playlist.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Entries are written as letters: "abc" is /clips/a.mpg, /clips/b.mpg, /clips/c.mpg.
Playlist Make(const std::string& letters, int selected) {
    // Appending selects nothing by itself, so the selection is set last, once the index is in
    // range. Passing -1 leaves the playlist without a selection.
    Playlist playlist;
    for (const char letter : letters)
        playlist.append(std::string("/clips/") + letter + ".mpg");
    playlist.select(selected);
    return playlist;
}

// The letters of the entries, after checking that both lists still pair up.
std::string Letters(const Playlist& playlist) {
    std::string letters;
    EXPECT_EQ(playlist.paths().size(), playlist.names().size());
    for (std::size_t i = 0; i < playlist.paths().size(); ++i) {
        // Rebuilding the path from the name shows a swap or removal that reached only one of the
        // two lists.
        EXPECT_EQ(playlist.paths()[i], "/clips/" + playlist.names()[i]);
        letters += playlist.names()[i].front();
    }
    return letters;
}

// Records each call with the entry count and selection the playlist shows at that moment, which must
// already be the outcome of the change.
class Recorder : public PlaylistListener {
public:
    // Keeps a reference and no copy, since each call has to read the live state. The playlist must
    // therefore outlive the recorder, which is why the listener test declares it first.
    explicit Recorder(const Playlist& p) : playlist(p) {}
    std::vector<std::string> calls;
    void entriesAppended(int first, int last) override { add("appended " + Pair(first, last)); }
    void entryRemoved(int index) override { add("removed " + std::to_string(index)); }
    void entriesSwapped(int a, int b) override { add("swapped " + Pair(a, b)); }
    void entriesCleared() override { add("cleared"); }
    void selectionChanged(int index) override { add("selected " + std::to_string(index)); }

private:
    static std::string Pair(int a, int b) { return std::to_string(a) + " " + std::to_string(b); }
    // Puts the state in brackets after the call: "removed 3 [3 2]" says that entry 3 went, three
    // entries are left and 2 is already selected.
    void add(const std::string& call) {
        calls.push_back(call + " [" + Pair(playlist.count(), playlist.selected()) + "]");
    }
    const Playlist& playlist;
};

} // namespace

// Each edit returns whether it changed anything. A move takes the selection along with the entry
// and stops at either end without wrapping. A deletion keeps the index, which then points at the
// follower, unless the last entry went: "abc" with 2 selected becomes "ab" with 1. Clearing needs
// no selection and returns false only when there was nothing to clear.
TEST(Playlist, EditingButtons) {
    using Edit = std::function<bool(Playlist&)>;
    const Edit up = [](Playlist& p) { return p.moveUp(); };
    const Edit down = [](Playlist& p) { return p.moveDown(); };
    const Edit del = [](Playlist& p) { return p.deleteSelected(); };
    const Edit cls = [](Playlist& p) { return p.clear(); };
    const struct {
        const char* what;
        std::string before;
        int selected;
        Edit edit;
        bool changes;
        std::string after;
        int selectedAfter;
    } cases[] = {
        {"UP moves the middle entry up", "abc", 1, up, true, "bac", 0},
        {"UP moves the last entry up", "abc", 2, up, true, "acb", 1},
        {"UP on the first entry", "abc", 0, up, false, "abc", 0},
        {"UP with nothing selected", "abc", -1, up, false, "abc", -1},
        {"DOWN moves the first entry down", "abc", 0, down, true, "bac", 1},
        {"DOWN on the last entry", "abc", 2, down, false, "abc", 2},
        {"DOWN with nothing selected", "abc", -1, down, false, "abc", -1},
        {"DOWN on an empty playlist", "", -1, down, false, "", -1},
        {"DEL of the last entry selects the new last", "abc", 2, del, true, "ab", 1},
        {"DEL in the middle selects the follower", "abcd", 1, del, true, "acd", 1},
        {"DEL of the first entry", "abc", 0, del, true, "bc", 0},
        {"DEL of the only entry", "a", 0, del, true, "", -1},
        {"DEL with nothing selected", "abc", -1, del, false, "abc", -1},
        {"DEL of one of two equal entries", "aa", 1, del, true, "a", 0},
        {"CLS", "abc", 1, cls, true, "", -1},
        {"CLS with nothing selected", "abc", -1, cls, true, "", -1},
        {"CLS on an empty playlist", "", -1, cls, false, "", -1},
    };
    for (const auto& c : cases) {
        // Letters reports failures of its own, so the trace is what ties those to a case.
        SCOPED_TRACE(c.what);
        Playlist playlist = Make(c.before, c.selected);
        EXPECT_EQ(c.edit(playlist), c.changes);
        EXPECT_EQ(Letters(playlist), c.after);
        EXPECT_EQ(playlist.selected(), c.selectedAfter);
    }
}

// Stepping wraps at both ends, unlike the moves above. With nothing selected, next enters at the
// first entry and previous at the last. An index out of range clears the selection; it is not
// pulled back to the nearest entry. None of the steps may touch the entries, which is checked
// after each one.
TEST(Playlist, SelectionRules) {
    using Step = std::function<void(Playlist&)>;
    const Step next = [](Playlist& p) { p.stepNext(); };
    const Step previous = [](Playlist& p) { p.stepPrevious(); };
    // Meant for the moment after entries came in: it fills a missing selection with 0 but leaves
    // an existing one alone.
    const Step intake = [](Playlist& p) { p.selectAfterIntake(); };
    const struct {
        const char* what;
        std::string entries;
        int selected;
        Step step;
        int selectedAfter;
    } cases[] = {
        {"next moves on", "abc", 0, next, 1},
        {"next wraps from the last to the first", "abc", 2, next, 0},
        {"next from none goes to the first", "abc", -1, next, 0},
        {"next on a single entry stays", "a", 0, next, 0},
        {"next on an empty playlist", "", -1, next, -1},
        {"previous moves back", "abc", 2, previous, 1},
        {"previous wraps from the first to the last", "abc", 0, previous, 2},
        {"previous from none goes to the last", "abc", -1, previous, 2},
        {"previous on an empty playlist", "", -1, previous, -1},
        {"intake selects the first when nothing is", "abc", -1, intake, 0},
        {"intake keeps a selection", "abc", 2, intake, 2},
        {"intake on an empty playlist", "", -1, intake, -1},
        {"select past the end is none", "abc", 1, [](Playlist& p) { p.select(3); }, -1},
        {"select below zero is none", "abc", 1, [](Playlist& p) { p.select(-2); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Playlist playlist = Make(c.entries, c.selected);
        c.step(playlist);
        EXPECT_EQ(playlist.selected(), c.selectedAfter);
        EXPECT_EQ(Letters(playlist), c.entries);
    }
}

// A change to the entries is told first and the resulting selection second, yet both calls already
// show the final state. After the move down, "swapped 0 1 [4 1]" has the new selection before
// "selected 1 [4 1]" announces it.
TEST(Playlist, TellsTheListenerEachChangeOnce) {
    Playlist playlist;
    Recorder recorder(playlist);
    playlist.setListener(&recorder);

    playlist.append(std::vector<std::string>{"/c/a.mpg", "/c/b.mpg", "/c/c.mpg"});
    // An empty append is silent; reporting it would need a range with no first or last entry.
    playlist.append(std::vector<std::string>{});
    playlist.append("/c/d.mpg");
    playlist.selectAfterIntake();
    // Entry 0 is already selected by the line before, so this call is silent too.
    playlist.select(0);
    playlist.moveDown();
    // The moved entry's old index comes first in the call, so this gives "swapped 1 0" where the
    // move down gave "swapped 0 1".
    playlist.moveUp();
    // The entry is already at the top, so nothing is told.
    playlist.moveUp();
    playlist.select(3);
    playlist.deleteSelected();
    playlist.select(1);
    // Index 1 stays selected but now means c.mpg where it meant b.mpg, so the selection is
    // announced again although the number is the same. A listener that shows the selected entry
    // depends on this.
    playlist.deleteSelected();
    playlist.clear();
    // The playlist is empty by now, so the second clear adds no call.
    playlist.clear();

    const std::vector<std::string> expected = {
        "appended 0 2 [3 -1]", "appended 3 3 [4 -1]", "selected 0 [4 0]",   "swapped 0 1 [4 1]",
        "selected 1 [4 1]",    "swapped 1 0 [4 0]",   "selected 0 [4 0]",   "selected 3 [4 3]",
        "removed 3 [3 2]",     "selected 2 [3 2]",    "selected 1 [3 1]",   "removed 1 [2 1]",
        "selected 1 [2 1]",    "cleared [0 -1]",      "selected -1 [0 -1]",
    };
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_EQ(Letters(playlist), "");
}
