// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

// How much of a clip a request wants measured.
enum class LoudnessScope {
    Start, // what can be measured within a moment: a clip started directly plays at once with that
    Whole, // all of it
};

struct LoudnessJob {
    std::string path;
    LoudnessScope scope = LoudnessScope::Whole;
    std::chrono::steady_clock::time_point requested{};
};

// The measuring worker's requests, in the order they are measured: a start before every whole clip, since a
// clip waits for it to play; otherwise first come, first measured. Holds the job being measured too. Not
// thread-safe: the worker guards it.
class LoudnessQueue {
public:
    // Adds the job unless the same clip and scope already waits or is being measured. True when the job
    // being measured is to give way to it: a whole clip, to a start.
    bool add(LoudnessJob job);
    // The next job, which is being measured from now on until finish() or putBack().
    std::optional<LoudnessJob> take();
    void finish();
    // The job being measured gave way: it is measured again after the starts that wait.
    void putBack();
    // The start being measured goes on to measure its clip whole, when that is the next job (no start
    // waits, no other clip's whole measurement was asked first): that job is the one under way from now on,
    // and gives way to a start as any whole clip does. False, and nothing changes, otherwise.
    bool goOnWhole();
    // Drops the jobs for this clip. True when the one being measured is among them: it is to stop, and is
    // finished, not put back.
    bool drop(const std::string& path);
    void clear();

    bool empty() const { return waiting.empty(); }
    std::size_t size() const { return waiting.size(); }
    const std::optional<LoudnessJob>& current() const { return measuring; }

private:
    void insert(LoudnessJob job);

    std::deque<LoudnessJob> waiting;
    std::optional<LoudnessJob> measuring;
};
