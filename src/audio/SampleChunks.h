// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// Buffers of samples handed from one thread to others, each used again once every holder has let go of it.
// A tenth of a second of audio, ten times a second, is too much to allocate and fault in afresh each time.
// Outlives every chunk it gave out: the threads that hold them are joined before it goes.
class SampleChunks {
public:
    // An empty buffer with room for at least this many samples; back here once its last holder drops it.
    std::shared_ptr<std::vector<float>> take(std::size_t room);

private:
    std::mutex mutex;
    std::vector<std::unique_ptr<std::vector<float>>> spare;
};
