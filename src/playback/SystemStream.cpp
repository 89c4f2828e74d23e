// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemStream.h"

#include <cstring>

namespace mpegps {

namespace {

constexpr std::uint8_t kFirstSystemCode = kProgramEnd;
constexpr std::uint8_t kPrivateStream1 = 0xBD;
constexpr std::uint8_t kFirstAudio = 0xC0;
constexpr std::uint8_t kFirstVideo = 0xE0;
constexpr std::uint8_t kLastVideo = 0xEF;
constexpr std::size_t kPesStartBytes = 6; // start code and 16-bit length
constexpr std::size_t kMpeg1PackBytes = 12;
constexpr std::size_t kMpeg2PackBytes = 14;
// The longest header we need whole to tell a damaged one from one cut by the end of the bytes.
constexpr std::size_t kLongestHeader = kMpeg2PackBytes + 7;
constexpr std::size_t kMpeg1MaxStuffing = 16;

bool IsStartCode(Bytes b, std::size_t at) {
    return at + 4 <= b.size() && b[at] == 0 && b[at + 1] == 0 && b[at + 2] == 1 &&
           b[at + 3] >= kFirstSystemCode;
}

// The 33-bit time stamp of a PTS or DTS field (and of an MPEG-1 SCR): 3, 15 and 15 bits, each followed by
// a marker bit.
std::optional<std::int64_t> TimeStamp(const std::uint8_t* p) {
    if (!(p[0] & 1) || !(p[2] & 1) || !(p[4] & 1))
        return std::nullopt;
    return std::int64_t{(p[0] >> 1) & 7} << 30 | std::int64_t{p[1]} << 22 | std::int64_t{p[2] >> 1} << 15 |
           std::int64_t{p[3]} << 7 | std::int64_t{p[4] >> 1};
}

// Streams whose packets have no PES header after their length: the stream map, padding, private stream 2,
// ECM, EMM, the DSM-CC and H.222.1 type E streams, the directory.
bool HasPesHeader(std::uint8_t id) {
    switch (id) {
    case kSystemHeader:
    case 0xBC:
    case 0xBE:
    case 0xBF:
    case 0xF0:
    case 0xF1:
    case 0xF2:
    case 0xF8:
    case 0xFF:
        return false;
    default:
        return true;
    }
}

void ParseMpeg2PesHeader(Bytes b, Pes& pes) {
    if (b.size() < 9)
        return;
    pes.payloadOffset = 9 + std::size_t{b[8]};
    const bool hasPts = b[7] & 0x80;
    if (hasPts && b.size() >= 14 && (b[9] >> 4 & 0x0E) == 0x02)
        pes.pts = TimeStamp(&b[9]);
}

void ParseMpeg1PesHeader(Bytes b, Pes& pes) {
    std::size_t i = kPesStartBytes;
    while (i < b.size() && b[i] == 0xFF && i < kPesStartBytes + kMpeg1MaxStuffing)
        ++i;
    if (i < b.size() && (b[i] & 0xC0) == 0x40)
        i += 2; // STD buffer scale and size
    if (i >= b.size())
        return;
    const unsigned kind = b[i] >> 4;
    if ((kind == 0x2 || kind == 0x3) && i + 5 <= b.size())
        pes.pts = TimeStamp(&b[i]);
    pes.payloadOffset = i + (kind == 0x2 ? 5 : kind == 0x3 ? 10 : 1);
}

} // namespace

std::optional<Pack> ParsePack(Bytes b) {
    if (b.size() < kMpeg1PackBytes || b[0] != 0 || b[1] != 0 || b[2] != 1 || b[3] != kPackStart)
        return std::nullopt;
    Pack pack;
    if ((b[4] & 0xC0) == 0x40) { // MPEG-2
        if (b.size() < kMpeg2PackBytes || (b[4] & 0x04) == 0 || (b[6] & 0x04) == 0 || (b[8] & 0x04) == 0 ||
            (b[9] & 0x01) == 0 || (b[12] & 0x03) != 0x03)
            return std::nullopt;
        pack.scr = std::int64_t{(b[4] >> 3) & 7} << 30 | std::int64_t{b[4] & 3} << 28 |
                   std::int64_t{b[5]} << 20 | std::int64_t{b[6] >> 3} << 15 | std::int64_t{b[6] & 3} << 13 |
                   std::int64_t{b[7]} << 5 | std::int64_t{b[8] >> 3};
        pack.muxRate = (std::int64_t{b[10]} << 14 | std::int64_t{b[11]} << 6 | std::int64_t{b[12]} >> 2) * 50;
        pack.headerSize = kMpeg2PackBytes + (b[13] & 7);
        return pack;
    }
    if ((b[4] & 0xF0) != 0x20 || (b[9] & 0x80) == 0 || (b[11] & 0x01) == 0)
        return std::nullopt;
    const auto scr = TimeStamp(&b[4]);
    if (!scr)
        return std::nullopt;
    pack.scr = *scr;
    pack.muxRate =
        (std::int64_t{b[9] & 0x7F} << 15 | std::int64_t{b[10]} << 7 | std::int64_t{b[11]} >> 1) * 50;
    pack.headerSize = kMpeg1PackBytes;
    return pack;
}

std::optional<Pes> ParsePes(Bytes b) {
    if (b.size() < kPesStartBytes || !IsStartCode(b, 0) || b[3] <= kPackStart)
        return std::nullopt;
    const std::size_t length = std::size_t{b[4]} << 8 | b[5];
    if (length == 0) // only a transport stream may leave a video packet's length open
        return std::nullopt;
    Pes pes;
    pes.streamId = b[3];
    pes.size = kPesStartBytes + length;
    pes.payloadOffset = kPesStartBytes;
    if (!HasPesHeader(pes.streamId))
        return pes;
    const Bytes header = b.first(std::min(b.size(), pes.size));
    if (header.size() > kPesStartBytes && (header[kPesStartBytes] & 0xC0) == 0x80)
        ParseMpeg2PesHeader(header, pes);
    else
        ParseMpeg1PesHeader(header, pes);
    return pes;
}

bool IsTimedStream(std::uint8_t id) {
    return id == kPrivateStream1 || (id >= kFirstAudio && id <= kLastVideo);
}

bool IsVideoStream(std::uint8_t id) {
    return id >= kFirstVideo && id <= kLastVideo;
}

std::optional<std::size_t> FindPack(Bytes b, std::size_t from) {
    // By the 01 of 00 00 01 BA: in video and in padding it is far rarer than 00.
    for (std::size_t at = from + 2; at + 1 < b.size(); ++at) {
        const void* hit = std::memchr(b.data() + at, 0x01, b.size() - 1 - at);
        if (!hit)
            return std::nullopt;
        at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - b.data());
        if (b[at - 1] != 0 || b[at - 2] != 0 || b[at + 1] != kPackStart)
            continue;
        const std::size_t start = at - 2;
        const auto pack = ParsePack(b.subspan(start));
        if (!pack)
            continue;
        const std::size_t next = start + pack->headerSize;
        // Confirmed by the start code that follows it, unless the bytes end first.
        if (next + 4 > b.size() || IsStartCode(b, next))
            return start;
    }
    return std::nullopt;
}

