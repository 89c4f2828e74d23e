#include "MpvDecoder.h"
#include "Playlist.h"
#include "ProgressTimer.h"
#include "RandomSource.h"
#include "SparseFile.h"
#include "TempDir.h"
#include "Transport.h"
#include "TransportWidgets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The transport on the real decoder with video and sound off, Timer1 ticking the progress timer through
// an entry that keeps errors out of Qt, as the window's does.
class RealBackend : public testing::Test {
protected:
    TempDir folder;
    std::unique_ptr<MpvDecoder> decoder;
    TransportWidgets w;
    Playlist playlist;
    ClockRandom random;
    std::unique_ptr<Transport> transport;
    std::unique_ptr<ProgressTimer> progress;
    std::vector<std::string> errors;
    std::chrono::milliseconds scanWait{1000}; // how long PlayerRun waits for an elementary stream's length

    void SetUp() override {
        folder.write("decoder.conf", "vo=null\nao=null\n");
        decoder = std::make_unique<MpvDecoder>(folder.path() + "/", scanWait);
        decoder->DeviceStartUp();
        transport = std::make_unique<Transport>(*decoder, playlist, random, w.controls());
        progress = std::make_unique<ProgressTimer>(*transport, *decoder, playlist);
        transport->reportError = [this](std::exception_ptr e) { record(e); };
        QObject::connect(&w.Timer1, &QTimer::timeout,
                         [this] { guarded([this] { progress->Timer1Timer(); }); });
    }

    void TearDown() override {
        w.Timer1.stop();
        decoder->DeviceShutDown();
    }

    void record(std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            errors.push_back(x.what());
        }
    }
    void guarded(const std::function<void()>& handler) {
        try {
            handler();
        } catch (...) {
            record(std::current_exception());
        }
    }

    // Runs the event loop until done() holds or the time is up; says whether it held.
    static bool runUntil(const std::function<bool()>& done, int limitMs) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > limitMs)
                return false;
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        return true;
    }
    static void runFor(int ms) {
        runUntil([] { return false; }, ms);
    }

    void play(std::initializer_list<const char*> clips) {
        for (const char* clip : clips)
            playlist.append(ClipPath(clip));
        playlist.select(0);
        guarded([this] { transport->BtPlayClick(); });
    }
    void playPath(const std::string& path) {
        playlist.append(path);
        playlist.select(0);
        guarded([this] { transport->BtPlayClick(); });
    }
    bool barMaximumNear(std::int32_t ms) const { return std::abs(w.SeekBar.maximum() - ms) <= 100; }
};

// PlayerRun gives up waiting for an elementary stream's scan almost at once.
class RealBackendShortScanWait : public RealBackend {
protected:
    void SetUp() override {
        scanWait = std::chrono::milliseconds(50);
        RealBackend::SetUp();
    }
};

