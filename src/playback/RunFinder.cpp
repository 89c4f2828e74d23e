// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunFinder.h"

#include "RunTiming.h"
#include "SystemStream.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

using namespace mpegps;

namespace {

constexpr std::size_t kProbeBytes = 16 << 10;
constexpr std::int64_t kSearchLimit = 1 << 20; // how far a probe looks for a pack header, at least
constexpr std::int64_t kWalkWholeBytes = 16 << 20;
constexpr std::int64_t kGridPoints = 1024;
constexpr std::int64_t kMinGridStep = 256 << 10;
constexpr std::int64_t kLeafBytes = 64 << 10; // stretches this short are walked pack by pack
constexpr std::int64_t kLeafLimit = 8 << 20;  // a stretch without packs this long is given up
constexpr std::size_t kChunkBytes = 1 << 20;
constexpr std::size_t kHeadBytes = 128 << 10;
constexpr std::int64_t kTailBytes = 512 << 10;
constexpr std::int64_t kTailLimit = 32 << 20;
// Two packs of one recording are at most 0.7 s apart; a second is a jump.
constexpr std::int64_t kForwardJump = kClockHz;
// How far a stream's time stamps may move against the clock before they count as a jump.
constexpr std::int64_t kLeadJump = 2 * kClockHz;
// A stretch whose clock runs this many times faster or slower than its ends' pace is looked at closer.
constexpr double kPaceFactor = 3.0;
// Stretches between samples that play longer than this are split.
constexpr std::int64_t kLongestStretch = 4 * kClockHz;

struct Stopped {};

// Reads through the source, counting the cost and honouring a stop between reads.
class Reader {
public:
    Reader(const ByteSource& source, std::stop_token stop, RunSearchCost* cost)
        : file(source), stopToken(std::move(stop)), spent(cost) {}

    std::int64_t size() const { return file.size(); }
    void prefetch(std::int64_t offset, std::int64_t length) const { file.prefetch(offset, length); }

    std::vector<std::uint8_t> read(std::int64_t offset, std::int64_t length) {
        if (stopToken.stop_requested())
            throw Stopped{};
        length = std::clamp<std::int64_t>(length, 0, size() - std::min(offset, size()));
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
        bytes.resize(file.readAt(offset, bytes));
        if (spent) {
            ++spent->reads;
            spent->bytes += static_cast<std::int64_t>(bytes.size());
        }
        return bytes;
    }

private:
    const ByteSource& file;
    std::stop_token stopToken;
    RunSearchCost* spent;
};

// The clock at one point of the file: its first pack there, how far a stream's stamps lead it, and the
// clock's pace there in ticks per byte (0 when unknown).
struct Sample {
    std::int64_t offset = 0;
    Pack pack;
    std::optional<std::int64_t> lead;
    double pace = 0;
    bool afterGap = false; // the grid found no pack between the sample before and this one
};

// Notes the packs where the clock jumps, along units met in file order.
class JumpDetector {
public:
    std::vector<std::int64_t> jumps;

    void unit(std::int64_t offset, const Unit& u) {
        if (u.pack) {
            if (scr) {
                const std::int64_t d = ClockDelta(u.pack->scr, *scr);
                if (d < 0 || d > kForwardJump)
                    jump(offset);
            }
            scr = u.pack->scr;
            packOffset = offset;
        } else if (u.pes && u.pes->pts && scr && IsTimedStream(u.pes->streamId)) {
            const std::int64_t lead = ClockDelta(*u.pes->pts, *scr);
            auto& last = leads[u.pes->streamId];
            if (last && std::abs(lead - *last) > kLeadJump)
                jump(packOffset);
            leads[u.pes->streamId] = lead;
        }
    }

private:
    void jump(std::int64_t at) {
        if (jumps.empty() || jumps.back() != at)
            jumps.push_back(at);
        leads.fill(std::nullopt);
    }

    std::optional<std::int64_t> scr;
    std::int64_t packOffset = 0;
    std::array<std::optional<std::int64_t>, 256> leads{};
};

// Where the runs begin, and what the search learnt of where the file's packs are.
struct Layout {
    std::vector<std::int64_t> jumps;
    std::vector<std::int64_t> packs;   // offsets where a pack was seen, in order
    std::vector<std::int64_t> noPacks; // grid points with no pack up to the next one
};

class Search {
public:
    explicit Search(Reader& r) : reader(r) {}

