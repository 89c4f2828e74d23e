// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunTiming.h"

#include "MpegVideoSyntax.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <vector>

using namespace mpegps;

namespace {

constexpr std::uint8_t kPictureStart = 0x00;
constexpr std::uint8_t kLastSliceCode = 0xAF;
constexpr std::uint8_t kSequenceHeader = 0xB3;
constexpr std::uint8_t kExtension = 0xB5;
constexpr std::uint8_t kGroupStart = 0xB8;
constexpr unsigned kSequenceExtensionId = 1;
constexpr std::int64_t kLongestPacketStep = kClockHz;

// The later of two stamps on the wrapping clock.
std::int64_t Later(std::int64_t a, std::int64_t b) {
    return ClockDelta(a, b) >= 0 ? a : b;
}

// A PES packet's share of the video elementary stream, and the PTS it carries.
struct Marker {
    std::size_t begin, end; // in the elementary stream
    std::int64_t pts;
};

struct Picture {
    int group;
    unsigned temporalReference;
    std::optional<std::int64_t> pts;
};

// Pictures of the elementary stream with their groups, temporal references and time stamps.
class PictureList {
public:
    PictureList(const std::vector<std::uint8_t>& stream, std::deque<Marker> stamps)
        : es(stream), markers(std::move(stamps)) {
        ForEachStartCodePrefix(es.data(), es.size(), [this](std::size_t at) { startCode(at); });
    }

    std::vector<Picture> pictures;
    FrameRate rate{0, 1};

private:
    void startCode(std::size_t at) {
        const std::size_t left = es.size() - at;
        if (left < 4)
            return;
        const std::uint8_t code = es[at + 3];
        if (code >= 0x01 && code <= kLastSliceCode) {
            afterSlice = true;
            return;
        }
        if (code == kPictureStart || code == kSequenceHeader || code == kGroupStart)
            accessUnitHeader(at);
        if (code == kSequenceHeader && left >= 8)
            baseRate = rate = FrameRateOfCode(es[at + 7] & 0x0F);
        else if (code == kExtension && left >= 10 && es[at + 4] >> 4 == kSequenceExtensionId && baseRate.num)
            rate = {baseRate.num * ((es[at + 9] >> 5 & 0x03) + 1), baseRate.den * ((es[at + 9] & 0x1F) + 1)};
        else if (code == kGroupStart)
            ++group;
        else if (code == kPictureStart && left >= 6) {
            pictures.push_back({group, unsigned(es[at + 4]) << 2 | unsigned(es[at + 5]) >> 6, unitPts});
            unitPts.reset();
        }
    }

    // The first header after a picture's slices begins the next access unit: the PTS of the packet that
    // unit begins in is its picture's. Before the first slice we cannot tell where a unit begins.
    void accessUnitHeader(std::size_t at) {
        if (!afterSlice)
            return;
        afterSlice = false;
        while (!markers.empty() && markers.front().end <= at)
            markers.pop_front();
        unitPts.reset();
        if (!markers.empty() && markers.front().begin <= at) {
            unitPts = markers.front().pts;
            markers.pop_front();
        }
    }

    const std::vector<std::uint8_t>& es;
    std::deque<Marker> markers;
    FrameRate baseRate{0, 1};
    int group = 0;
    bool afterSlice = false;
    std::optional<std::int64_t> unitPts;
};

// The end of the last group of pictures that holds a picture with a time stamp: that picture's time, plus
// the frames the group shows after it (temporal references count frames in display order).
std::optional<std::int64_t> PictureEnd(const PictureList& list) {
    const auto& pictures = list.pictures;
    const auto last =
        std::find_if(pictures.rbegin(), pictures.rend(), [](const Picture& p) { return p.pts; });
    if (last == pictures.rend())
        return std::nullopt;
    const int group = last->group;
    unsigned maxReference = 0;
    std::vector<const Picture*> stamped;
    for (const Picture& p : pictures)
        if (p.group == group) {
            maxReference = std::max(maxReference, p.temporalReference);
            if (p.pts)
                stamped.push_back(&p);
        }
    double frame = list.rate.num ? double(kClockHz) * double(list.rate.den) / double(list.rate.num) : 0;
    // Two stamps in the group tell the time per reference (pulldown shows some frames longer).
    const Picture* first = stamped.front();
    const Picture* far = stamped.back();
    if (far->temporalReference != first->temporalReference) {
        const double slope = double(ClockDelta(*far->pts, *first->pts)) /
                             (double(far->temporalReference) - double(first->temporalReference));
        if (slope > 0 && (frame == 0 || std::abs(slope - frame) > frame / 4))
            frame = slope;
    }
    if (frame <= 0)
        return std::nullopt;
    std::optional<std::int64_t> end;
    for (const Picture* p : stamped) {
        const double after = double(maxReference) - double(p->temporalReference) + 1;
        const auto candidate = *p->pts + static_cast<std::int64_t>(after * frame + 0.5);
        end = end ? Later(*end, candidate) : candidate;
    }
    return end;
}

// The last stamp of any stream plus the smallest step between that stream's stamped packets.
struct StreamTimes {
    std::optional<std::int64_t> last;
    std::int64_t step = 0;

    void add(std::int64_t pts) {
        if (last) {
            const std::int64_t d = std::abs(ClockDelta(pts, *last));
            if (d > 0 && d <= kLongestPacketStep && (step == 0 || d < step))
                step = d;
        }
        last = last ? Later(*last, pts) : pts;
    }
};

} // namespace

std::optional<std::int64_t> RunStartClock(Bytes head) {
    std::array<bool, 256> seen{};
    std::optional<std::int64_t> start;
    Walk walk(head);
    while (const auto unit = walk.next()) {
        if (!unit->pes || !unit->pes->pts || !IsTimedStream(unit->pes->streamId) || seen[unit->pes->streamId])
            continue;
        seen[unit->pes->streamId] = true;
        const std::int64_t pts = *unit->pes->pts;
        start = !start || ClockDelta(pts, *start) < 0 ? pts : *start;
    }
    return start;
}

std::optional<std::int64_t> RunEndClock(Bytes tail) {
    std::array<StreamTimes, 256> streams{};
    std::optional<std::uint8_t> video;
    std::vector<std::uint8_t> es;
    std::deque<Marker> markers;
    Walk walk(tail);
    while (const auto unit = walk.next()) {
        if (!unit->pes || !IsTimedStream(unit->pes->streamId))
            continue;
        const Pes& pes = *unit->pes;
        if (pes.pts)
            streams[pes.streamId].add(*pes.pts);
        if (!IsVideoStream(pes.streamId) || (video && *video != pes.streamId) ||
            pes.payloadOffset >= pes.size)
            continue;
        video = pes.streamId;
        const std::uint8_t* payload = tail.data() + unit->offset + pes.payloadOffset;
        const std::size_t size = pes.size - pes.payloadOffset;
        if (pes.pts)
            markers.push_back({es.size(), es.size() + size, *pes.pts});
        es.insert(es.end(), payload, payload + size);
    }
    if (video)
        if (const auto end = PictureEnd(PictureList(es, std::move(markers))))
            return end;
    std::optional<std::int64_t> end;
    for (const StreamTimes& s : streams)
        if (s.last)
            end = end ? Later(*end, *s.last + s.step) : *s.last + s.step;
    return end;
}
