// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DecoderConf.h"
#include "Loudness.h"
#include "MpvHandle.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class LoudnessWorker;
class QObject;
struct LoudnessReport;

// One loudness on the television: every clip played at the target of decoder.conf's loudness= line, by
// one gain of its own in mpv's audio filters (under the decoder's volume and mute, which mpv applies after
// them). The gain comes from the clip's integrated loudness and true peak, measured in the background
// (LoudnessWorker) and kept in the cache file.
//
// Each load gives mpv the gain as a per-file filter (loadOptions), so a clip prepared to follow has its own
// gain from its first sample; a clip started before it was measured whole starts with what its first
// seconds gave, and glides to the final gain over a second and a half once it is known. MPEG audio is then
// decoded by FFmpeg's float decoders, as the meter decodes it: the filter works in float, and converting
// the fixed-point decoders' samples for it cost more than the filter itself. Off (the default), nothing
// here touches mpv. Everything but the worker runs on the GUI thread.
class MpvLoudness {
public:
    // refreshCut: the decoder's clip prepared to follow may now be ready (its loudness is known).
    MpvLoudness(const MpvHandle& handle, std::function<void()> refreshCut);
    ~MpvLoudness();
    MpvLoudness(const MpvLoudness&) = delete;
    MpvLoudness& operator=(const MpvLoudness&) = delete;

    // From decoder.conf at the decoder's start-up; the cache file lives beside the program's other files.
    // decodersChosen: decoder.conf names mpv's audio decoders itself.
    void configure(const LoudnessSetting& setting, const std::string& cacheFile, bool decodersChosen);
    void shutDown();
    bool on() const { return worker != nullptr; }

    // The options for a load of path (empty when off): the gain of what is known of it, waiting up to the
    // start budget for its first seconds when nothing is. The clip becomes the one that plays.
    std::string loadOptions(const std::string& path);
    // The same options again for a reload of the clip that plays (its runs, its padding left out).
    std::string reloadOptions() const;
    // A clip set to follow: measured whole ahead of its start.
    void prepare(const std::string& path);
    // Whether the clip set to follow has its loudness measured (or cannot have it): then it may be appended.
    bool readyToFollow(const std::string& path);
    // The options of the clip appended to follow; it becomes the clip that plays once mpv goes on to it.
    std::string followingOptions(const std::string& path);
    void followingStarted(const std::string& path);

    // The gain mpv was last told for the clip that plays, in dB; for tests.
    double playingGainDb() const { return playing.gainDb; }

private:
    struct Known {
        std::optional<LoudnessResult> start; // its first seconds
        std::optional<LoudnessResult> whole; // or why it cannot be measured
    };
    struct Shared {
        std::mutex lock;
        std::condition_variable changed;
        std::map<std::string, Known> known;
    };
    struct Applied {
        std::string path;
        double gainDb = 0;
        bool final = false; // from a whole measurement
    };

    void onMeasured(const LoudnessReport& report);
    void wholeArrived(const std::string& path) noexcept;
    std::optional<Known> knownOf(const std::string& path) const;
    Applied gainFor(const std::string& path, bool waitForStart);
    void glideTo(double gainDb);
    void logApplied(const std::string& path, const LoudnessResult& result, double gainDb) const;

    const MpvHandle& handle;
    std::function<void()> refreshCut;
    LoudnessSetting setting;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::unique_ptr<QObject> pump; // lives on the GUI thread: the worker's news are queued to it
    std::unique_ptr<LoudnessWorker> worker;
    Applied playing;
    std::optional<Applied> following;
};
