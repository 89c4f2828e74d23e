// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvLoudness.h"

#include "CloseRequest.h"
#include "Log.h"
#include "LoudnessGain.h"
#include "LoudnessLog.h"
#include "LoudnessWorker.h"
#include "MpvNames.h"

#include <QObject>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>

namespace {

// The label of our filter in mpv's audio chain, for the gain's changes while a clip plays.
constexpr const char* kLabel = "loudness";
// A new gain comes in over this long, from the first sound mpv filters after it is given.
constexpr double kGlideSeconds = 1.5;
// MPEG audio's float decoders before the fixed-point ones mpv would pick (layer 3's float one it picks
// anyway): their samples go to the filter as they are, where the others' would be converted first, and they
// decode faster.
constexpr const char* kFloatDecoders = "mp1float,mp2float";
// How long a load waits for a clip's first seconds beyond the worker's own budget for them.
constexpr auto kStartSlack = std::chrono::milliseconds(50);
constexpr auto kStartBudget = std::chrono::milliseconds(200);

// A number as mpv and libavfilter read it, whatever the locale.
std::string Number(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr;
    return std::string(text, end);
}

std::string Linear(double gainDb) {
    return Number(std::pow(10.0, gainDb / 20.0));
}

// A per-file filter after the user's own: libavfilter's volume, evaluated for each frame so that a glide's
// expression of the time can replace the constant.
std::string FilterOption(double gainDb) {
    return std::string("af-append=@") + kLabel + ":lavfi=[volume=volume=" + Linear(gainDb) + ":eval=frame]";
}

std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

} // namespace

MpvLoudness::MpvLoudness(const MpvHandle& mpv, std::function<void()> refresh)
    : handle(mpv), refreshCut(std::move(refresh)) {}

MpvLoudness::~MpvLoudness() {
    shutDown();
}

void MpvLoudness::configure(const LoudnessSetting& wanted, const std::string& cacheFile,
                            bool decodersChosen) {
    shutDown();
    if (!wanted.on())
        return;
    if (handle && !decodersChosen)
        if (const int error = mpv_set_option_string(handle.get(), mpvname::kAudioDecoders, kFloatDecoders);
            error < 0)
            qCWarning(lcAudio, "MPEG audio is decoded in fixed point: %s", mpv_error_string(error));
    setting = wanted;
    shared = std::make_shared<Shared>();
    pump = std::make_unique<QObject>();
    LoudnessWorker::Listener listener;
    listener.measured = [this](const LoudnessReport& report) { onMeasured(report); };
    listener.problem = [](const std::string& problem) { qCWarning(lcAudio, "%s", problem.c_str()); };
    worker = std::make_unique<LoudnessWorker>(cacheFile, std::move(listener), kStartBudget);
}

void MpvLoudness::shutDown() {
    worker.reset(); // joined: nothing is reported after this
    pump.reset();   // drops the news still queued
    playing = {};
    following.reset();
}

// On the worker's thread.
void MpvLoudness::onMeasured(const LoudnessReport& report) {
    const bool whole = report.result.loudness.complete || !report.result.ok();
    {
        const std::lock_guard guard(shared->lock);
        Known& known = shared->known[report.path];
        (whole ? known.whole : known.start) = report.result;
    }
    shared->changed.notify_all();
    if (whole)
        QMetaObject::invokeMethod(
            pump.get(), [this, path = report.path] { wholeArrived(path); }, Qt::QueuedConnection);
}

std::optional<MpvLoudness::Known> MpvLoudness::knownOf(const std::string& path) const {
    const std::lock_guard guard(shared->lock);
    const auto found = shared->known.find(path);
    return found == shared->known.end() ? std::nullopt : std::optional<Known>(found->second);
}

