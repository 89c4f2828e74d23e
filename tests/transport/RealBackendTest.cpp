// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clips.h"
#include "Doubles.h"
#include "MpvDecoder.h"
#include "Playlist.h"
#include "Pump.h"
#include "RandomSource.h"
#include "SparseFile.h"
#include "TempDir.h"
#include "Transport.h"
#include "TransportParts.h"
#include "TransportWidgets.h"

#include <QElapsedTimer>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<MpvDecoder> StartedDecoder(const TempDir& folder, std::chrono::milliseconds scanWait) {
    folder.write("decoder.conf", "vo=null\nao=null\n");
    auto decoder = std::make_unique<MpvDecoder>(folder.path() + "/", scanWait);
    decoder->DeviceStartUp();
    return decoder;
}

// The transport on the real decoder with video and sound off, Timer1 ticking the progress timer as in the
// window. PlayerRun waits up to scanWaitMs for an elementary stream's length.
template <int scanWaitMs> class RealBackendWaiting : public testing::Test {
protected:
    TempDir folder;
    std::unique_ptr<MpvDecoder> decoder = StartedDecoder(folder, std::chrono::milliseconds(scanWaitMs));
    TransportWidgets w;
    Playlist playlist;
    ClockRandom random;
    CapturingReporter errors;
    TransportParts parts{*decoder, playlist, random, errors, w.controls()};
    Transport& transport = parts.transport;
    ClipEnding& ending = parts.ending;
    ProgressTimer& progress = parts.progress;

    void TearDown() override {
        progress.stop();
        decoder->DeviceShutDown();
    }

    void play(std::initializer_list<const char*> clips) {
        for (const char* clip : clips)
            playlist.append(ClipPath(clip));
        playlist.select(0);
        Guarded(errors, [this] { transport.BtPlayClick(); });
    }
    void playPath(const std::string& path) {
        playlist.append(path);
        playlist.select(0);
        Guarded(errors, [this] { transport.BtPlayClick(); });
    }
    // Plays entries from the first in list play with list repeat until the transport stops on the entry
    // stopsOn, which cannot be played: one error naming it, Stopped there, and nothing skips on.
    void expectOneErrorAndStop(const std::vector<std::string>& entries, int stopsOn) {
        const std::string& path = entries[static_cast<std::size_t>(stopsOn)];
        transport.setListPlayFlags(true, true);
        ending.setChomboMs(300);
        errors.shown.clear();
        playlist.clear();
        for (const std::string& entry : entries)
            playlist.append(entry);
        playlist.select(0);
        Guarded(errors, [this] { transport.BtPlayClick(); });
        ASSERT_TRUE(PumpUntil([&] { return !transport.IsPlaying(); })) << path;
        PumpFor(500); // time for ticks that would skip on to the next entry
        ASSERT_EQ(errors.shown.size(), 1u) << path;
        EXPECT_NE(errors.shown.front().find(path), std::string::npos) << errors.shown.front();
        EXPECT_FALSE(progress.running()) << path;
        EXPECT_EQ(w.shown(), "stop") << path;
        EXPECT_EQ(playlist.selected(), stopsOn) << path;
    }
    bool barMaximumNear(std::int32_t ms) const { return std::abs(w.SeekBar.maximum() - ms) <= 100; }
};

using RealBackend = RealBackendWaiting<1000>;
// PlayerRun gives up waiting for an elementary stream's scan almost at once.
using RealBackendShortScanWait = RealBackendWaiting<50>;

TEST_F(RealBackend, ListPlayRunsThroughTheListAndStopsOnTheFirst) {
    transport.setListPlayFlags(true, false);
    ending.setChomboMs(300);
    play({"short1.mpg", "short2.mpg"});
    ASSERT_TRUE(transport.IsPlaying());
    EXPECT_EQ(w.lFileName.text(), "short1.mpg");

    EXPECT_TRUE(PumpUntil([&] { return transport.CurrentFile() == ClipPath("short2.mpg"); }));
    EXPECT_TRUE(transport.IsPlaying());
    EXPECT_EQ(w.lFileName.text(), "short2.mpg");

    EXPECT_TRUE(PumpUntil([&] { return !transport.IsPlaying(); }));
    EXPECT_EQ(playlist.selected(), 0);
    EXPECT_EQ(w.SeekBar.value(), 0);
    EXPECT_EQ(errors.shown, std::vector<std::string>{});
}

TEST_F(RealBackend, FollowingThePositionIssuesNoSeek) {
    play({"long.mpg"});
    ASSERT_TRUE(transport.IsPlaying());
    EXPECT_EQ(w.SeekBar.maximum(), decoder->Duration());
    EXPECT_TRUE(PumpUntil([&] { return w.SeekBar.value() > 2000; })) << "the bar follows the clip";
    EXPECT_EQ(decoder->seeksIssued(), 0);
    EXPECT_NE(w.lTime.text(), "00:00:00/00:00:12");
    EXPECT_EQ(errors.shown, std::vector<std::string>{});
}