    std::optional<Layout> run() {
        const auto first = probe(0);
        if (!first)
            return std::nullopt; // no program stream
        Layout layout;
        if (reader.size() <= kWalkWholeBytes) {
            JumpDetector detector;
            walk(first->offset, reader.size(), detector);
            layout.jumps = detector.jumps;
            return layout;
        }
        step = std::max(kMinGridStep, reader.size() / kGridPoints);
        searchLimit = std::max(kSearchLimit, step);
        const std::vector<Sample> grid = sampleGrid(*first, layout.noPacks);
        typicalTicksPerByte = TypicalTicksPerByte(grid);
        for (std::size_t i = 0; i + 1 < grid.size(); ++i)
            examine(grid[i], grid[i + 1]);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        layout.jumps = found;
        for (const Sample& sample : grid)
            layout.packs.push_back(sample.offset);
        return layout;
    }

private:
    // The clock at each grid point, and where the data ends before a stretch without packs (a file padded
    // with zeros, say), so that the last stretch of data is compared with what came before it too.
    std::vector<Sample> sampleGrid(const Sample& first, std::vector<std::int64_t>& noPacks) {
        std::vector<Sample> grid{first};
        // Asked for all at once, the reads overlap on the disk instead of waiting one after another.
        for (std::int64_t at = step; at < reader.size(); at += step)
            reader.prefetch(at, kProbeBytes);
        bool inData = true;
        for (std::int64_t at = step; at < reader.size(); at += step) {
            auto s = probe(at);
            const bool packHere = s.has_value();
            if (!packHere) {
                noPacks.push_back(at);
                if (inData)
                    s = lastPackBefore(at, grid.back().offset);
            } else {
                s->afterGap = !inData;
            }
            inData = packHere;
            if (s && s->offset > grid.back().offset)
                grid.push_back(*s);
        }
        if (const auto last = lastPackBefore(reader.size(), grid.back().offset);
            last && last->offset > grid.back().offset)
            grid.push_back(*last);
        return grid;
    }

    // The clock of the first pack at or after at, looking as far as searchLimit.
    std::optional<Sample> probe(std::int64_t at) {
        for (std::int64_t want = kProbeBytes;; want = std::min(want * 4, searchLimit)) {
            const auto bytes = reader.read(at, want);
            if (const auto pack = FindPack(bytes))
                return SampleAt(at, bytes, *pack);
            if (static_cast<std::int64_t>(bytes.size()) < want || want >= searchLimit)
                return std::nullopt;
        }
    }

    // The clock of the last pack that starts in [floor, end).
    std::optional<Sample> lastPackBefore(std::int64_t end, std::int64_t floor) {
        for (std::int64_t want = kProbeBytes;; want = std::min(want * 4, searchLimit)) {
            const std::int64_t at = std::max(floor, end - want);
            const auto bytes = reader.read(at, end - at);
            std::optional<std::size_t> last;
            Walk units(bytes);
            while (const auto unit = units.next())
                if (unit->pack)
                    last = unit->offset;
            if (last)
                return SampleAt(at, bytes, *last);
            if (at == floor || want >= searchLimit)
                return std::nullopt;
        }
    }

    // The sample of the pack at bytes[pack], read from base. The window is walked whole: the clock's pace
    // between its packs is noted, and a jump between two of them is found right here.
    Sample SampleAt(std::int64_t base, const std::vector<std::uint8_t>& bytes, std::size_t pack) {
        Sample s{base + static_cast<std::int64_t>(pack), *ParsePack(Bytes(bytes).subspan(pack)), std::nullopt,
                 0};
        JumpDetector detector;
        std::optional<Unit> previous;
        double ticks = 0, spanned = 0;
        Walk units(bytes);
        while (const auto unit = units.next()) {
            detector.unit(base + static_cast<std::int64_t>(unit->offset), *unit);
            if (unit->pack) {
                if (previous)
                    if (const std::int64_t d = ClockDelta(unit->pack->scr, previous->pack->scr);
                        d >= 0 && d <= kForwardJump) {
                        ticks += double(d);
                        spanned += double(unit->offset - previous->offset);
                    }
                previous = unit;
            } else if (!s.lead && unit->offset > pack && unit->pes && unit->pes->pts &&
                       IsTimedStream(unit->pes->streamId)) {
                s.lead = ClockDelta(*unit->pes->pts, s.pack.scr);
            }
        }
        if (ticks > 0)
            s.pace = ticks / spanned;
        found.insert(found.end(), detector.jumps.begin(), detector.jumps.end());
        return s;
    }