MpvLoudness::Applied MpvLoudness::gainFor(const std::string& path, bool waitForStart) {
    const auto gainOf = [this](const LoudnessResult& r) {
        return r.ok() ? LoudnessGainDb(r.loudness, *setting.targetLufs, setting.peakCeilingDbtp) : 0.0;
    };
    std::optional<Known> known = knownOf(path);
    if (!known || !known->whole) {
        worker->request(path, LoudnessScope::Start);
        worker->request(path, LoudnessScope::Whole);
    }
    if (waitForStart && (!known || (!known->whole && !known->start))) {
        std::unique_lock guard(shared->lock);
        const auto some = [&] {
            const auto found = shared->known.find(path);
            return found != shared->known.end() && (found->second.whole || found->second.start);
        };
        WaitUnlessClosing<std::chrono::steady_clock>(
            std::chrono::steady_clock::now() + kStartBudget + kStartSlack,
            [&](std::chrono::steady_clock::time_point until) {
                return shared->changed.wait_until(guard, until, some);
            });
        guard.unlock();
        known = knownOf(path);
    }
    if (known && known->whole) {
        const double gain = gainOf(*known->whole);
        logApplied(path, *known->whole, gain);
        return {path, gain, true};
    }
    if (known && known->start) {
        const double gain = gainOf(*known->start);
        logApplied(path, *known->start, gain);
        return {path, gain, false};
    }
    qCDebug(lcAudio, "loudness of \"%s\" not known yet: it starts as it is", FileName(path).c_str());
    return {path, 0.0, false};
}

std::string MpvLoudness::loadOptions(const std::string& path) {
    if (!on())
        return {};
    following.reset();
    playing = gainFor(path, true);
    return FilterOption(playing.gainDb);
}

std::string MpvLoudness::reloadOptions() const {
    return on() ? FilterOption(playing.gainDb) : std::string();
}

void MpvLoudness::prepare(const std::string& path) {
    if (!on())
        return;
    const std::optional<Known> known = knownOf(path);
    if (!known || !known->whole)
        worker->request(path, LoudnessScope::Whole);
}

bool MpvLoudness::readyToFollow(const std::string& path) {
    if (!on())
        return true;
    const std::optional<Known> known = knownOf(path);
    if (known && known->whole)
        return true;
    prepare(path);
    return false;
}

std::string MpvLoudness::followingOptions(const std::string& path) {
    if (!on())
        return {};
    following = gainFor(path, false);
    return FilterOption(following->gainDb);
}

void MpvLoudness::followingStarted(const std::string& path) {
    if (!on())
        return;
    if (following && following->path == path)
        playing = *following;
    else
        playing = {path, 0.0, false};
    following.reset();
}

// A clip measured whole: the one that plays glides to its gain, when it started with less; one set to
// follow may now be appended.
void MpvLoudness::wholeArrived(const std::string& path) noexcept {
    try {
        if (path == playing.path && !playing.final) {
            const std::optional<Known> known = knownOf(path);
            const LoudnessResult& whole = *known->whole;
            const double gain =
                whole.ok() ? LoudnessGainDb(whole.loudness, *setting.targetLufs, setting.peakCeilingDbtp)
                           : 0.0;
            logApplied(path, whole, gain);
            glideTo(gain);
        }
        refreshCut();
    } catch (const std::exception& e) {
        qCWarning(lcAudio, "the loudness of \"%s\" is not applied: %s", FileName(path).c_str(), e.what());
    }
}

// From the gain mpv has to gainDb, along a straight line in decibels over the glide's length of the clip's
// own time. The line starts at the time of the first frame the filter takes after the command, which the
// expression keeps in its own variables (st/ld 1: 1 once kept, 0: the time): the filter may be well ahead
// of the position, and a start reckoned from that would be a step. How far along the line the gain is
// (st/ld 3) only grows, so the glide goes on where it was after a pause, however long, and a seek back
// neither restarts it nor brings the old gain back; at its end it holds gainDb.
void MpvLoudness::glideTo(double gainDb) {
    const double from = playing.gainDb;
    playing.gainDb = gainDb;
    playing.final = true;
    if (!handle || std::abs(gainDb - from) < 0.01)
        return;
    const std::string start = "if(ld(1),ld(0),st(1,1)*st(0,t))";
    const std::string along = "st(3,max(ld(3),clip((t-" + start + ")/" + Number(kGlideSeconds) + ",0,1)))";
    const std::string glide =
        "pow(10,(" + Number(from) + "+(" + Number(gainDb - from) + ")*" + along + ")/20)";
    const char* args[] = {"af-command", kLabel, "volume", glide.c_str(), nullptr};
    // libmpv sends the command to every filter of the chain and reports the others' refusal as a failure
    // of the command; only a failure of another kind says the gain was not taken.
    if (const int error = mpv_command(handle.get(), args); error < 0 && error != MPV_ERROR_COMMAND)
        qCWarning(lcAudio, "the loudness gain is not changed: %s", mpv_error_string(error));
}

void MpvLoudness::logApplied(const std::string& path, const LoudnessResult& result, double gainDb) const {
    qCInfo(lcAudio, "%s", LoudnessLogLine(FileName(path), result, gainDb).c_str());
}