TEST_F(RealBackend, PauseFreezesThePosition) {
    play({"long.mpg"});
    ASSERT_TRUE(PumpUntil([&] { return w.SeekBar.value() > 500; }));
    Guarded(errors, [this] { transport.BtPauseClick(); });
    const std::int32_t held = decoder->Position();
    const int bar = w.SeekBar.value();
    PumpFor(700);
    EXPECT_EQ(decoder->Position(), held);
    EXPECT_EQ(w.SeekBar.value(), bar);

    Guarded(errors, [this] { transport.BtPauseClick(); });
    EXPECT_TRUE(PumpUntil([&] { return decoder->Position() > held + 300; })) << "resumed";
    EXPECT_EQ(errors.shown, std::vector<std::string>{});
}

// A clip cut off in the middle plays what it has and then ends like any other.
TEST_F(RealBackend, TruncatedClipEndsAndListPlayGoesOn) {
    transport.setListPlayFlags(true, false);
    ending.setChomboMs(300);
    play({"truncated.mpg", "short1.mpg"});
    ASSERT_TRUE(transport.IsPlaying());
    EXPECT_TRUE(PumpUntil([&] { return transport.CurrentFile() == ClipPath("short1.mpg"); }));
    EXPECT_EQ(errors.shown, std::vector<std::string>{});
}

// Recordings joined byte for byte (7 s, 30 s and 3 s): list play moves on at the true end less the
// margin, never at a join, where each recording's clock starts again.
TEST_F(RealBackend, ListPlayMovesOnOnlyAtTheEndOfAJoinedClip) {
    transport.setListPlayFlags(true, false);
    ending.setChomboMs(1000);
    play({"joined3.mpg", "short1.mpg"});
    ASSERT_TRUE(transport.IsPlaying());
    ASSERT_TRUE(PumpUntil([&] { return barMaximumNear(40000); })) << w.SeekBar.maximum();
    const std::string joined = ClipPath("joined3.mpg");
    std::int32_t lastOnJoined = 0;
    const auto playingJoined = [&] {
        if (transport.CurrentFile() != joined)
            return false;
        lastOnJoined = std::max(lastOnJoined, decoder->Position());
        return true;
    };
    for (const std::int32_t join : {7000, 37000}) {
        w.SeekBar.setValue(join - 1500); // dragged there
        EXPECT_TRUE(PumpUntil([&] { return !playingJoined() || decoder->Position() > join + 1000; }));
        EXPECT_EQ(transport.CurrentFile(), joined) << "moved on at the join at " << join;
    }
    EXPECT_TRUE(PumpUntil([&] { return !playingJoined(); }));
    EXPECT_EQ(transport.CurrentFile(), ClipPath("short1.mpg"));
    EXPECT_GT(lastOnJoined, 38500) << "moved on before the end less the margin";
    EXPECT_EQ(errors.shown, std::vector<std::string>{});
}

// A large joined clip whose runs take longer to find than the clip takes to load: it starts as the file
// plays by itself, then carries on as one clip of the recordings' length, the seek bar following, without a
// step in the time. The two recordings are followed by a gigabyte of zeros (a hole in the file). The first
// recording lasts 30 s, so that the runs are found before the file's own clock starts again even where the
// search is slow (an instrumented build takes seconds over the zeros).
TEST_F(RealBackend, RunsFoundAfterTheStartCarryTheClipOnWhereItIs) {
    const std::string path = WriteSparseFile(folder.file("padded.mpg"), ReadBytes(ClipPath("latejoin.mpg")),
                                             std::int64_t{1} << 30);
    playPath(path);
    ASSERT_TRUE(transport.IsPlaying());
    EXPECT_FALSE(barMaximumNear(37000)) << "the runs cannot be known yet";
    QElapsedTimer clock;
    clock.start();
    const std::int32_t start = decoder->Position();
    std::int32_t last = start, worstBack = 0, worstDrift = 0;
    EXPECT_TRUE(PumpUntil(
        [&] {
            const std::int32_t now = decoder->Position();
            worstBack = std::max(worstBack, last - now);
            worstDrift = std::max<std::int32_t>(
                worstDrift, std::abs((now - start) - static_cast<std::int32_t>(clock.elapsed())));
            last = now;
            return barMaximumNear(37000) && now > 1500;
        },
        20000))
        << w.SeekBar.maximum();
    EXPECT_LE(worstBack, 100);
    EXPECT_LT(worstDrift, 700);
    EXPECT_EQ(w.SeekBar.tickInterval(), w.SeekBar.maximum() / 10);
    EXPECT_EQ(errors.shown, std::vector<std::string>{});
}

// An elementary stream longer than PlayerRun waits for: the bar first spans the estimate, then the length
// the scan finds. Two 4 s clips with 2 GiB of zeros between them: a scan of them takes longer than any
// load, also on a busy machine, where half a gigabyte was sometimes scanned before the load had returned.
TEST_F(RealBackendShortScanWait, ElementaryStreamBarFollowsTheScannedLength) {
    const std::string es = ReadBytes(ClipPath("es.m2v"));
    playPath(WriteSparseFile(folder.file("long.m2v"), es, std::int64_t{1} << 31, es));
    ASSERT_TRUE(transport.IsPlaying());
    EXPECT_NE(w.SeekBar.maximum(), 8000) << "the estimate first";
    EXPECT_TRUE(PumpUntil([&] { return w.SeekBar.maximum() == 8000; }, 60000)) << w.SeekBar.maximum();
    EXPECT_EQ(w.SeekBar.pageStep(), 80);
    EXPECT_EQ(errors.shown, std::vector<std::string>{});
}

