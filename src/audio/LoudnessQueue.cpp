// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoudnessQueue.h"

#include <algorithm>

namespace {

// Keeps the waiting deque split in two, starts ahead of whole clips, each part in order of
// arrival. take() moves the front job into measuring, where it stays until finish(), putBack(),
// drop(), clear() or another take() empties that slot. Two jobs count as the same by path and
// scope; the request time is ignored.
bool Same(const LoudnessJob& a, const LoudnessJob& b) {
    return a.path == b.path && a.scope == b.scope;
}

} // namespace

void LoudnessQueue::insert(LoudnessJob job) {
    if (job.scope == LoudnessScope::Whole) {
        waiting.push_back(std::move(job));
        return;
    }
    // With no whole clip waiting this is end(), so the start is appended.
    const auto firstWhole = std::find_if(
        waiting.begin(), waiting.end(), [](const LoudnessJob& j) { return j.scope == LoudnessScope::Whole; });
    waiting.insert(firstWhole, std::move(job));
}

bool LoudnessQueue::add(LoudnessJob job) {
    if ((measuring && Same(*measuring, job)) ||
        std::any_of(waiting.begin(), waiting.end(), [&](const LoudnessJob& j) { return Same(j, job); }))
        return false;
    // Worked out before insert() because job is moved from there.
    const bool giveWay =
        job.scope == LoudnessScope::Start && measuring && measuring->scope == LoudnessScope::Whole;
    insert(std::move(job));
    return giveWay;
}

std::optional<LoudnessJob> LoudnessQueue::take() {
    measuring.reset();
    if (waiting.empty())
        return std::nullopt;
    measuring = std::move(waiting.front());
    waiting.pop_front();
    return measuring;
}

void LoudnessQueue::finish() {
    measuring.reset();
}

void LoudnessQueue::putBack() {
    if (!measuring)
        return;
    // Behind the starts, ahead of the whole clips that came after it.
    const auto firstWhole = std::find_if(
        waiting.begin(), waiting.end(), [](const LoudnessJob& j) { return j.scope == LoudnessScope::Whole; });
    // With W1 measured and [S1, W2] waiting, the queue becomes [S1, W1, W2].
    waiting.insert(firstWhole, std::move(*measuring));
    measuring.reset();
}

bool LoudnessQueue::goOnWhole() {
    // Checking the front is enough: a waiting start would be there and fail the scope test.
    if (!measuring || measuring->scope != LoudnessScope::Start || waiting.empty() ||
        waiting.front().path != measuring->path || waiting.front().scope != LoudnessScope::Whole)
        return false;
    // From here add() refuses another whole request for this clip, though its job leaves the
    // deque.
    measuring->scope = LoudnessScope::Whole;
    waiting.pop_front();
    return true;
}

bool LoudnessQueue::drop(const std::string& path) {
    std::erase_if(waiting, [&](const LoudnessJob& j) { return j.path == path; });
    if (!measuring || measuring->path != path)
        return false;
    measuring.reset();
    return true;
}

void LoudnessQueue::clear() {
    waiting.clear();
    measuring.reset();
}
