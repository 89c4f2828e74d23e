// SPDX-License-Identifier: GPL-3.0-or-later
// The program-stream run search on any bytes: as the whole file, at the start of a large file padded with
// zeros, or repeated to fill a large file (the last two take the sampling path). It must neither crash nor
// read outside the file, and the runs it gives must lie in order inside the file and play for some time.
#include "RunFinder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

namespace {

// The bytes laid out in a file of the given size: once at its start (zeros after) or over and over.
class LaidOut final : public ByteSource {
public:
    LaidOut(std::vector<std::uint8_t> bytes, std::int64_t size, bool repeated)
        : data(std::move(bytes)), total(size), repeat(repeated) {}

    std::int64_t size() const override { return total; }
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) const override {
        if (offset < 0 || offset > total)
            std::abort(); // a read outside the file
        const auto n =
            static_cast<std::size_t>(std::min<std::int64_t>(total - offset, std::int64_t(buffer.size())));
        if (n == 0)
            return 0;
        std::memset(buffer.data(), 0, n);
        for (std::size_t done = 0; done < n && !data.empty();) {
            std::size_t at = static_cast<std::size_t>(offset) + done;
            if (repeat)
                at %= data.size();
            if (at >= data.size())
                break; // zeros after the bytes
            const std::size_t part = std::min(n - done, data.size() - at);
            std::memcpy(buffer.data() + done, data.data() + at, part);
            done += part;
        }
        return n;
    }

private:
    std::vector<std::uint8_t> data;
    std::int64_t total;
    bool repeat;
};

constexpr std::int64_t kLargest = 20 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider input(bytes, size);
    const int layout = input.ConsumeIntegralInRange(0, 2);
    const std::int64_t large = input.ConsumeIntegralInRange<std::int64_t>(17 << 20, kLargest);
    std::vector<std::uint8_t> stream = input.ConsumeRemainingBytes<std::uint8_t>();
    const auto length = static_cast<std::int64_t>(stream.size());
    const LaidOut file(std::move(stream), layout == 0 ? length : large, layout == 2);
    const auto runs = FindClipRuns(file);
    if (!runs)
        return 0;
    std::int64_t previousEnd = 0;
    for (const ClipRun& run : runs->runs()) {
        if (run.byteBegin < previousEnd || run.byteEnd <= run.byteBegin || run.byteEnd > file.size() ||
            run.lengthClock <= 0 || run.lengthClock >= (std::int64_t{1} << 32))
            std::abort();
        previousEnd = run.byteEnd;
    }
    return 0;
}