    // The clock's usual pace in ticks per byte: the median over the grid's stretches.
    static double TypicalTicksPerByte(const std::vector<Sample>& grid) {
        std::vector<double> paces;
        for (std::size_t i = 0; i + 1 < grid.size(); ++i)
            if (const std::int64_t d = ClockDelta(grid[i + 1].pack.scr, grid[i].pack.scr); d > 0)
                paces.push_back(double(d) / double(grid[i + 1].offset - grid[i].offset));
        if (paces.empty())
            return 0;
        std::nth_element(paces.begin(), paces.begin() + std::ptrdiff_t(paces.size() / 2), paces.end());
        return paces[paces.size() / 2];
    }

    // Above 0: the clock between a and b does not run as one recording's would.
    double suspicion(const Sample& a, const Sample& b) const {
        const double bytes = double(b.offset - a.offset);
        const double d = double(ClockDelta(b.pack.scr, a.pack.scr));
        // A pack's bytes arrive at no more than the stated rate, unless that rate is plainly false.
        const double typicalRate = typicalTicksPerByte > 0 ? double(kClockHz) / typicalTicksPerByte : 0;
        const bool rateTrue = a.pack.muxRate > 0 && double(a.pack.muxRate) >= typicalRate / 2;
        const double fastest = rateTrue ? bytes * double(kClockHz) / double(a.pack.muxRate) : 0;
        double score = fastest / 2 - d;
        // Far less time than the pace at both ends gives (a jump back), or far more (a jump on).
        if (a.pace > 0 && b.pace > 0)
            score = std::max(score, std::min(a.pace, b.pace) * bytes / kPaceFactor - d);
        const double pace = std::max({typicalTicksPerByte, a.pace, b.pace});
        score = std::max(score, d - (kPaceFactor * pace * bytes + double(kForwardJump)));
        if (a.lead && b.lead)
            score = std::max(score, double(std::abs(*b.lead - *a.lead) - kLeadJump));
        return score;
    }

    // Looks closer where the clock between two samples does not run as one recording's, and splits
    // stretches that play long, so that a jump back by a few seconds cannot hide in one.
    void examine(const Sample& a, const Sample& b) {
        if (b.afterGap) { // nothing but junk between the two: they are neighbouring packs
            if (const std::int64_t d = ClockDelta(b.pack.scr, a.pack.scr); d < 0 || d > kForwardJump)
                found.push_back(b.offset);
            return;
        }
        if (suspicion(a, b) > 0)
            return narrow(a, b);
        const double bytes = double(b.offset - a.offset);
        const double plays =
            std::max(double(ClockDelta(b.pack.scr, a.pack.scr)), bytes * std::max(a.pace, b.pace));
        if (plays <= double(kLongestStretch) || b.offset - a.offset <= kLeafBytes)
            return;
        if (const auto mid = probe(a.offset + (b.offset - a.offset) / 2);
            mid && mid->offset > a.offset && mid->offset < b.offset) {
            examine(a, *mid);
            examine(*mid, b);
        }
    }

    void narrow(const Sample& a, const Sample& b) {
        if (b.offset - a.offset <= kLeafBytes)
            return leaf(a.offset, b.offset);
        const auto mid = probe(a.offset + (b.offset - a.offset) / 2);
        if (!mid || mid->offset <= a.offset || mid->offset >= b.offset) {
            if (b.offset - a.offset <= kLeafLimit)
                leaf(a.offset, b.offset);
            return;
        }
        const double left = suspicion(a, *mid), right = suspicion(*mid, b);
        if (left > 0)
            narrow(a, *mid);
        if (right > 0)
            narrow(*mid, b);
        if (left <= 0 && right <= 0) // the halves hide it between them: follow the likelier one
            left >= right ? narrow(a, *mid) : narrow(*mid, b);
    }

