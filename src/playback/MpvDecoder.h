// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DecoderControl.h"
#include "DecoderSound.h"
#include "Deinterlace.h"
#include "MpvClip.h"
#include "MpvFollowing.h"
#include "MpvHandle.h"
#include "MpvLog.h"
#include "MpvLoudness.h"
#include "MpvQuietClient.h"
#include "RunTimeline.h"
#include "SeekTracker.h"

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class ClipScan;
class QObject;
class VideoWindow;

// The decoder on libmpv. mpv works on threads of its own, and the video window draws on a thread of its
// own; everything here runs on the GUI thread: mpv's wakeup callback only queues a drain of mpv's events onto
// it, and the values read from mpv (position, length, end, pause, repeat) change only with mpv's own
// property-change events. The position, which changes with every picture, comes through a client that wakes
// nobody (MpvQuietClient): it is read after each drain and when Position is asked, not pushed.
//
// It owns the clip that plays; what follows that clip and the cut that ends it are MpvFollowing's, which
// hands the clip that follows over to it once mpv has gone on to it.
class MpvDecoder final : public DecoderControl {
public:
    // programFolder holds decoder.conf and ends in "/". Throws DecoderUnavailable when libmpv cannot be
    // created or initialised. PlayerRun waits up to scanWait for the length of an elementary stream; past
    // that the length is an estimate until the scan has it.
    explicit MpvDecoder(std::string programFolder,
                        std::chrono::milliseconds scanWait = std::chrono::milliseconds(1000));
    // The same on a core MakeMpvCore made (on whichever thread).
    MpvDecoder(std::string programFolder, MpvHandle core,
               std::chrono::milliseconds scanWait = std::chrono::milliseconds(1000));
    ~MpvDecoder() override;
    MpvDecoder(const MpvDecoder&) = delete;
    MpvDecoder& operator=(const MpvDecoder&) = delete;

    void setInputFileName(const std::string& path) override { inputFileName = path; }
    std::string InputFileName() const override { return inputFileName; }
    std::int32_t Duration() override;
    std::int32_t Position() override;
    void setPosition(std::int32_t ms) override;
    bool AutoRepeat() override { return looping; }
    void setAutoRepeat(bool on) override;
    VideoOutput VideoOutputDevice() const override { return outputDevice; }
    void setVideoOutputDevice(VideoOutput device) override;
    void DeviceStartUp() override;
    void DeviceShutDown() override;
    std::int32_t DeviceGetVolume() override;
    void DeviceSetVolume(std::int32_t volume) override;
    std::int16_t DeviceGetMute() override;
    void DeviceSetMute(std::int16_t mute) override;
    void PlayerRun() override;
    void PlayerPause() override;
    void PlayerStop() override;
    void setFollowing(std::optional<FollowingClip> next) override { following.setFollowing(std::move(next)); }
    bool endsClipItself() override { return following.endsClipItself(); }
    void setEvents(DecoderEvents* receiver) override { following.setEvents(receiver); }

    // The gain the clip that plays was last given for the loudness decoder.conf asks for; for tests.
    double loudnessGainDb() const { return loudness.playingGainDb(); }
    // The panel: keys pressed in the video window go to its key handling.
    void setKeyTarget(QWidget* target);
    // Seeks sent to mpv so far, for tests and benchmarks of the "writing the position is no seek" rule.
    int seeksIssued() const { return seekCount; }
    // Whether the last seek has yet to land (Position reports its target meanwhile); for tests.
    bool seekInFlight() {
        catchUpPosition();
        return seek.inFlight(Clock::now());
    }
    // Clips started at the cut of the clip before, with no load of their own; for tests and benchmarks.
    int followingStarts() const { return following.starts(); }
    // libmpv itself, for tests and benchmarks that read back what it chose (filters, rates, pictures).
    mpv_handle* mpvForInspection() const { return handle.get(); }

private:
    using Clip = MpvClip;
    using Stage = MpvClip::Stage;
    using Clock = std::chrono::steady_clock;

