// SPDX-License-Identifier: GPL-3.0-or-later
#include "Command.h"
#include "DecoderRig.h"
#include "LoudnessClips.h"
#include "MpvInspect.h"
#include "Poll.h"
#include "Pump.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Clips at loudness far from the target and from each other, as clips from different sources are.
struct LoudnessPlayRig {
    LoudnessPlayRig() {
        quiet = MakeClip(clips, "quiet.mpg", {"anoisesrc=color=pink:amplitude=0.03:seed=7", 8});
        // Both at one rate: mpv reopens the sound output for another, and the file output starts afresh.
        loud = MakeClip(clips, "loud.mpg", {"sine=frequency=1000:sample_rate=48000,volume=-9dB", 5});
    }
    // The decoder with its sound written to a file, which is whole once the decoder is shut down.
    void start(const std::string& conf) {
        rig = std::make_unique<DecoderRig>(conf + "ao=pcm\nao-pcm-file=" + output() + "\n");
        rig->decoder->setEvents(&events);
    }
    std::string output() const { return clips.file("out.wav"); }
    double gain() const { return rig->decoder->loudnessGainDb(); }
    // What was sent to the sound output from..to seconds.
    ReferenceLoudness heard(double from, double to) const {
        return FfmpegLoudness({output()}, "[0:a]atrim=" + std::to_string(from) + ":" + std::to_string(to) +
                                              ",ebur128=peak=true");
    }
    bool playedOut() {
        const std::int32_t end = rig->decoder->Duration();
        return PumpUntil([&] { return end > 0 && rig->decoder->Position() >= end; }, 30000);
    }

    struct Events : DecoderEvents {
        int cutReached = 0, followingStarted = 0;
        void CutReached() override { ++cutReached; }
        void FollowingStarted() override { ++followingStarted; }
    } events;
    TempDir clips;
    std::string quiet, loud;
    std::unique_ptr<DecoderRig> rig;
};

