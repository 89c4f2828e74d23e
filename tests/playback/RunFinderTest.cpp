// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunFinder.h"
#include "ProgramStreamWriter.h"
#include "SystemStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using psw::Bytes;
using psw::kHz;
using psw::Recording;

// What a run should be: where it begins in the file and how long it plays, in 90 kHz ticks.
struct Expected {
    std::int64_t byteBegin;
    std::int64_t lengthClock;
};

std::vector<Expected> Found(const Bytes& stream) {
    const auto runs = FindClipRuns(psw::MemoryFile(stream));
    std::vector<Expected> out;
    if (runs)
        for (const ClipRun& r : runs->runs())
            out.push_back({r.byteBegin, r.lengthClock});
    return out;
}

bool operator==(const Expected& a, const Expected& b) {
    return a.byteBegin == b.byteBegin && a.lengthClock == b.lengthClock;
}

std::ostream& operator<<(std::ostream& out, const Expected& e) {
    return out << "{at " << e.byteBegin << ", " << double(e.lengthClock) / kHz << " s}";
}

// A recording plays from its first time stamp (its sound's, 10 ms before the first picture) to the end of
// its last picture.
std::int64_t Length(const Recording& r) {
    return r.end() - (r.ptsOf(0) - 900);
}

Recording Seconds(double seconds, double firstPtsSeconds = 1.0) {
    Recording r;
    r.frames = static_cast<int>(seconds * 25);
    r.firstPts = static_cast<std::int64_t>(firstPtsSeconds * kHz) & (psw::kWrap - 1);
    return r;
}

struct RunCase {
    std::string name;
    Bytes stream;
    std::vector<Expected> runs;
};

std::vector<RunCase> SmallCases() {
    std::vector<RunCase> cases;
    const auto add = [&](const std::string& name, std::vector<Recording> recordings, Bytes between = {}) {
        Bytes stream;
        std::vector<Expected> runs;
        for (const Recording& r : recordings) {
            if (!stream.empty())
                stream.insert(stream.end(), between.begin(), between.end());
            runs.push_back({static_cast<std::int64_t>(stream.size()), Length(r)});
            const Bytes part = psw::Write(r);
            stream.insert(stream.end(), part.begin(), part.end());
        }
        runs.front().byteBegin = 0;
        cases.push_back({name, stream, runs});
    };
    add("one recording", {Seconds(7)});
    add("two recordings, the second's clock starting again", {Seconds(7), Seconds(30)});
    add("three recordings of 7, 30 and 3 s", {Seconds(7), Seconds(30), Seconds(3)});
    add("the second's clock starting later than the first ends", {Seconds(4), Seconds(5, 100.0)});
    add("the second's clock a second past the first's end is a join too", {Seconds(4), Seconds(5, 6.0)});
    add("the clock wrapping inside a recording is no jump", {Seconds(10, 95443.7 - 3)});
    add("a recording ending just before the wrap, the next starting 5 s after it",
        {Seconds(3, 95443.7 - 3.5), Seconds(3, 5.0)});
    Recording mpeg1a = Seconds(3), mpeg1b = Seconds(2);
    mpeg1a.mpeg1 = mpeg1b.mpeg1 = true;
    add("MPEG-1 system streams", {mpeg1a, mpeg1b});
    Recording reorderedA = Seconds(4.8), reorderedB = Seconds(2.4, 50);
    reorderedA.reordered = reorderedB.reordered = true;
    add("pictures sent out of display order", {reorderedA, reorderedB});
    add("junk between the recordings", {Seconds(3), Seconds(3)}, Bytes(5000, 0xFF));
    return cases;
}

TEST(RunFinder, FindsTheRunsOfSmallStreams) {
    for (const RunCase& c : SmallCases())
        EXPECT_EQ(Found(c.stream), c.runs) << c.name;
}

TEST(RunFinder, TimeStampsJumpingWithoutTheClockStartARun) {
    Recording r = Seconds(12);
    r.ptsJumpAt = 100;
    r.ptsJump = -60 * kHz; // the pictures from 4 s on are stamped a minute earlier
    std::size_t jumpPack = 0;
    const Bytes stream = psw::Write(r, &jumpPack);
    const auto runs = Found(stream);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].byteBegin, static_cast<std::int64_t>(jumpPack));
}

TEST(RunFinder, NoRunsWhereThereIsNoProgramStream) {
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"text", Bytes(100000, 'a')},
        {"an elementary stream", psw::MakeVideo(Seconds(2)).es},
        {"packs far into the file", psw::Join({Bytes(2 << 20, 0x00), psw::Write(Seconds(1))})},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(FindClipRuns(psw::MemoryFile(c.bytes)).has_value()) << c.name;
}

// Files too large to walk whole are sampled; the joins must still be found to the pack.
TEST(RunFinder, FindsEveryJoinOfALargeStreamWithoutReadingItWhole) {
    const auto big = [](double seconds, double firstPts) {
        Recording r = Seconds(seconds, firstPts);
        r.frameBytes = 6000;
        return r;
    };
    // 36 s at about 150 kB/s: some 5.5 MB each, 22 MB in all.
    const Recording parts[] = {big(36, 1.0), big(36, 1.0), big(36, 5000.0), big(36, 95443.7 - 20)};
    Bytes stream;
    std::vector<Expected> expected;
    for (const Recording& r : parts) {
        expected.push_back({static_cast<std::int64_t>(stream.size()), Length(r)});
        const Bytes part = psw::Write(r);
        stream.insert(stream.end(), part.begin(), part.end());
    }
    const psw::MemoryFile file(stream);
    const auto runs = FindClipRuns(file);
    ASSERT_TRUE(runs.has_value());
    std::vector<Expected> found;
    for (const ClipRun& r : runs->runs())
        found.push_back({r.byteBegin, r.lengthClock});
    EXPECT_EQ(found, expected);
    EXPECT_LT(file.read, file.size() / 4) << "read " << file.read << " of " << file.size() << " bytes";
}

