// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleChunks.h"

// Hands out a cleared buffer, a spare one if there is one, in a shared_ptr whose deleter returns
// it to the spares under the lock instead of freeing it.
std::shared_ptr<std::vector<float>> SampleChunks::take(std::size_t room) {
    std::unique_ptr<std::vector<float>> buffer;
    {
        const std::lock_guard lock(mutex);
        if (!spare.empty()) {
            buffer = std::move(spare.back());
            spare.pop_back();
        }
    }
    if (!buffer)
        buffer = std::make_unique<std::vector<float>>();
    // Clearing keeps the capacity, so reserve allocates only when room exceeds it.
    buffer->clear();
    buffer->reserve(room);
    return {buffer.release(), [this](std::vector<float>* given) {
                std::unique_ptr<std::vector<float>> back(given);
                const std::lock_guard lock(mutex);
                spare.push_back(std::move(back));
            }};
}