TEST_F(RealBackend, ListPlayRunsThroughTheListAndStopsOnTheFirst) {
    transport->ListPlayOn = true;
    progress->ChomboMs = 300;
    play({"short1.mpg", "short2.mpg"});
    ASSERT_TRUE(transport->IsPlaying);
    EXPECT_EQ(w.lFileName.text(), "short1.mpg");

    EXPECT_TRUE(runUntil([&] { return transport->CurrentFile == ClipPath("short2.mpg"); }, 10000));
    EXPECT_TRUE(transport->IsPlaying);
    EXPECT_EQ(w.lFileName.text(), "short2.mpg");

    EXPECT_TRUE(runUntil([&] { return !transport->IsPlaying; }, 10000));
    EXPECT_EQ(playlist.selected(), 0);
    EXPECT_EQ(w.SeekBar.value(), 0);
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(RealBackend, FollowingThePositionIssuesNoSeek) {
    play({"long.mpg"});
    ASSERT_TRUE(transport->IsPlaying);
    EXPECT_EQ(w.SeekBar.maximum(), decoder->Duration());
    runFor(2000);
    EXPECT_EQ(decoder->seeksIssued(), 0);
    EXPECT_GT(w.SeekBar.value(), 1000) << "the bar follows the clip";
    EXPECT_NE(w.lTime.text(), "00:00:00/00:00:12");
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(RealBackend, PauseFreezesThePosition) {
    play({"long.mpg"});
    runFor(500);
    guarded([this] { transport->BtPauseClick(); });
    runFor(200);
    const std::int32_t held = decoder->Position();
    const int bar = w.SeekBar.value();
    runFor(700);
    EXPECT_EQ(decoder->Position(), held);
    EXPECT_EQ(w.SeekBar.value(), bar);

    guarded([this] { transport->BtPauseClick(); });
    EXPECT_TRUE(runUntil([&] { return decoder->Position() > held + 300; }, 5000)) << "resumed";
    EXPECT_EQ(errors, std::vector<std::string>{});
}

// A clip cut off in the middle plays what it has and then ends like any other.
TEST_F(RealBackend, TruncatedClipEndsAndListPlayGoesOn) {
    transport->ListPlayOn = true;
    progress->ChomboMs = 300;
    play({"truncated.mpg", "short1.mpg"});
    ASSERT_TRUE(transport->IsPlaying);
    EXPECT_TRUE(runUntil([&] { return transport->CurrentFile == ClipPath("short1.mpg"); }, 15000));
    EXPECT_EQ(errors, std::vector<std::string>{});
}

// Recordings joined byte for byte (7 s, 30 s and 3 s): list play moves on at the true end less the
// margin, never at a join, where each recording's clock starts again.
TEST_F(RealBackend, ListPlayMovesOnOnlyAtTheEndOfAJoinedClip) {
    transport->ListPlayOn = true;
    progress->ChomboMs = 1000;
    play({"joined3.mpg", "short1.mpg"});
    ASSERT_TRUE(transport->IsPlaying);
    ASSERT_TRUE(runUntil([&] { return barMaximumNear(40000); }, 10000)) << w.SeekBar.maximum();
    const std::string joined = ClipPath("joined3.mpg");
    std::int32_t lastOnJoined = 0;
    const auto playingJoined = [&] {
        if (transport->CurrentFile != joined)
            return false;
        lastOnJoined = std::max(lastOnJoined, decoder->Position());
        return true;
    };
    for (const std::int32_t join : {7000, 37000}) {
        w.SeekBar.setValue(join - 1500); // dragged there
        EXPECT_TRUE(runUntil([&] { return !playingJoined() || decoder->Position() > join + 1000; }, 8000));
        EXPECT_EQ(transport->CurrentFile, joined) << "moved on at the join at " << join;
    }
    EXPECT_TRUE(runUntil([&] { return !playingJoined(); }, 8000));
    EXPECT_EQ(transport->CurrentFile, ClipPath("short1.mpg"));
    EXPECT_GT(lastOnJoined, 38500) << "moved on before the end less the margin";
    EXPECT_EQ(errors, std::vector<std::string>{});
}

// A large joined clip whose runs take longer to find than the clip takes to load: it starts as the file
// plays by itself, then carries on as one clip of the recordings' length, the seek bar following, without a
// step in the time. The two recordings are followed by a gigabyte of zeros (a hole in the file).
TEST_F(RealBackend, RunsFoundAfterTheStartCarryTheClipOnWhereItIs) {
    const std::string path =
        WriteSparseFile(folder.file("padded.mpg"), ReadBytes(ClipPath("joined2.mpg")), std::int64_t{1} << 30);
    playPath(path);
    ASSERT_TRUE(transport->IsPlaying);
    EXPECT_FALSE(barMaximumNear(37000)) << "the runs cannot be known yet";
    QElapsedTimer clock;
    clock.start();
    const std::int32_t start = decoder->Position();
    std::int32_t last = start, worstBack = 0, worstDrift = 0;
    EXPECT_TRUE(runUntil(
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
    EXPECT_EQ(errors, std::vector<std::string>{});
}

// An elementary stream longer than PlayerRun waits for: the bar first spans the estimate, then the length
// the scan finds. Two 4 s clips with half a gigabyte of zeros between them.
TEST_F(RealBackendShortScanWait, ElementaryStreamBarFollowsTheScannedLength) {
    const std::string es = ReadBytes(ClipPath("es.m2v"));
    playPath(WriteSparseFile(folder.file("long.m2v"), es, std::int64_t{1} << 29, es));
    ASSERT_TRUE(transport->IsPlaying);
    EXPECT_NE(w.SeekBar.maximum(), 8000) << "the estimate first";
    EXPECT_TRUE(runUntil([&] { return w.SeekBar.maximum() == 8000; }, 60000)) << w.SeekBar.maximum();
    EXPECT_EQ(w.SeekBar.pageStep(), 80);
    EXPECT_EQ(errors, std::vector<std::string>{});
}

// Files that are no clips: one error naming the file, Stopped, and list play does not skip on.
TEST_F(RealBackend, UnplayableFileStopsWithOneError) {
    const std::string paths[] = {folder.file("missing.mpg"), folder.write("empty.mpg", ""),
                                 folder.write("text.mpg", "this is not an MPEG stream\n")};
    transport->ListPlayOn = true;
    transport->ListRepeatOn = true;
    progress->ChomboMs = 300;
    for (const std::string& path : paths) {
        errors.clear();
        playlist.clear();
        playlist.append(path);
        playlist.append(ClipPath("short1.mpg"));
        playlist.select(0);
        guarded([this] { transport->BtPlayClick(); });
        runFor(500);
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_NE(errors.front().find(path), std::string::npos) << errors.front();
        EXPECT_FALSE(transport->IsPlaying) << path;
        EXPECT_FALSE(w.Timer1.isActive()) << path;
        EXPECT_EQ(w.shown(), "stop") << path;
        EXPECT_EQ(playlist.selected(), 0) << path;
    }
}

} // namespace
