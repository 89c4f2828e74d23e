// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pieces of MPEG-1/MPEG-2 video syntax shared by the scans of elementary streams and program streams.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Calls found(at) for every start-code prefix 00 00 01 that lies wholly within data, in order. Coded
// pictures are full of 0x00 and 0x01 bytes, so the search tests 16 positions at once where it can.
template <typename Found>
void ForEachStartCodePrefix(const std::uint8_t* data, std::size_t size, Found found) {
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    for (; at + 18 <= size; at += 16) {
        const auto* p = reinterpret_cast<const __m128i*>(data + at);
        const __m128i first = _mm_cmpeq_epi8(_mm_loadu_si128(p), zero);
        const __m128i second =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 1)), zero);
        const __m128i third =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 2)), one);
        auto mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(first, second), third)));
        while (mask) {
            found(at + static_cast<std::size_t>(std::countr_zero(mask)));
            mask &= mask - 1;
        }
    }
#endif
    for (; at + 2 < size; ++at)
        if (data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1)
            found(at);
}

struct FrameRate {
    std::int64_t num, den;
};

// frame_rate_code 1..8 of a sequence header; 0 and 9..15 are forbidden or reserved ({0, 1}).
inline FrameRate FrameRateOfCode(unsigned code) {
    constexpr std::array<FrameRate, 9> kRates{{
        {0, 1},
        {24000, 1001},
        {24, 1},
        {25, 1},
        {30000, 1001},
        {30, 1},
        {50, 1},
        {60000, 1001},
        {60, 1},
    }};
    return code < kRates.size() ? kRates[code] : FrameRate{0, 1};
}
