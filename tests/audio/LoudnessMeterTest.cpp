// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoudnessMeter.h"
#include "LoudnessClips.h"
#include "OpenFiles.h"
#include "Poll.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// ffmpeg prints one decimal; the two meters agree within its rounding, true peak included.
constexpr double kTolerance = 0.1;

LoudnessResult Measure(const std::string& path, const MeasureLimit& limit = {}) {
    const std::atomic<bool> cancel{false};
    return MeasureLoudness(path, cancel, limit);
}

// The loudness range compares only where the loudness holds steady for a while: libebur128 takes a
// short-term figure each second, ffmpeg's filter ten a second, so a clip of a few seconds whose loudness
// jumps gives the two a different handful of figures to rank.
enum class Range { Compared, Ignored };

void ExpectNear(const LoudnessResult& result, const ReferenceLoudness& reference, const std::string& name,
                Range range = Range::Compared) {
    ASSERT_TRUE(result.ok()) << name << ": " << result.error;
    EXPECT_TRUE(result.loudness.hasAudio) << name;
    EXPECT_NEAR(result.loudness.integratedLufs, reference.integratedLufs, kTolerance) << name;
    if (range == Range::Compared) {
        EXPECT_NEAR(result.loudness.rangeLu, reference.rangeLu, kTolerance) << name;
    }
    EXPECT_NEAR(result.loudness.truePeakDbtp, reference.truePeakDbtp, kTolerance) << name;
}

// Six channels of noise, the low-frequency and surround channels loudest: BS.1770 leaves the one out and
// weighs the others more than the front channels.
const std::string kSurroundNoise = "anoisesrc=color=pink:amplitude=0.05:seed=1[a];"
                                   "anoisesrc=color=pink:amplitude=0.05:seed=2[b];"
                                   "anoisesrc=color=pink:amplitude=0.05:seed=3[c];"
                                   "anoisesrc=color=pink:amplitude=0.3:seed=4[d];"
                                   "anoisesrc=color=pink:amplitude=0.3:seed=5[e];"
                                   "anoisesrc=color=pink:amplitude=0.3:seed=6[f];"
                                   "[a][b][c][d][e][f]amerge=inputs=6,"
                                   "channelmap=map=0|1|2|3|4|5:channel_layout=5.1";

