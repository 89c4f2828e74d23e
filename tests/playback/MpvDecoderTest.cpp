// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderRig.h"
#include "SparseFile.h"

#include <QElapsedTimer>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Positions are compared with the time that actually passed, so a busy machine neither fails these tests
// nor lets them pass without playing: a clip that plays on from p for t ms stands at most about p + t.
constexpr std::int32_t kSlackMs = 150;

bool SeekLanded(DecoderRig& rig) {
    return PumpUntil([&] { return !rig.decoder->seekInFlight(); });
}

std::string Fifo(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo " + path);
    return path;
}

constexpr std::int64_t kGiB = std::int64_t{1} << 30;

// Position and length of the clips from make_clips.sh.
TEST(MpvDecoder, LengthIsKnownWhenRunReturns) {
    const struct {
        const char* clip;
        std::int32_t ms;
    } cases[] = {{"ps.mpg", 3000}, {"m1.mpg", 3000}, {"es.m2v", 4000}, {"es.mpv", 2000}};
    DecoderRig rig;
    for (const auto& c : cases) {
        rig.run(ClipPath(c.clip));
        EXPECT_NEAR(rig.decoder->Duration(), c.ms, 100) << c.clip;
        EXPECT_LT(rig.decoder->Position(), 500) << c.clip;
    }
    // An elementary stream keeps its scanned length while mpv's own guess grows with its read-ahead.
    ASSERT_TRUE(PumpUntil([&] { return rig.decoder->Position() > 500; }));
    EXPECT_EQ(rig.decoder->Duration(), 2000);
}

TEST(MpvDecoder, PauseHoldsThePositionAndRunResumes) {
    DecoderRig rig;
    rig.run(ClipPath("long.mpg"));
    ASSERT_TRUE(PumpUntil([&] { return rig.decoder->Position() > 500; }));
    rig.decoder->PlayerPause();
    const std::int32_t held = rig.decoder->Position();
    PumpFor(300);
    EXPECT_EQ(rig.decoder->Position(), held);

    QElapsedTimer clock;
    clock.start();
    rig.decoder->PlayerRun(); // resumes where it was, no reload
    ASSERT_TRUE(PumpUntil([&] { return rig.decoder->Position() > held + 300; }));
    EXPECT_LE(rig.decoder->Position(), held + clock.elapsed() + kSlackMs) << "played on from where it was";
    EXPECT_EQ(rig.decoder->seeksIssued(), 0);
}

TEST(MpvDecoder, SeeksLandOnTheirTarget) {
    DecoderRig rig;
    rig.run(ClipPath("long.mpg"));
    // Keyframes every 480 ms: 5760 is one, the others lie inside a GOP.
    for (const std::int32_t target : {7700, 2000, 5760, 9130, 300}) {
        rig.decoder->PlayerPause();
        rig.decoder->setPosition(target);
        EXPECT_EQ(rig.decoder->Position(), target) << "while the seek runs";
        ASSERT_TRUE(SeekLanded(rig)) << target;
        EXPECT_NEAR(rig.decoder->Position(), target, 40) << target;
        // Playing on from there shows the position came from mpv, not from the seek's target.
        QElapsedTimer clock;
        clock.start();
        rig.decoder->PlayerRun();
        ASSERT_TRUE(PumpUntil([&] { return rig.decoder->Position() > target + 200; })) << target;
        EXPECT_LE(rig.decoder->Position(), target + clock.elapsed() + kSlackMs) << target;
    }
}

TEST(MpvDecoder, SeeksAreHeldWithinTheClip) {
    DecoderRig rig;
    rig.run(ClipPath("long.mpg"));
    // A seek past the end would land somewhere wrong; held at the end, it stays there.
    rig.decoder->setPosition(rig.decoder->Duration() + 5000);
    ASSERT_TRUE(SeekLanded(rig));
    EXPECT_TRUE(PumpUntil([&] { return rig.decoder->Position() == rig.decoder->Duration(); }));

    rig.decoder->PlayerPause();
    rig.decoder->setPosition(-500);
    ASSERT_TRUE(SeekLanded(rig));
    EXPECT_LE(rig.decoder->Position(), 40);
}

TEST(MpvDecoder, WritingBackThePositionIsNoSeek) {
    DecoderRig rig;
    rig.run(ClipPath("long.mpg"));
    // The progress timer's follow, only more often: read, write back, until two seconds have played.
    EXPECT_TRUE(PumpUntil([&] {
        rig.decoder->setPosition(rig.decoder->Position());
        return rig.decoder->Position() >= 2000;
    }));
    EXPECT_EQ(rig.decoder->seeksIssued(), 0);

    // The target of the last seek, written again before any read, is no seek either.
    rig.decoder->setPosition(6000);
    rig.decoder->setPosition(6000);
    EXPECT_EQ(rig.decoder->seeksIssued(), 1);
    rig.decoder->setPosition(rig.decoder->Position());
    EXPECT_EQ(rig.decoder->seeksIssued(), 1);
    rig.decoder->setPosition(8000);
    EXPECT_EQ(rig.decoder->seeksIssued(), 2);
}