// Large files padded or holed with zeros: the grid finds no packs there, yet the joins in the data and the
// end of each run's pictures are still found.
TEST(RunFinder, FindsTheRunsAroundStretchesWithoutPacks) {
    const Bytes a = psw::Write(Seconds(3)), b = psw::Write(Seconds(4, 50.0)), last = psw::Write(Seconds(2));
    const Bytes zeros(20 << 20, 0x00);
    const auto begin = [](std::initializer_list<const Bytes*> before) {
        std::int64_t at = 0;
        for (const Bytes* part : before)
            at += static_cast<std::int64_t>(part->size());
        return at;
    };
    const struct {
        const char* name;
        Bytes stream;
        std::vector<Expected> runs;
    } cases[] = {
        {"zeros after the data",
         psw::Join({a, b, zeros}),
         {{0, Length(Seconds(3))}, {begin({&a}), Length(Seconds(4, 50.0))}}},
        {"zeros after two recordings whose clocks both start at 1 s",
         psw::Join({a, last, zeros}),
         {{0, Length(Seconds(3))}, {begin({&a}), Length(Seconds(2))}}},
        {"zeros between two recordings",
         psw::Join({a, zeros, b, last}),
         {{0, Length(Seconds(3))},
          {begin({&a, &zeros}), Length(Seconds(4, 50.0))},
          {begin({&a, &zeros, &b}), Length(Seconds(2))}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Found(c.stream), c.runs) << c.name;
}

TEST(RunFinder, AStopEndsTheSearch) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(FindClipRuns(psw::MemoryFile(psw::Write(Seconds(3))), stop.get_token()).has_value());
}

TEST(SystemStream, ReadsClockAndStampsOfBothSyntaxes) {
    for (const bool mpeg1 : {false, true}) {
        const std::int64_t scr = psw::kWrap - 12345, pts = 0x1'2345'6789;
        Bytes bytes;
        psw::PackHeader(bytes, scr, mpeg1, 1260000);
        const std::uint8_t payload[] = {1, 2, 3};
        psw::PesPacket(bytes, 0xE0, pts, payload, sizeof payload, mpeg1);
        mpegps::Walk walk(bytes);
        const auto pack = walk.next();
        ASSERT_TRUE(pack && pack->pack) << mpeg1;
        EXPECT_EQ(pack->pack->scr, scr) << mpeg1;
        EXPECT_EQ(pack->pack->muxRate, 1260000) << mpeg1;
        const auto pes = walk.next();
        ASSERT_TRUE(pes && pes->pes) << mpeg1;
        EXPECT_EQ(pes->pes->pts, pts) << mpeg1;
        EXPECT_EQ(pes->pes->size - pes->pes->payloadOffset, sizeof payload) << mpeg1;
        EXPECT_FALSE(walk.next()) << mpeg1;
    }
}

TEST(SystemStream, AFalsePackStartInsideAPayloadIsNotTaken) {
    // A payload holding 00 00 01 BA and a pack-like header, not followed by another start code.
    Bytes fake;
    psw::PackHeader(fake, 90000, false);
    fake.insert(fake.end(), {0x12, 0x34, 0x56, 0x78});
    Bytes stream;
    psw::PackHeader(stream, 180000, false);
    psw::PesPacket(stream, 0xC0, std::nullopt, fake.data(), fake.size(), false);
    const std::size_t realPack = stream.size();
    psw::PackHeader(stream, 190000, false);
    psw::PesPacket(stream, 0xC0, std::nullopt, fake.data(), 1, false);
    EXPECT_EQ(mpegps::FindPack(stream, 1), realPack);
}

TEST(ClipRuns, MapsAPlainPlayersTimeOntoTheClip) {
    // Runs of 7 s, 30 s and 3 s, each recording's clock starting at 1 s; 100 bytes a second.
    const ClipRuns runs({{0, 700, kHz, 7 * kHz}, {700, 3700, kHz, 30 * kHz}, {3700, 4000, kHz, 3 * kHz}});
    EXPECT_EQ(runs.lengthMs(), 40000);
    const struct {
        double fileSeconds;
        std::int64_t bytesRead;
        double clipSeconds;
    } cases[] = {
        {2.0, 250, 2.0},    // in the first run
        {6.9, 760, 6.9},    // the end of the first run, reading already in the second
        {0.4, 760, 7.4},    // the start of the second
        {20.0, 2800, 27.0}, // inside the second
        {1.5, 3900, 38.5},  // in the last
        {35.0, 3900, 40.0}, // past a run's end: held at its end
    };
    for (const auto& c : cases)
        EXPECT_NEAR(runs.clipSecondsFromFileTime(c.fileSeconds, c.bytesRead), c.clipSeconds, 1e-9)
            << c.fileSeconds << " s, " << c.bytesRead << " bytes read";
}

} // namespace
