// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClipFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

// Writes small MPEG program streams in memory, pack by pack, with the clock and time stamps a test asks
// for: a recording is 25 fps video in groups of 12 pictures (temporal references in display order), each
// PES packet in a pack of its own, and now and then a packet of sound.
namespace psw {

using Bytes = std::vector<std::uint8_t>;
constexpr std::int64_t kHz = 90000;
constexpr std::int64_t kFrame = kHz / 25;
constexpr std::int64_t kWrap = std::int64_t{1} << 33;

struct Recording {
    std::int64_t firstPts = kHz; // of the first picture; wraps like the stream's clock
    int frames = 250;
    std::size_t frameBytes = 600;
    std::size_t packetBytes = 2000; // PES payload per pack
    bool mpeg1 = false;
    // Pictures sent out of display order, as B-pictures are: I2 B0 B1 P5 B3 B4 ... in each group.
    bool reordered = false;
    // Added to every PTS from this picture on, the clock left as it is: time stamps that jump alone.
    int ptsJumpAt = -1;
    std::int64_t ptsJump = 0;

    // The display position of the picture sent as number f.
    int shownAs(int f) const {
        static constexpr int kOrder[12] = {2, 0, 1, 5, 3, 4, 8, 6, 7, 11, 9, 10};
        return f / 12 * 12 + (reordered ? kOrder[f % 12] : f % 12);
    }
    std::int64_t ptsOf(int f) const {
        return firstPts + shownAs(f) * kFrame + (ptsJumpAt >= 0 && f >= ptsJumpAt ? ptsJump : 0);
    }
    // When its last picture has been shown (frames a whole number of groups).
    std::int64_t end() const { return firstPts + frames * kFrame; }
};

inline void Put33(Bytes& out, std::uint8_t prefix, std::int64_t t) {
    t &= kWrap - 1;
    out.push_back(static_cast<std::uint8_t>(prefix << 4 | (t >> 29 & 0x0E) | 1));
    out.push_back(static_cast<std::uint8_t>(t >> 22));
    out.push_back(static_cast<std::uint8_t>((t >> 14 & 0xFE) | 1));
    out.push_back(static_cast<std::uint8_t>(t >> 7));
    out.push_back(static_cast<std::uint8_t>((t << 1 & 0xFE) | 1));
}

inline void PackHeader(Bytes& out, std::int64_t scr, bool mpeg1, std::int64_t muxRateBytes = 1260000) {
    scr &= kWrap - 1;
    const std::int64_t rate = muxRateBytes / 50;
    out.insert(out.end(), {0x00, 0x00, 0x01, 0xBA});
    if (mpeg1) {
        Put33(out, 0x2, scr);
        out.push_back(static_cast<std::uint8_t>(0x80 | (rate >> 15 & 0x7F)));
        out.push_back(static_cast<std::uint8_t>(rate >> 7));
        out.push_back(static_cast<std::uint8_t>((rate << 1 & 0xFE) | 1));
        return;
    }
    out.push_back(static_cast<std::uint8_t>(0x44 | (scr >> 27 & 0x38) | (scr >> 28 & 0x03)));
    out.push_back(static_cast<std::uint8_t>(scr >> 20));
    out.push_back(static_cast<std::uint8_t>((scr >> 12 & 0xF8) | 0x04 | (scr >> 13 & 0x03)));
    out.push_back(static_cast<std::uint8_t>(scr >> 5));
    out.push_back(static_cast<std::uint8_t>((scr << 3 & 0xF8) | 0x04));
    out.push_back(0x01); // extension 0, marker
    out.push_back(static_cast<std::uint8_t>(rate >> 14));
    out.push_back(static_cast<std::uint8_t>(rate >> 6));
    out.push_back(static_cast<std::uint8_t>((rate << 2 & 0xFC) | 0x03));
    out.push_back(0xF8); // no stuffing
}

inline void PesPacket(Bytes& out, std::uint8_t stream, std::optional<std::int64_t> pts,
                      const std::uint8_t* data, std::size_t size, bool mpeg1) {
    Bytes header;
    if (mpeg1) {
        if (pts)
            Put33(header, 0x2, *pts);
        else
            header.push_back(0x0F);
    } else {
        header.push_back(0x81);
        header.push_back(pts ? 0x80 : 0x00);
        header.push_back(pts ? 5 : 0);
        if (pts)
            Put33(header, 0x2, *pts);
    }
    const std::size_t length = header.size() + size;
    out.insert(out.end(), {0x00, 0x00, 0x01, stream, static_cast<std::uint8_t>(length >> 8),
                           static_cast<std::uint8_t>(length)});
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), data, data + size);
}

