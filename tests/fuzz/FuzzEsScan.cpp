// SPDX-License-Identifier: GPL-3.0-or-later
// The elementary-stream length scan: the length of a stream does not depend on how it is cut into chunks,
// however the cuts split its start codes and headers.
#include "MpegStreamScan.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <span>
#include <vector>

namespace {

struct Result {
    std::optional<std::int64_t> length;
    std::int64_t pictures;
    bool system;
    // Once the stream shows itself a program stream the scan stops at the next chunk, so the pictures it
    // counted by then are no figure of the stream's.
    bool operator==(const Result& other) const {
        return length == other.length && system == other.system && (system || pictures == other.pictures);
    }
};

Result Scan(const std::vector<std::uint8_t>& stream, const std::vector<std::size_t>& cuts) {
    MpegStreamScan scan;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        scan.feed(std::span(stream).subspan(from, cut - from));
        from = cut;
    }
    scan.feed(std::span(stream).subspan(from));
    scan.finish();
    return {scan.lengthMs(), scan.pictures(), scan.systemStream()};
}

// Whether a start code begins inside the header bytes of the one before it. Real streams never have that
// (their headers are built so no start code can appear in them); the scan then takes the bytes it has,
// and where the file's reads happen to fall decides what it has. Such inputs are left out.
bool StartCodeInsideAHeader(const std::vector<std::uint8_t>& s) {
    std::size_t previousEnd = 0;
    for (std::size_t at = 0; at + 3 <= s.size(); ++at) {
        if (s[at] != 0 || s[at + 1] != 0 || s[at + 2] != 1)
            continue;
        if (at < previousEnd)
            return true;
        const std::size_t code = at + 3;
        std::size_t needed = 1; // the code byte
        if (code < s.size() && s[code] == 0xB3)
            needed = 5;
        else if (code < s.size() && s[code] == 0xB5)
            needed = code + 1 >= s.size() ? 2 : (s[code + 1] >> 4) == 1 ? 7 : (s[code + 1] >> 4) == 8 ? 5 : 2;
        previousEnd = code + needed;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    std::vector<std::uint32_t> raw(data.ConsumeIntegralInRange<std::size_t>(0, 16));
    for (std::uint32_t& r : raw)
        r = data.ConsumeIntegral<std::uint32_t>();
    const std::vector<std::uint8_t> stream = data.ConsumeRemainingBytes<std::uint8_t>();
    std::vector<std::size_t> cuts;
    for (const std::uint32_t r : raw)
        cuts.push_back(r % (stream.size() + 1));
    std::sort(cuts.begin(), cuts.end());
    if (StartCodeInsideAHeader(stream))
        return -1; // not kept in the corpus
    if (Scan(stream, {}) != Scan(stream, cuts))
        std::abort();
    return 0;
}