// A clip started on its own plays at the target once measured; without the line it plays as it is. (How it
// starts, before it is measured whole, depends on how much the start could measure in its moment.)
TEST(LoudnessPlay, AClipStartedOnItsOwnPlaysAtTheTargetAndAsItIsWithout) {
    const struct {
        const char* conf;
        bool normalised;
    } cases[] = {{"loudness=-24\n", true}, {"", false}, {"loudness=off\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conf);
        LoudnessPlayRig t;
        const double source = FfmpegLoudness(t.quiet).integratedLufs;
        t.start(c.conf);
        t.rig->run(t.quiet);
        ASSERT_TRUE(t.playedOut());
        const double gain = t.gain();
        t.rig->decoder->DeviceShutDown();
        const double out = t.heard(4.5, 7.5).integratedLufs;
        if (c.normalised) {
            EXPECT_NEAR(out, -24, 0.5) << "the source measures " << source;
            EXPECT_NEAR(gain, -24 - source, 0.2);
        } else {
            EXPECT_NEAR(out, source, 0.3);
            EXPECT_EQ(gain, 0);
        }
    }
}

// With loudness on, MPEG audio is decoded in float, as the gain's filter takes it (no conversion before it);
// off, mpv's own choice stands, and so does a choice of decoder.conf.
TEST(LoudnessPlay, MpegAudioIsDecodedInFloatForTheGain) {
    const struct {
        const char* conf;
        const char* decoder; // what mpv's decoder description starts with
    } cases[] = {{"loudness=-24\n", "mp2float "}, {"", "mp2 "}, {"loudness=-24\nad=mp2\n", "mp2 "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conf);
        LoudnessPlayRig t;
        t.start(c.conf);
        t.rig->run(t.quiet);
        std::string decoder;
        ASSERT_TRUE(PumpUntil(
            [&] {
                decoder =
                    PropertyText(t.rig->decoder->mpvForInspection(), "current-tracks/audio/decoder-desc");
                return !decoder.empty();
            },
            30000));
        EXPECT_EQ(decoder.rfind(c.decoder, 0), 0u) << decoder;
    }
}

// In list play the clip prepared to follow is at its own gain from its first sample, and the one before
// stays at its own to its cut.
TEST(LoudnessPlay, TheClipThatFollowsHasItsOwnGainFromItsFirstSample) {
    LoudnessPlayRig t;
    t.start("loudness=-24\n");
    t.rig->run(t.quiet);
    t.rig->decoder->setFollowing(FollowingClip{300, t.loud});
    ASSERT_TRUE(PumpUntil([&] { return t.events.followingStarted == 1; }, 30000)) << "started at the cut";
    t.rig->decoder->setFollowing(std::nullopt);
    ASSERT_TRUE(t.playedOut());
    t.rig->decoder->DeviceShutDown();
    const double cut = 7.7; // the first clip's 8 s less the margin
    EXPECT_NEAR(t.heard(4.5, cut - 0.1).integratedLufs, -24, 0.5) << "the first clip, measured by then";
    EXPECT_NEAR(t.heard(cut + 0.5, cut + 4.5).integratedLufs, -24, 0.5) << "the clip that followed";
    // Its first half second against the rest: a tone is steady, so any gain still moving would show.
    const ReferenceLoudness first = t.heard(cut + 0.02, cut + 0.42), rest = t.heard(cut + 1, cut + 4.5);
    EXPECT_NEAR(first.truePeakDbtp, rest.truePeakDbtp, 0.3);
}

// A clip too long to be measured in the moment before it starts begins at the gain of its first minutes,
// which are quiet, then glides to its whole gain, which its loud end lowers: in steps no ear takes for a
// jump.
TEST(LoudnessPlay, AClipMeasuredWholeLaterGlidesToItsGain) {
    LoudnessPlayRig t;
    const std::string clip = MakeClip(t.clips, "rising.mpg",
                                      {"anoisesrc=color=pink:amplitude=0.2:seed=3:sample_rate=48000,"
                                       "volume='if(lt(t,240),0.25,1)':eval=frame",
                                       300});
    t.start("loudness=-24\n");
    t.rig->run(clip);
    const double startGain = t.gain();
    ASSERT_TRUE(PumpUntil([&] { return t.gain() != startGain; }, 30000)) << "the whole clip measured";
    const double wholeGain = t.gain();
    // Down from its quiet start; up, should the start have had no time to measure anything (a slow build).
    EXPECT_GT(std::abs(wholeGain - startGain), 3) << "its loud part changes the gain";
    ASSERT_TRUE(PumpUntil([&] { return t.rig->decoder->Position() > 8000; }, 30000));
    t.rig->decoder->DeviceShutDown();
    // The output in tenths of a second: each within 1 LU of the one before, and the whole of it come down
    // by the gain's change.
    double before = t.heard(0, 0.4).integratedLufs;
    const double first = before;
    for (double at = 0.1; at < 7.5; at += 0.1) {
        const double now = t.heard(at, at + 0.4).integratedLufs;
        EXPECT_NEAR(now, before, 1.0) << "at " << at << " s";
        before = now;
    }
    EXPECT_NEAR(before - first, wholeGain - startGain, 1.0);
}

// The peak level of each hundredth of a second of what was sent to the sound output, in dBFS.
std::vector<double> PeakLevels(const std::string& wav) {
    const CommandResult run =
        RunCommand({"ffmpeg", "-v", "error", "-i", wav, "-af",
                    "asetnsamples=n=480,astats=metadata=1:reset=1,ametadata=print:key=lavfi.astats.Overall."
                    "Peak_level:file=-",
                    "-f", "null", "-"});
    std::vector<double> levels;
    const std::string key = "Peak_level=";
    for (std::size_t at = 0; (at = run.output.find(key, at)) != std::string::npos; at += key.size())
        levels.push_back(std::strtod(run.output.c_str() + at + key.size(), nullptr));
    return levels;
}

// A glide paused part way goes on from where it stopped once play resumes, however long the pause: a tone
// shows the gain of every hundredth of a second, and none is a step from the one before.
TEST(LoudnessPlay, AGlidePausedPartWayGoesOnWhereItStopped) {
    LoudnessPlayRig t;
    // Its first four minutes, all that is played: ffmpeg's sine at an eighth of full scale, a tenth of that.
    const double toneDbfs = 20 * std::log10(0.125 * 0.1);
    const std::string clip = MakeClip(t.clips, "rising-tone.mpg",
                                      {"sine=frequency=1000:sample_rate=48000,"
                                       "volume='if(lt(t,240),0.1,0.4)':eval=frame",
                                       300});
    const double wholeGain = -24 - FfmpegLoudness(clip).integratedLufs;
    t.start("loudness=-24\n");
    t.rig->run(clip);
    const double startGain = t.gain();
    ASSERT_GT(std::abs(wholeGain - startGain), 3) << "a glide long enough to be caught part way";
    ASSERT_TRUE(PumpUntil([&] { return std::abs(t.gain() - wholeGain) < 0.3; }, 30000))
        << "the whole clip measured";
    t.rig->decoder->PlayerPause();
    // The pause itself: longer than the glide, and than anything that could end it by the clock.
    const auto resume = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    PumpUntil([&] { return std::chrono::steady_clock::now() >= resume; }, 10000);
    const std::int32_t pausedAt = t.rig->decoder->Position();
    t.rig->decoder->PlayerRun();
    ASSERT_TRUE(PumpUntil([&] { return t.rig->decoder->Position() > pausedAt + 3000; }, 30000));
    t.rig->decoder->DeviceShutDown();

    // mpv opens the file output afresh as play resumes: what it holds is the sound from there on.
    const std::vector<double> levels = PeakLevels(t.output());
    ASSERT_GT(levels.size(), 250u) << "three seconds after the pause at least";
    // A glide of some decibels over a second and a half moves a hundredth of a second by a few hundredths
    // of a decibel; the first and last are left out, where the sound starts and ends.
    for (std::size_t i = 2; i + 2 < levels.size(); ++i)
        ASSERT_NEAR(levels[i], levels[i - 1], 0.3) << "at " << static_cast<double>(i) / 100 << " s";
    EXPECT_NEAR(levels[levels.size() - 3], toneDbfs + wholeGain, 0.5) << "the glide went through";
}

// A clip whose peaks stand high above its loudness is raised only as far as the true-peak ceiling lets it:
// short loud bursts, a target far above them.
TEST(LoudnessPlay, NoClipIsRaisedPastTheCeiling) {
    LoudnessPlayRig t;
    const std::string clip =
        MakeClip(t.clips, "clicks.mpg", {"aevalsrc=0.9*gt(mod(t\\,0.5)\\,0.49)*sin(2*PI*1000*t):s=48000", 6});
    const ReferenceLoudness source = FfmpegLoudness(clip);
    t.start("loudness=-14\nloudness-peak=-1\n");
    t.rig->run(clip);
    ASSERT_TRUE(t.playedOut());
    t.rig->decoder->DeviceShutDown();
    const ReferenceLoudness out = t.heard(0, 6);
    EXPECT_LE(out.truePeakDbtp, -1 + 0.2);
    EXPECT_GT(out.truePeakDbtp, -1 - 0.5) << "raised up to the ceiling";
    EXPECT_LT(out.integratedLufs, -14 - 3) << "the target is out of reach; source " << source.integratedLufs;
}

} // namespace
