#include "Clips.h"
#include "Doubles.h"
#include "MpvDecoder.h"
#include "Playlist.h"
#include "ProgressTimer.h"
#include "Pump.h"
#include "RandomSource.h"
#include "TempDir.h"
#include "Transport.h"
#include "TransportWidgets.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<MpvDecoder> StartedDecoder(const TempDir& folder) {
    folder.write("decoder.conf", "vo=null\nao=null\n");
    auto decoder = std::make_unique<MpvDecoder>(folder.path() + "/");
    decoder->DeviceStartUp();
    return decoder;
}

// The transport on the real decoder with video and sound off, Timer1 ticking the progress timer as in the
// window.
class RealBackend : public testing::Test {
protected:
    TempDir folder;
    std::unique_ptr<MpvDecoder> decoder = StartedDecoder(folder);
    TransportWidgets w;
    Playlist playlist;
    ClockRandom random;
    CapturingReporter errors;
    ProgressTimer progress{transport, *decoder, playlist, w.lTime, errors};
    Transport transport{*decoder, playlist, random, errors, w.controls(), progress};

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
};

TEST_F(RealBackend, ListPlayRunsThroughTheListAndStopsOnTheFirst) {
    transport.setListPlayFlags(true, false);
    progress.setChomboMs(300);
    play({"short1.mpg", "short2.mpg"});
    ASSERT_TRUE(transport.IsPlaying());
    EXPECT_EQ(w.lFileName.text(), "short1.mpg");

    EXPECT_TRUE(PumpUntil([&] { return transport.CurrentFile() == ClipPath("short2.mpg"); }, 10000));
    EXPECT_TRUE(transport.IsPlaying());
    EXPECT_EQ(w.lFileName.text(), "short2.mpg");

    EXPECT_TRUE(PumpUntil([&] { return !transport.IsPlaying(); }, 10000));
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
    progress.setChomboMs(300);
    play({"truncated.mpg", "short1.mpg"});
    ASSERT_TRUE(transport.IsPlaying());
    EXPECT_TRUE(PumpUntil([&] { return transport.CurrentFile() == ClipPath("short1.mpg"); }, 15000));
    EXPECT_EQ(errors.shown, std::vector<std::string>{});
}

// Files that are no clips: one error naming the file, Stopped, and list play does not skip on.
TEST_F(RealBackend, UnplayableFileStopsWithOneError) {
    const std::string paths[] = {folder.file("missing.mpg"), folder.write("empty.mpg", ""),
                                 folder.write("text.mpg", "this is not an MPEG stream\n")};
    transport.setListPlayFlags(true, true);
    progress.setChomboMs(300);
    for (const std::string& path : paths) {
        errors.shown.clear();
        playlist.clear();
        playlist.append(path);
        playlist.append(ClipPath("short1.mpg"));
        playlist.select(0);
        Guarded(errors, [this] { transport.BtPlayClick(); });
        PumpFor(500); // time for ticks that would skip on to the next entry
        ASSERT_EQ(errors.shown.size(), 1u) << path;
        EXPECT_NE(errors.shown.front().find(path), std::string::npos) << errors.shown.front();
        EXPECT_FALSE(transport.IsPlaying()) << path;
        EXPECT_FALSE(progress.running()) << path;
        EXPECT_EQ(w.shown(), "stop") << path;
        EXPECT_EQ(playlist.selected(), 0) << path;
    }
}

} // namespace