    // Walks from the pack at from through the pack at to, noting the jumps after from.
    void leaf(std::int64_t from, std::int64_t to) {
        JumpDetector detector;
        walk(from, to + 1, detector);
        for (const std::int64_t at : detector.jumps)
            if (at > from && at <= to)
                found.push_back(at);
    }

    // Feeds the units that start in [from, to) to the detector, reading in chunks.
    void walk(std::int64_t from, std::int64_t to, JumpDetector& detector) {
        std::int64_t at = from;
        bool atUnit = true;
        while (at < to) {
            const std::int64_t length =
                std::min<std::int64_t>(to - at, static_cast<std::int64_t>(kChunkBytes)) + kProbeBytes;
            const auto bytes = reader.read(at, length);
            if (bytes.empty())
                return;
            Walk units(bytes, 0, atUnit);
            while (const auto unit = units.next()) {
                if (at + static_cast<std::int64_t>(unit->offset) >= to)
                    return;
                detector.unit(at + static_cast<std::int64_t>(unit->offset), *unit);
            }
            if (units.end() == 0 && bytes.size() < static_cast<std::size_t>(length))
                return;
            atUnit = units.end() < bytes.size();
            at += std::max<std::int64_t>(static_cast<std::int64_t>(units.end()), 1);
        }
    }

    Reader& reader;
    std::int64_t step = 0;                   // between grid points
    std::int64_t searchLimit = kSearchLimit; // a grid point's probe covers the whole step
    double typicalTicksPerByte = 0;
    std::vector<std::int64_t> found;
};

// When the last picture of the run that ends its data at dataEnd has been shown: read from the run's last
// bytes, further back where they hold no time stamps (padding, damage).
std::optional<std::int64_t> EndOfRun(Reader& reader, std::int64_t begin, std::int64_t dataEnd) {
    for (std::int64_t want = kTailBytes;; want *= 4) {
        const std::int64_t at = std::max(begin, dataEnd - want);
        if (const auto end = RunEndClock(reader.read(at, dataEnd - at));
            end || at == begin || want >= kTailLimit)
            return end;
    }
}

// Where the run [begin, end) ends its data: before the first grid point after its last seen pack that has
// no pack after it, if there is one.
std::int64_t DataEnd(const Layout& layout, std::int64_t begin, std::int64_t end) {
    const auto firstAfter = std::upper_bound(layout.packs.begin(), layout.packs.end(), end - 1);
    const std::int64_t lastPack =
        firstAfter == layout.packs.begin() ? begin : std::max(begin, *(firstAfter - 1));
    const auto gap = std::upper_bound(layout.noPacks.begin(), layout.noPacks.end(), lastPack);
    return gap != layout.noPacks.end() && *gap < end ? *gap : end;
}

// The runs' byte ranges, each timed from its first and last bytes; runs with no time stamps are left out.
std::optional<ClipRuns> TimeRuns(Reader& reader, const Layout& layout) {
    std::vector<std::int64_t> bounds{0};
    bounds.insert(bounds.end(), layout.jumps.begin(), layout.jumps.end());
    bounds.push_back(reader.size());
    std::vector<ClipRun> runs;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::int64_t begin = bounds[i], end = bounds[i + 1];
        const auto start = RunStartClock(reader.read(begin, std::min<std::int64_t>(end - begin, kHeadBytes)));
        const auto stop = start ? EndOfRun(reader, begin, DataEnd(layout, begin, end)) : std::nullopt;
        if (!start || !stop)
            continue;
        const std::int64_t length = ClockDelta(*stop, *start);
        if (length > 0)
            runs.push_back({begin, end, *start, length});
    }
    if (runs.empty())
        return std::nullopt;
    return ClipRuns(std::move(runs));
}

} // namespace

std::optional<ClipRuns> FindClipRuns(const ByteSource& file, std::stop_token stop, RunSearchCost* cost) {
    Reader reader(file, std::move(stop), cost);
    try {
        Search search(reader);
        const auto layout = search.run();
        if (!layout)
            return std::nullopt;
        return TimeRuns(reader, *layout);
    } catch (const Stopped&) {
        return std::nullopt;
    }
}
