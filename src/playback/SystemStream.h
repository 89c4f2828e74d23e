// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The headers of MPEG program streams (MPEG-1 system streams and MPEG-2 program streams): packs with their
// system clock reference (SCR), and PES packets with their presentation time stamps (PTS). Plain parsing of
// bytes in memory; callers read the file.
//
// Clock values are the 33-bit 90 kHz counts the stream carries. They wrap after about 26.5 hours, so two of
// them are compared through ClockDelta, never with a plain minus.

namespace mpegps {

using Bytes = std::span<const std::uint8_t>;

constexpr std::int64_t kClockHz = 90000;
constexpr std::int64_t kClockWrap = std::int64_t{1} << 33;

// later - earlier on the wrapping clock, as the shortest signed distance: a wrap between them is no jump.
constexpr std::int64_t ClockDelta(std::int64_t later, std::int64_t earlier) {
    std::int64_t d = (later - earlier) % kClockWrap;
    if (d < 0)
        d += kClockWrap;
    return d >= kClockWrap / 2 ? d - kClockWrap : d;
}

constexpr std::uint8_t kPackStart = 0xBA;
constexpr std::uint8_t kSystemHeader = 0xBB;
constexpr std::uint8_t kProgramEnd = 0xB9;

struct Pack {
    std::int64_t scr = 0;       // 90 kHz
    std::int64_t muxRate = 0;   // bytes per second the stream is delivered at, as the pack states it
    std::size_t headerSize = 0; // pack header with its stuffing
};

struct Pes {
    std::uint8_t streamId = 0;
    std::size_t size = 0;          // the whole packet, start code included
    std::size_t payloadOffset = 0; // from the start code
    std::optional<std::int64_t> pts;
};

// A pack header at the start of bytes (00 00 01 BA), MPEG-1 or MPEG-2, with its marker bits right.
std::optional<Pack> ParsePack(Bytes bytes);
// A PES packet (or system header, or any packet with a 16-bit length) at the start of bytes; its header
// must lie within bytes, its payload need not.
std::optional<Pes> ParsePes(Bytes bytes);
// Streams whose PES packets carry timestamps of pictures or sound: private stream 1, audio, video.
bool IsTimedStream(std::uint8_t streamId);
bool IsVideoStream(std::uint8_t streamId);

// Offset of the first pack header at or after from that is followed by another system start code (so a
// chance 00 00 01 BA inside a payload is not taken for one), or nullopt.
std::optional<std::size_t> FindPack(Bytes bytes, std::size_t from = 0);

// One unit of a program stream as the walk meets it.
struct Unit {
    std::size_t offset = 0; // in the walked bytes
    std::optional<Pack> pack;
    std::optional<Pes> pes; // PES packets and system headers; empty for a pack or the program end
};

// Walks the packs and packets of bytes from the first pack header on, by their lengths: payloads are never
// searched. Where the bytes lose the thread (damage, junk between recordings) the walk picks up again at the
// next pack header. Units cut by the end of bytes are left out; end() says where the walk stopped.
class Walk {
public:
    // From the first pack header at or after from; or, when from is known to start a unit, right there.
    explicit Walk(Bytes bytes, std::size_t from = 0, bool atUnit = false);
    // The next unit, or nullopt at the end of the bytes.
    std::optional<Unit> next();
    // Where the first unit not returned starts (or the end of the bytes).
    std::size_t end() const { return at; }

private:
    bool resync();

    Bytes data;
    std::size_t at;
};

} // namespace mpegps