// Records each clip the transport starts, and the decoder's position as the panel first reads it.
struct StartLog : TransportObserver {
    Transport& transport;
    DecoderControl& decoder;
    std::vector<std::string> files;
    std::vector<std::int32_t> firstPositions;
    std::uint64_t seen = 0;
    StartLog(Transport& t, DecoderControl& d) : transport(t), decoder(d) { transport.addObserver(this); }
    ~StartLog() override { transport.removeObserver(this); }
    StartLog(const StartLog&) = delete;
    StartLog& operator=(const StartLog&) = delete;
    void transportChanged() override {
        if (transport.LastStarted().start == seen)
            return;
        seen = transport.LastStarted().start;
        files.push_back(transport.LastStarted().path);
        firstPositions.push_back(decoder.Position());
    }
};

// Each clip after the first starts at the cut of the one before, in the list's order, from its first
// picture, with no load of its own.
TEST_F(RealBackend, ListRepeatPlaysOnWithNoLoadBetweenClips) {
    StartLog log(transport, *decoder);
    transport.setListPlayFlags(true, true);
    ending.setChomboMs(300);
    play({"short1.mpg", "short2.mpg", "m1.mpg"});
    ASSERT_TRUE(transport.IsPlaying());

    ASSERT_TRUE(PumpUntil([&] { return log.files.size() >= 6; }, 40000)) << log.files.size();
    std::vector<std::string> twice;
    for (int round = 0; round < 2; ++round)
        for (const char* clip : {"short1.mpg", "short2.mpg", "m1.mpg"})
            twice.push_back(ClipPath(clip));
    EXPECT_EQ(std::vector<std::string>(log.files.begin(), log.files.begin() + 6), twice);
    EXPECT_GE(decoder->followingStarts(), 5);
    EXPECT_EQ(decoder->seeksIssued(), 0); // the panel's write-back of the clip before is no seek in the next
    for (std::size_t i = 1; i < 6; ++i)
        EXPECT_LT(log.firstPositions[i], 200) << log.files[i];
    EXPECT_EQ(errors.shown, std::vector<std::string>{});
}

// A clip of two recordings joined byte for byte (4 s, then 5 s whose clock starts 100 s on) follows at the
// cut as one clip of its summed length, with no load, and plays through the join to its own cut.
TEST_F(RealBackend, JoinedClipFollowsAtTheCutAsOneClip) {
    StartLog log(transport, *decoder);
    transport.setListPlayFlags(true, false);
    ending.setChomboMs(300);
    play({"short1.mpg", "forward.mpg", "short2.mpg"});
    const std::string joined = ClipPath("forward.mpg");
    ASSERT_TRUE(PumpUntil([&] { return transport.CurrentFile() == joined; }, 20000));
    std::int32_t last = 0, biggestStep = 0, biggestStepBack = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (transport.CurrentFile() != joined)
                return true;
            const std::int32_t now = decoder->Position();
            biggestStep = std::max(biggestStep, now - last);
            biggestStepBack = std::max(biggestStepBack, last - now);
            last = now;
            return false;
        },
        30000));
    EXPECT_TRUE(PumpUntil([&] { return log.files.size() >= 3; }));
    ASSERT_GE(log.files.size(), 3u);
    EXPECT_EQ(log.files[1], joined);
    EXPECT_EQ(log.files[2], ClipPath("short2.mpg"));
    EXPECT_EQ(decoder->followingStarts(), 2) << "every clip after the first started at the cut, unloaded";
    EXPECT_LT(log.firstPositions[1], 200);
    EXPECT_GT(last, 8400) << "moved on before its end less the margin";
    EXPECT_LT(biggestStep, 1000) << "the position jumped at the join";
    EXPECT_EQ(biggestStepBack, 0);
    EXPECT_EQ(errors.shown, std::vector<std::string>{});
}

// A middle clip that cannot be played, whether its file cannot be read ahead or mpv cannot open it: one
// error naming it, and the transport stopped on it.
TEST_F(RealBackend, FailingMiddleClipStopsOnce) {
    for (const std::string& path :
         {folder.file("missing.mpg"), folder.write("text.mpg", "this is not an MPEG stream\n")})
        expectOneErrorAndStop({ClipPath("short1.mpg"), path, ClipPath("short2.mpg")}, 1);
}

// Files that are no clips: one error naming the file, Stopped, and list play does not skip on.
TEST_F(RealBackend, UnplayableFileStopsWithOneError) {
    for (const std::string& path : {folder.file("missing.mpg"), folder.write("empty.mpg", ""),
                                    folder.write("text.mpg", "this is not an MPEG stream\n")})
        expectOneErrorAndStop({path, ClipPath("short1.mpg")}, 0);
}

} // namespace