TEST(MpvDecoder, StopClearsTheClip) {
    DecoderRig rig;
    rig.run(ClipPath("ps.mpg"));
    ASSERT_TRUE(PumpUntil([&] { return rig.decoder->Position() > 200; }));
    rig.decoder->PlayerPause();
    rig.decoder->PlayerStop();
    EXPECT_EQ(rig.decoder->Position(), 0);
    EXPECT_EQ(rig.decoder->Duration(), 0);
    rig.decoder->setPosition(0);
    EXPECT_EQ(rig.decoder->Position(), 0);
    EXPECT_EQ(rig.decoder->seeksIssued(), 0);

    // A run after a pause and stop plays, from the start.
    QElapsedTimer clock;
    clock.start();
    rig.run(ClipPath("ps.mpg"));
    ASSERT_TRUE(PumpUntil([&] { return rig.decoder->Position() > 200; }));
    EXPECT_LE(rig.decoder->Position(), clock.elapsed() + kSlackMs);
}

TEST(MpvDecoder, PositionWrittenWithNoClipIsRememberedUntilALoad) {
    DecoderRig rig;
    EXPECT_EQ(rig.decoder->Position(), 0);
    rig.decoder->setPosition(1234);
    EXPECT_EQ(rig.decoder->Position(), 1234);
    rig.run(ClipPath("ps.mpg"));
    EXPECT_LT(rig.decoder->Position(), 500);
    EXPECT_EQ(rig.decoder->seeksIssued(), 0);
}

TEST(MpvDecoder, ClipsThatCannotBeOpenedThrowAndTheNextPlays) {
    DecoderRig rig;
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing", rig.folder.file("missing.mpg")},
        {"zero bytes", rig.folder.write("empty.mpg", "")},
        {"text", rig.folder.write("notes.mpg", "This is a shopping list, not a clip.\n")},
        // Opened as a file is, a FIFO waits for a writer that never comes.
        {"a FIFO", Fifo(rig.folder.file("fifo.mpg"))},
        {"a folder", rig.folder.mkdir("folder.mpg")},
    };
    for (const auto& c : cases) {
        rig.decoder->setInputFileName(c.path);
        try {
            rig.decoder->PlayerRun();
            ADD_FAILURE() << c.name << " played";
        } catch (const DecoderError& error) {
            EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos)
                << c.name << ": " << error.what();
        }
        EXPECT_EQ(rig.decoder->Duration(), 0) << c.name;
        rig.run(ClipPath("short1.mpg"));
        EXPECT_NEAR(rig.decoder->Duration(), 2000, 100) << "after " << c.name;
    }
}

// An elementary stream too long to scan while the panel waits: PlayerRun returns with an estimate, and the
// length the scan finds replaces it when the scan ends. The stream is two 4 s clips with half a gigabyte of
// zeros between them (a hole in the file, which the scan still reads through).
TEST(MpvDecoder, ElementaryLengthIsAnEstimateUntilTheScanEnds) {
    DecoderRig rig("", std::chrono::milliseconds(50));
    const std::string es = ReadBytes(ClipPath("es.m2v"));
    rig.run(WriteSparseFile(rig.folder.file("long.m2v"), es, kGiB / 2, es));
    const std::int32_t estimate = rig.decoder->Duration();
    EXPECT_GT(estimate, 0);
    EXPECT_NE(estimate, 8000) << "the scan of half a gigabyte cannot have ended yet";
    EXPECT_TRUE(PumpUntil([&] { return rig.decoder->Duration() == 8000; }, 60000)) << rig.decoder->Duration();
}

// PlayerRun waits about a second for the scan, not for the whole of it; a stop, a new clip or the shutdown
// end the scan at once.
TEST(MpvDecoder, NeitherRunNorStopNorShutDownWaitsForALongScan) {
    DecoderRig rig;
    const std::string es = ReadBytes(ClipPath("es.m2v"));
    const std::string huge = WriteSparseFile(rig.folder.file("huge.m2v"), es, 256 * kGiB, es);
    const struct {
        const char* what;
        std::function<void()> end;
    } ends[] = {
        {"stop", [&] { rig.decoder->PlayerStop(); }},
        {"another clip", [&] { rig.run(ClipPath("short1.mpg")); }},
        {"shut down", [&] { rig.decoder->DeviceShutDown(); }},
    };
    for (const auto& e : ends) {
        QElapsedTimer clock;
        clock.start();
        rig.run(huge);
        EXPECT_LT(clock.elapsed(), 5000) << e.what << ": PlayerRun waited for the scan";
        clock.restart();
        e.end();
        EXPECT_LT(clock.elapsed(), 2000) << e.what << " waited for the scan";
    }
}

