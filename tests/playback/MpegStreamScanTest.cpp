// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpegStreamScan.h"
#include "Clips.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes elementary video streams header by header, with slice data in between that holds 0x00 and 0x01
// bytes but never a start code.
class EsWriter {
public:
    EsWriter& raw(const Bytes& bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // rateCode fills the low four bits of the byte it shares with the aspect code, so 3 gives
    // 0x13. The codes used below are 2 for 24 frames a second, 3 for 25, 4 for 30000/1001 and 6
    // for 50; 0 is forbidden.
    EsWriter& sequence(unsigned rateCode) {
        // 176x144, aspect code 1, then bit rate, marker, VBV size and flags (values do not matter here).
        return code(0xB3).raw({0x0B, 0x00, 0x90, std::uint8_t(0x10 | rateCode), 0xFF, 0xFF, 0xE0, 0x18});
    }
    // Marks the stream as MPEG-2. progressive decides what repeat_first_field means in the
    // pictures that follow: whole frames repeated if set, one more field if not. rateN (two bits)
    // and rateD (five bits) scale the header's rate by (rateN + 1) / (rateD + 1), so the defaults
    // of 0 leave it unchanged.
    EsWriter& sequenceExtension(bool progressive, unsigned rateN = 0, unsigned rateD = 0) {
        // Main profile at main level, 4:2:0, marker bit set; frame_rate_extension_n/d in the last byte.
        return code(0xB5).raw({0x14, std::uint8_t(0x82 | (progressive ? 0x08 : 0)), 0x00, 0x01, 0x00,
                               std::uint8_t(rateN << 5 | rateD)});
    }
    EsWriter& gop() { return code(0xB8).raw({0x00, 0x08, 0x00, 0x40}); }
    // Without a picture coding extension there is no structure or repeat flag to read, so the
    // picture can only stand for one whole frame.
    EsWriter& mpeg1Picture() { return code(0x00).raw({0x00, 0x0F, 0xFF, 0xF8}).slices(); }
    // structure: 1 top field, 2 bottom field, 3 frame.
    EsWriter& picture(unsigned structure = 3, bool topFirst = false, bool repeatFirst = false) {
        code(0x00).raw({0x00, 0x0F, 0xFF, 0xF8});
        code(0xB5).raw({0x8F, 0xFF, std::uint8_t(0xF0 | structure),
                        std::uint8_t((topFirst ? 0x80 : 0) | (repeatFirst ? 0x02 : 0) | 0x01), 0x80});
        return slices();
    }
    EsWriter& pictures(int count, unsigned structure = 3, bool topFirst = false, bool repeatFirst = false) {
        for (int i = 0; i < count; ++i)
            picture(structure, topFirst, repeatFirst);
        return *this;
    }
    EsWriter& end() { return code(0xB7); }
    // Returns a copy, so a stream can be taken from a temporary writer, or measured part way and
    // then continued.
    Bytes bytes() const { return out; }

private:
    EsWriter& code(std::uint8_t value) { return raw({0x00, 0x00, 0x01, value}); }
    EsWriter& slices() {
        code(0x01);
        // Lone zeros and ones, such as 00 01 34, look like part of a start code without being one.
        // Each group ends in 0xFF, so no stray zero runs into the start code that follows.
        for (int i = 0; i < 5; ++i)
            raw({0x12, 0x00, 0x01, 0x34, 0x00, 0x56, 0x01, 0xFF});
        return *this;
    }
    Bytes out;
};

struct ScanResult {
    std::optional<std::int64_t> ms;
    std::int64_t pictures;
};

// chunk must not be 0, or the loop would never advance. The last piece is cut to what is left, and
// the results are read only after finish().
ScanResult ScanInChunks(const Bytes& stream, std::size_t chunk) {
    MpegStreamScan scan;
    for (std::size_t at = 0; at < stream.size(); at += chunk)
        scan.feed({stream.data() + at, std::min(chunk, stream.size() - at)});
    scan.finish();
    return {scan.lengthMs(), scan.pictures()};
}

struct StreamCase {
    const char* name;
    Bytes stream;
    std::optional<std::int64_t> ms;
    std::int64_t pictures;
};

// Each expected length is the frames shown divided by the frame rate. In the frame rate extension
// case 25 is doubled to 50 a second, so 50 pictures last 1000 ms. Where a second sequence header
// changes the rate, 25 pictures at 25 and 50 at 50 add up to 1000 + 1000 ms.
std::vector<StreamCase> StreamCases() {
    return {
        {"mpeg1 pictures are one frame each",
         [] {
             EsWriter w;
             w.sequence(3).gop();
             for (int i = 0; i < 50; ++i)
                 w.mpeg1Picture();
             return w.end().bytes();
         }(),
         2000, 50},
        {"mpeg2 frame pictures",
         EsWriter().sequence(3).sequenceExtension(false).gop().pictures(50).end().bytes(), 2000, 50},
        // 3:2 pulldown at 29.97: 3+2+3+2 fields per 4 pictures, 24 pictures = 30 frames = 1001 ms.
        {"interlaced repeat_first_field adds a field",
         [] {
             EsWriter w;
             w.sequence(4).sequenceExtension(false).gop();
             for (int i = 0; i < 6; ++i)
                 w.picture(3, true, true)
                     .picture(3, false, false)
                     .picture(3, false, true)
                     .picture(3, true, false);
             return w.bytes();
         }(),
         1001, 24},
        // Progressive sequence at 24 fps: rff shows a frame twice (tff 0) or three times (tff 1):
        // 10 x 2 + 10 x 3 + 4 x 1 = 54 frames = 2250 ms.
        {"progressive repeat_first_field repeats the frame",
         EsWriter()
             .sequence(2)
             .sequenceExtension(true)
             .pictures(10, 3, false, true)
             .pictures(10, 3, true, true)
             .pictures(4)
             .bytes(),
         2250, 24},
        {"field pictures are one field each",
         [] {
             EsWriter w;
             // 50 pairs of a top and a bottom field make 50 frames, 2000 ms at 25 a second, though
             // 100 pictures are counted.
             w.sequence(3).sequenceExtension(false).gop();
             for (int i = 0; i < 50; ++i)
                 w.picture(1).picture(2);
             return w.bytes();
         }(),
         2000, 100},
        {"frame rate extension", EsWriter().sequence(3).sequenceExtension(true, 1, 0).pictures(50).bytes(),
         1000, 50},
        {"pictures before the first sequence header do not count",
         EsWriter()
             .raw({0x47, 0x00, 0x00, 0x01, 0x00, 0x11, 0x00, 0x00, 0x01, 0xB5, 0x8F, 0x00, 0x01})
             .pictures(7)
             .sequence(3)
             .sequenceExtension(false)
             .pictures(25)
             .bytes(),
         1000, 25},
        {"a new frame rate counts from its sequence header",
         EsWriter()
             .sequence(3)
             .sequenceExtension(false)
             .pictures(25)
             .sequence(6)
             .sequenceExtension(false)
             .pictures(50)
             .bytes(),
         2000, 75},
        {"a program stream is not elementary",
         EsWriter()
             .raw({0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01})
             .raw({0x00, 0x00, 0x01, 0xE0, 0x07, 0xEC, 0x81, 0x80})
             .sequence(3)
             .sequenceExtension(false)
             .pictures(3)
             .raw({0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01})
             .pictures(3)
             .bytes(),
         std::nullopt, 3},
        {"no sequence header", EsWriter().pictures(10).bytes(), std::nullopt, 0},
        {"forbidden frame rate code", EsWriter().sequence(0).pictures(10).bytes(), std::nullopt, 10},
    };
}

TEST(MpegStreamScan, LengthOfSyntheticStreamsWhateverTheChunkSize) {
    for (const StreamCase& c : StreamCases()) {
        // Chunks of 1..7 bytes put every start code and header across a chunk boundary somewhere.
        for (const std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(5),
                                        std::size_t(7), std::size_t(64), c.stream.size() + 1}) {
            const ScanResult result = ScanInChunks(c.stream, chunk);
            EXPECT_EQ(result.ms, c.ms) << c.name << ", chunks of " << chunk;
            // The picture count is compared only for streams that are expected to have a length.
            if (c.ms) {
                EXPECT_EQ(result.pictures, c.pictures) << c.name << ", chunks of " << chunk;
            }
        }
    }
}