    // Bringing mpv up and down, decoder.conf, the window (MpvDecoder.cpp); the volume and mute that outlive
    // a run (MpvDecoderSound.cpp).
    void applyDecoderConf();
    void setUpDeinterlacing(Deinterlace mode);
    void setUpVideo(bool voNull, const std::string& tvScreen);
    void loadSound();
    void saveSound();
    mpv_handle* requireHandle() const;
    bool hasClip() const { return clip.stage == Stage::Loaded || clip.stage == Stage::Ended; }

    // The clip's load and close, and the clip that follows taken over (MpvDecoderClip.cpp).
    void loadBlocking();
    // reason is a copy: it may be the clip's own failure, which closing the clip clears.
    [[noreturn]] void failLoad(const std::string& path, std::string reason);
    void closeClip();
    void unobserveClip();
    void setFlagBlocking(const char* name, bool value, const bool& reported);
    int sendStop();
    void awaitStopped();
    void startFollowed(MpvFollowing::NextFile next);
    PlayingClip playingClip();
    // Seeks (MpvDecoderPosition.cpp).
    void issueSeek(std::int32_t target);
    double seekStandIn() const;

    // Our own scan of the clip and what it leads to (MpvDecoderScan.cpp).
    void startScan();
    void awaitLength();
    void onScanFinished(std::uint64_t generation) noexcept;
    void applyScan(bool blocking);
    void playRuns(bool blocking);
    void playWithoutPadding(std::int64_t dataEnd, bool blocking);
    bool reload(const std::string& url, const std::string& options, std::int32_t startMs, bool blocking);
    void reloadFailed(const std::string& reason);
    std::int32_t currentClipMs();

    // Events (MpvDecoderEvents.cpp).
    static void onWakeup(void* self);
    void drainEvents() noexcept;
    void handleEvent(const mpv_event& event);
    void dispatchEvent(const mpv_event& event);
    void handleEndFile(const mpv_event_end_file& end);
    void handleFileLoaded();
    void handlePropertyChange(std::uint64_t id, const mpv_event_property& property);
    void readQuietClient();
    void readQuietClientAfter(const mpv_event& event);
    void catchUpPosition();
    bool waitBlocking(const std::function<bool()>& done, Clock::time_point deadline);

    std::string programFolder;
    std::chrono::milliseconds scanWait;
    RunTimeline timeline; // before the handle: mpv's core reads the runs through it until it is destroyed
    MpvHandle handle;
    MpvQuietClient quiet;          // after the handle: destroyed before it, while the core still runs
    std::unique_ptr<QObject> pump; // lives on the GUI thread: the queued drains run there
    std::atomic<bool> drainQueued{false};
    std::unique_ptr<VideoWindow> window;
    QPointer<QWidget> keyTarget;
    bool started = false;
    std::optional<DecoderSoundFile> soundFile; // from DeviceStartUp until DeviceShutDown saves it

    std::string inputFileName;
    VideoOutput outputDevice = VideoOutput::Television;
    std::int64_t startedEntryId = -1; // the playlist entry mpv started last
    std::uint64_t loads = 0;
    Clip clip;
    std::unique_ptr<ClipScan> scan;

    MpvLog mpvLog;
    SeekTracker seek;
    std::optional<std::int32_t> lastReported;   // what Position() returned last
    std::optional<std::int32_t> lastSeekTarget; // until Position() has reported where that seek landed
    std::int32_t positionUnloaded = 0;          // written while no clip is loaded
    int seekCount = 0;

    bool paused = false;   // mpv's "pause", as mpv reported it
    bool idle = true;      // mpv has nothing loaded: its IDLE event says so, a START_FILE ends it
    bool stopping = false; // a stop sent while a clip was loaded, until mpv reports itself idle
    bool looping = false;  // mpv's "loop-file" is not "no", as mpv reported it

    // Each clip's gain to the loudness decoder.conf asks for, if any.
    MpvLoudness loudness{handle, [this] { following.refreshCut(); }};
    // What follows the clip and the cut; it reads the above, so it comes after them.
    MpvFollowing following{{handle, timeline, [this] { return playingClip(); },
                            [this](const std::string& path) { return loudness.readyToFollow(path); },
                            [this](const std::string& path) { return loudness.followingOptions(path); }}};
};