// The resident memory of this process, in KiB.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    return -1;
}

// An elementary stream padded with zeros to a far larger file (preallocated, or recorded to a fixed size)
// plays to its end and stays there without reading the zeros: libavcodec's parser would gather them all as
// one picture that never ends, a hundred megabytes a second up to 2 GB, and the picture would stall before
// the end meanwhile.
TEST(MpvDecoder, PaddingAfterAnElementaryStreamIsNeverRead) {
    DecoderRig rig;
    const std::string es = ReadBytes(ClipPath("es.m2v"));
    const long before = ResidentKiB();
    long most = before;
    rig.run(WriteSparseFile(rig.folder.file("padded.m2v"), es, 2 * kGiB));
    EXPECT_TRUE(PumpUntil(
        [&] {
            most = std::max(most, ResidentKiB());
            return rig.decoder->Position() == 4000;
        },
        20000))
        << rig.decoder->Position();
    EXPECT_EQ(rig.decoder->Duration(), 4000);
    PumpFor(1000);
    most = std::max(most, ResidentKiB());
    EXPECT_EQ(rig.decoder->Position(), 4000) << "stays at its end";
    EXPECT_LT(most - before, 100 * 1024) << "the padding was read";
}

TEST(MpvDecoder, TruncatedClipPlaysToItsEnd) {
    DecoderRig rig;
    rig.run(ClipPath("truncated.mpg"));
    const std::int32_t length = rig.decoder->Duration();
    ASSERT_GT(length, 1000);
    rig.decoder->setPosition(length - 800);
    EXPECT_TRUE(PumpUntil([&] { return rig.decoder->Position() == rig.decoder->Duration(); }));
    PumpFor(300);
    EXPECT_EQ(rig.decoder->Position(), rig.decoder->Duration()) << "stays at its end";
}

TEST(MpvDecoder, AutoRepeatPlaysOnPastTheEnd) {
    DecoderRig rig;
    rig.decoder->setAutoRepeat(true);
    EXPECT_TRUE(rig.decoder->AutoRepeat());
    rig.run(ClipPath("short1.mpg"));
    const std::int32_t length = rig.decoder->Duration();
    rig.decoder->setPosition(length - 600);
    std::int32_t last = rig.decoder->Position();
    bool wrapped = false;
    EXPECT_TRUE(PumpUntil([&] {
        const std::int32_t now = rig.decoder->Position();
        wrapped = wrapped || now < last - 1000;
        last = now;
        return wrapped;
    }));
    const std::int32_t afterWrap = rig.decoder->Position();
    EXPECT_TRUE(PumpUntil([&] { return rig.decoder->Position() > afterWrap + 200; })) << "plays on";
    EXPECT_LT(rig.decoder->Position(), length - 600);
    EXPECT_EQ(rig.decoder->seeksIssued(), 1);

    rig.decoder->setAutoRepeat(false);
    EXPECT_FALSE(rig.decoder->AutoRepeat());
}

TEST(MpvDecoder, StartUpReadsDecoderConfOnce) {
    testing::internal::CaptureStderr();
    DecoderRig rig("volume=37\nno-such-option=1\n");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("no-such-option"), std::string::npos) << errors;
    EXPECT_EQ(rig.decoder->DeviceGetVolume(), 37);
    rig.decoder->DeviceSetVolume(80);
    rig.decoder->DeviceStartUp();
    EXPECT_EQ(rig.decoder->DeviceGetVolume(), 80);
    rig.run(ClipPath("short1.mpg")); // the rejected line did not stop the rest
    EXPECT_NEAR(rig.decoder->Duration(), 2000, 100);
}

TEST(MpvDecoder, VolumeAndMute) {
    DecoderRig rig;
    const struct { std::int32_t set, read; } volumes[] = {{25, 25}, {100, 100}, {0, 0}, {150, 100}, {-5, 0}};
    for (const auto& v : volumes) {
        rig.decoder->DeviceSetVolume(v.set);
        EXPECT_EQ(rig.decoder->DeviceGetVolume(), v.read) << v.set;
    }
    rig.decoder->DeviceSetMute(-1);
    EXPECT_NE(rig.decoder->DeviceGetMute(), 0);
    rig.decoder->DeviceSetMute(0);
    EXPECT_EQ(rig.decoder->DeviceGetMute(), 0);
}

TEST(MpvDecoder, AfterShutDown) {
    DecoderRig rig;
    rig.run(ClipPath("short1.mpg"));
    rig.decoder->DeviceShutDown();
    rig.decoder->DeviceShutDown();
    EXPECT_EQ(rig.decoder->Position(), 0);
    EXPECT_EQ(rig.decoder->Duration(), 0);
    EXPECT_THROW(rig.decoder->PlayerRun(), DecoderError);
    rig.decoder->DeviceSetVolume(50); // never throws
}

} // namespace