TEST(MpegStreamScan, FileWithStartCodesAcrossReadChunks) {
    // Slice data up to just before the chunk boundary, so that the next headers straddle it.
    for (const std::size_t before : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(5)}) {
        EsWriter w;
        // One picture here and 24 after the filling make 25, which is 1000 ms at 25 a second.
        w.sequence(3).sequenceExtension(false).pictures(1);
        // Makes the next picture's start code begin exactly this many bytes ahead of the boundary:
        // with 1 only its first zero falls in the first chunk, with 3 the whole 00 00 01 prefix,
        // with 5 the full code and one header byte. What is already written counts towards the
        // chunk, so its size comes off too.
        const std::size_t fill = kMpegScanChunkBytes - before - w.bytes().size();
        // 0x55 is neither 0 nor 1, so filling of any length holds no start code and just lengthens
        // the first picture's slice data.
        w.raw(Bytes(fill, 0x55)).pictures(24, 3, false, false);
        TempDir dir;
        const Bytes bytes = w.bytes();
        const std::string path = dir.write("straddle.m2v", std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(MpegVideoFileLengthMs(path), 1000) << before << " bytes before the boundary";
    }
}

TEST(MpegStreamScan, GeneratedClips) {
    const struct {
        const char* clip;
        std::optional<std::int64_t> ms;
    } cases[] = {
        {"es.m2v", 4000},
        {"es.mpv", 2000},
        {"ps.mpg", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MpegVideoFileLengthMs(ClipPath(c.clip)), c.ms) << c.clip;
}

// Zeros after the stream are padding: where the data ends is where the last byte that is not zero ends,
// whether the zeros are bytes read or a count (a hole the file system does not store), and in whatever
// chunks the stream comes.
TEST(MpegStreamScan, FindsWhereThePaddingBegins) {
    EsWriter w;
    w.sequence(3).sequenceExtension(true).gop().pictures(25, 3, false, false);
    const Bytes stream = w.bytes();
    // The stream's last byte is the 0xFF that closes the slice data, so its size is exactly where
    // the data ends.
    const auto end = static_cast<std::int64_t>(stream.size());
    // The stream is 1555 bytes, 6555 with its padding. In chunks of 4096 the first piece holds all
    // the data and some zeros, and the second is nothing but zeros; the last size feeds everything
    // at once.
    for (const std::size_t chunk : {std::size_t{7}, std::size_t{4096}, stream.size() + 5000}) {
        MpegStreamScan read;
        Bytes padded = stream;
        padded.resize(stream.size() + 5000, 0);
        for (std::size_t at = 0; at < padded.size(); at += chunk)
            read.feed({padded.data() + at, std::min(chunk, padded.size() - at)});
        read.finish();
        MpegStreamScan counted;
        counted.feed(stream);
        counted.feedZeros(5000);
        counted.finish();
        for (const MpegStreamScan* scan : {&read, &counted}) {
            EXPECT_EQ(scan->dataEnd(), end) << "chunks of " << chunk;
            EXPECT_EQ(scan->lengthMs(), 1000) << "chunks of " << chunk;
        }
    }
}

// The stop is requested before the call, so a clip that otherwise measures 4000 ms gives no
// length. A path that does not exist gives the same empty result.
TEST(MpegStreamScan, StopsWhenAsked) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(MpegVideoFileLengthMs(ClipPath("es.m2v"), stop.get_token()), std::nullopt);
    EXPECT_EQ(MpegVideoFileLengthMs("/nonexistent/es.m2v"), std::nullopt);
}

} // namespace