TEST(LoudnessMeter, MeasuresAsFfmpegsOwnMeterDoes) {
    const struct {
        const char* name;
        ClipRecipe recipe;
    } cases[] = {
        {"loud tone",
         {"sine=frequency=1000:sample_rate=48000,volume=12dB", 4, "mp2", {"-b:a", "256k", "-ac", "2"}}},
        {"quiet pink noise",
         {"anoisesrc=color=pink:amplitude=0.02:sample_rate=48000", 4, "mp2", {"-ac", "2"}}},
        {"bursts with pauses",
         {"sine=frequency=300:sample_rate=48000,volume='if(lt(mod(t,1.5),0.6),1,0.001)':eval=frame",
          6,
          "mp2",
          {"-ac", "2"}}},
        {"mono at 44.1 kHz",
         {"anoisesrc=color=pink:amplitude=0.2:sample_rate=44100", 4, "mp2", {"-ac", "1"}}},
        {"5.1 in AC-3", {kSurroundNoise, 4, "ac3", {"-b:a", "448k"}}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string clip = MakeClip(dir, std::string(c.name) + ".mpg", c.recipe);
        const LoudnessResult result = Measure(clip);
        ExpectNear(result, FfmpegLoudness(clip), c.name);
        EXPECT_TRUE(result.loudness.complete) << c.name;
        EXPECT_NEAR(result.loudness.measuredSeconds, c.recipe.seconds, 0.1) << c.name;
        struct stat status {};
        ASSERT_EQ(::stat(clip.c_str(), &status), 0);
        EXPECT_EQ(result.file.size, status.st_size) << c.name;
        EXPECT_EQ(result.file.mtimeNs, status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec)
            << c.name;
    }
}

// Recordings joined byte for byte: the second one's clock starts again from where the first one's did. All
// of the audio counts, as if the two had been one.
TEST(LoudnessMeter, MeasuresAJoinedStreamThroughAllItsRuns) {
    TempDir dir;
    // Some 11 LU apart: the quieter one is above the relative gate, so it counts.
    const std::string loud = MakeClip(dir, "loud.mpg", {"sine=frequency=1000:sample_rate=48000,volume=6dB"});
    const std::string quiet =
        MakeClip(dir, "quiet.mpg", {"anoisesrc=color=pink:amplitude=0.25:sample_rate=48000", 4});
    const std::string joined = JoinFiles(dir, "joined.mpg", {loud, quiet});

    const LoudnessResult result = Measure(joined);
    ExpectNear(result, FfmpegLoudness({loud, quiet}, "[0:a][1:a]concat=n=2:v=0:a=1,ebur128=peak=true"),
               "joined", Range::Ignored);
    EXPECT_TRUE(result.loudness.complete);
    EXPECT_NEAR(result.loudness.measuredSeconds, 8, 0.2);
    // Not the first recording's alone.
    EXPECT_GT(std::abs(result.loudness.integratedLufs - Measure(loud).loudness.integratedLufs), 1.0);
}

TEST(LoudnessMeter, ClipWithoutAudioOrWithSilence) {
    TempDir dir;
    const Loudness noAudio = Measure(MakeClip(dir, "video only.mpg", {})).loudness;
    EXPECT_FALSE(noAudio.hasAudio);
    EXPECT_TRUE(noAudio.complete);
    EXPECT_EQ(noAudio.integratedLufs, -HUGE_VAL);

    const LoudnessResult silent =
        Measure(MakeClip(dir, "silent.mpg", {"anullsrc=sample_rate=48000:channel_layout=stereo"}));
    ASSERT_TRUE(silent.ok()) << silent.error;
    EXPECT_TRUE(silent.loudness.hasAudio);
    EXPECT_TRUE(silent.loudness.complete);
    EXPECT_EQ(silent.loudness.integratedLufs, -HUGE_VAL);
    EXPECT_EQ(silent.loudness.truePeakDbtp, -HUGE_VAL);
    EXPECT_NEAR(silent.loudness.measuredSeconds, 4, 0.1);
}

// Damaged packets in the middle are left out, as a player leaves them out; what is around them counts.
TEST(LoudnessMeter, SkipsDamagedPacketsAndGoesOn) {
    TempDir dir;
    const std::string clip =
        MakeClip(dir, "damaged.mpg", {"anoisesrc=color=pink:amplitude=0.1:sample_rate=48000", 6});
    const auto size = std::filesystem::file_size(clip);
    {
        const int fd = ::open(clip.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const std::string garbage(20000, '\xA5');
        ASSERT_EQ(::pwrite(fd, garbage.data(), garbage.size(), static_cast<off_t>(size / 2)),
                  static_cast<ssize_t>(garbage.size()));
        ::close(fd);
    }
    const LoudnessResult result = Measure(clip);
    ExpectNear(result, FfmpegLoudness(clip), "damaged");
    EXPECT_TRUE(result.loudness.complete);
    EXPECT_GT(result.loudness.measuredSeconds, 4.0);
}

// What is no clip is said so at once; none of it may hold the measuring thread (a FIFO would, opened as
// FFmpeg opens files).
TEST(LoudnessMeter, RefusesWhatIsNoClipWithoutBlocking) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo.mpg").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.file("fifo.mpg"), dir.file("link to fifo.mpg"));
    dir.mkdir("folder.mpg");
    dir.write("text.mpg", "not a clip at all, only words\n");
    dir.write("empty.mpg", "");
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"FIFO", dir.file("fifo.mpg")},       {"link to a FIFO", dir.file("link to fifo.mpg")},
        {"folder", dir.file("folder.mpg")},   {"device", "/dev/zero"},
        {"missing", dir.file("missing.mpg")}, {"text", dir.file("text.mpg")},
        {"empty", dir.file("empty.mpg")},
    };
    for (const auto& c : cases) {
        auto measuring = std::async(std::launch::async, [&] { return Measure(c.path); });
        if (measuring.wait_for(30s) != std::future_status::ready) {
            // Held in an open or a read: free it, so that the test can end.
            const int writer = ::open(dir.file("fifo.mpg").c_str(), O_WRONLY | O_NONBLOCK);
            ::close(writer);
            FAIL() << c.name << ": the measuring is held";
        }
        const LoudnessResult result = measuring.get();
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_FALSE(result.loudness.complete) << c.name;
    }
}

// A clip started directly plays with what could be measured of its beginning.
TEST(LoudnessMeter, MeasuresTheBeginningUpToALimit) {
    TempDir dir;
    const std::string clip =
        MakeClip(dir, "loud then quiet.mpg",
                 {"sine=frequency=1000:sample_rate=48000,volume='if(lt(t,3),2,0.5)':eval=frame", 8});

    const LoudnessResult first = Measure(clip, {3.0});
    ExpectNear(first, FfmpegLoudness({clip}, "[0:a]atrim=end_sample=144000,ebur128=peak=true"), "first 3 s",
               Range::Ignored);
    EXPECT_FALSE(first.loudness.complete);
    EXPECT_DOUBLE_EQ(first.loudness.measuredSeconds, 3.0);
    EXPECT_GT(first.loudness.integratedLufs, Measure(clip).loudness.integratedLufs + 1.0);

    // Out of time before anything could be read: nothing measured, and no error either.
    const LoudnessResult none = Measure(clip, MeasureLimit::Within(0s));
    EXPECT_TRUE(none.ok()) << none.error;
    EXPECT_FALSE(none.loudness.complete);
    EXPECT_EQ(none.loudness.measuredSeconds, 0);
}

TEST(LoudnessMeter, CancelEndsALongMeasurement) {
    TempDir dir;
    const std::string part =
        MakeClip(dir, "part.mpg", {"anoisesrc=color=pink:amplitude=0.1:sample_rate=48000", 10});
    // Ten minutes of recordings joined: measured whole, it takes far longer than a cancel.
    const std::string clip = JoinFiles(dir, "long.mpg", std::vector<std::string>(60, part));

    std::atomic<bool> cancel{false};
    auto measuring = std::async(std::launch::async, [&] { return MeasureLoudness(clip, cancel); });
    ASSERT_TRUE(PollUntil([&] { return HasOpen(clip); }, 30s, 1ms));
    cancel = true;
    ASSERT_EQ(measuring.wait_for(60s), std::future_status::ready);
    const LoudnessResult result = measuring.get();
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_FALSE(result.loudness.complete);
    EXPECT_LT(result.loudness.measuredSeconds, 600);
}

} // namespace