Walk::Walk(Bytes bytes, std::size_t from, bool atUnit) : data(bytes), at(from) {
    if (!atUnit)
        resync();
}

bool Walk::resync() {
    const auto pack = FindPack(data, at);
    at = pack.value_or(data.size());
    return pack.has_value();
}

std::optional<Unit> Walk::next() {
    while (at + 4 <= data.size()) {
        const Bytes rest = data.subspan(at);
        if (!IsStartCode(data, at)) {
            at += 1;
            resync();
            continue;
        }
        Unit unit{at, std::nullopt, std::nullopt};
        const std::uint8_t code = rest[3];
        std::size_t size = 0;
        if (code == kProgramEnd) {
            size = 4;
        } else if (code == kPackStart) {
            unit.pack = ParsePack(rest);
            if (unit.pack)
                size = unit.pack->headerSize;
        } else {
            unit.pes = ParsePes(rest);
            if (unit.pes)
                size = unit.pes->size;
        }
        if (size == 0 && rest.size() >= kLongestHeader) { // damaged: pick up at the next pack
            at += 1;
            resync();
            continue;
        }
        if (size == 0 || size > rest.size())
            return std::nullopt; // cut by the end of the bytes
        at += size;
        return unit;
    }
    return std::nullopt;
}

} // namespace mpegps