// The video of a recording, with the offset where each picture's access unit begins.
struct Video {
    Bytes es;
    std::vector<std::size_t> unitStarts;
};

inline Video MakeVideo(const Recording& r) {
    Video v;
    const auto code = [&](std::uint8_t c) { v.es.insert(v.es.end(), {0x00, 0x00, 0x01, c}); };
    for (int f = 0; f < r.frames; ++f) {
        v.unitStarts.push_back(v.es.size());
        if (f % 12 == 0) {
            code(0xB3); // 176x144, 25 fps
            v.es.insert(v.es.end(), {0x0B, 0x00, 0x90, 0x13, 0xFF, 0xFF, 0xE0, 0x18});
            code(0xB8);
            v.es.insert(v.es.end(), {0x00, 0x08, 0x00, 0x40});
        }
        const auto reference = static_cast<unsigned>(r.shownAs(f) % 12);
        code(0x00);
        v.es.insert(v.es.end(), {static_cast<std::uint8_t>(reference >> 2),
                                 static_cast<std::uint8_t>(reference << 6 | 0x08), 0xFF, 0xF8});
        code(0x01);
        v.es.insert(v.es.end(), r.frameBytes, 0xA5);
    }
    return v;
}

// One recording as a program stream: the clock runs 0.4 s behind the pictures. jumpPack, when given, is
// set to the offset of the pack whose PTS is the first one moved by ptsJump.
inline Bytes Write(const Recording& r, std::size_t* jumpPack = nullptr) {
    const Video v = MakeVideo(r);
    const double ticksPerByte = double(kFrame) / double(v.es.size() / std::size_t(r.frames));
    Bytes out;
    int frame = 0;
    const std::uint8_t sound[200] = {};
    for (std::size_t at = 0, packet = 0; at < v.es.size(); at += r.packetBytes, ++packet) {
        const std::size_t size = std::min(r.packetBytes, v.es.size() - at);
        while (frame < r.frames && v.unitStarts[std::size_t(frame)] < at)
            ++frame;
        std::optional<std::int64_t> pts;
        if (frame < r.frames && v.unitStarts[std::size_t(frame)] < at + size)
            pts = r.ptsOf(frame);
        const std::int64_t scr = r.firstPts - 36000 + std::int64_t(double(at) * ticksPerByte);
        if (jumpPack && pts && frame >= r.ptsJumpAt && r.ptsJumpAt >= 0 && *jumpPack == 0)
            *jumpPack = out.size();
        PackHeader(out, scr, r.mpeg1);
        PesPacket(out, 0xE0, pts, v.es.data() + at, size, r.mpeg1);
        if (packet % 4 == 0 && pts) {
            PackHeader(out, scr, r.mpeg1);
            PesPacket(out, 0xC0, *pts - 900, sound, sizeof sound, r.mpeg1);
        }
    }
    return out;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Bytes in memory as a file.
class MemoryFile final : public ByteSource {
public:
    explicit MemoryFile(Bytes data) : bytes(std::move(data)) {}
    std::int64_t size() const override { return static_cast<std::int64_t>(bytes.size()); }
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) const override {
        if (offset < 0 || offset > size())
            throw ClipFileError("read outside the file");
        const std::size_t n = std::min(buffer.size(), bytes.size() - static_cast<std::size_t>(offset));
        if (n > 0)
            std::memcpy(buffer.data(), bytes.data() + offset, n);
        ++reads;
        read += static_cast<std::int64_t>(n);
        return n;
    }
    mutable int reads = 0;
    mutable std::int64_t read = 0;

private:
    Bytes bytes;
};

} // namespace psw
