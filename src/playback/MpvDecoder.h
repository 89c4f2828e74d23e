// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClipRuns.h"
#include "DecoderControl.h"
#include "DecoderSound.h"
#include "Deinterlace.h"
#include "MpvHandle.h"
#include "MpvLog.h"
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

class ClipFile;
class ClipScan;
class QObject;
class VideoWindow;

// The decoder on libmpv. mpv works on threads of its own, and the video window draws on a thread of its
// own; everything here runs on the GUI thread: mpv's wakeup callback only queues a drain of mpv's events onto
// it, and the values read from mpv (position, length, end, pause, repeat) change only with mpv's own
// property-change events.
class MpvDecoder final : public DecoderControl {
public:
    // programFolder holds decoder.conf and ends in "/". Throws DecoderUnavailable when libmpv cannot be
    // created or initialised. PlayerRun waits up to scanWait for the length of an elementary stream; past
    // that the length is an estimate until the scan has it.
    explicit MpvDecoder(std::string programFolder,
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
    void setFollowing(std::optional<FollowingClip> following) override;
    bool endsClipItself() override;
    void setEvents(DecoderEvents* receiver) override { events = receiver; }

    // The panel: keys pressed in the video window go to its key handling.
    void setKeyTarget(QWidget* target);
    // Seeks sent to mpv so far, for tests and benchmarks of the "writing the position is no seek" rule.
    int seeksIssued() const { return seekCount; }
    // Whether the last seek has yet to land (Position reports its target meanwhile); for tests.
    bool seekInFlight() { return seek.inFlight(Clock::now()); }
    // Clips started at the cut of the clip before, with no load of their own; for tests and benchmarks.
    int followingStarts() const { return followingCount; }
    // libmpv itself, for tests and benchmarks that read back what it chose (filters, rates, pictures).
    mpv_handle* mpvForInspection() const { return handle.get(); }

private:
    enum class Stage { None, Loading, Loaded, Failed, Ended };
    // What belongs to one load of a clip; events of earlier loads carry other ids and are ignored.
    struct Clip {
        std::uint64_t generation = 0;
        std::int64_t entryId = -1; // mpv's playlist entry
        std::string path;
        Stage stage = Stage::None;
        std::string failure;
        std::shared_ptr<const ClipFile> file; // our own reading of it
        bool elementary = false;              // an MPEG elementary video stream: its length is our scan's
        bool program = false;                 // an MPEG program stream: its length is its runs'
        bool durationReported = false;
        // Started by mpv at the cut of the clip before, its scan already done; a clip with joined runs plays
        // as its runs from the start.
        bool followed = false;
        std::optional<double> timePos;
        std::optional<double> mpvDuration;
        bool eof = false;
        bool scanApplied = false;
        std::optional<std::int64_t> scannedMs;
        std::optional<std::int64_t> estimatedMs; // until the scan has the length
        std::optional<ClipRuns> runs;
        bool unpadded = false; // an elementary stream played without the zeros that pad its file
        // While mpv replaces the file with its runs (or back): what Position reports until the new entry
        // tells its own position, and a seek asked for before it is loaded.
        bool reloading = false;
        std::optional<std::int32_t> standInMs;
        std::optional<std::int32_t> seekAfterReload;
    };
    using Clock = std::chrono::steady_clock;

    void setFixedOptions();
    void applyDecoderConf();
    void setUpDeinterlacing(Deinterlace mode);
    void setUpVideo(bool voNull, const std::string& tvScreen);
    void loadSound();
    void saveSound();
    mpv_handle* requireHandle() const;
    bool hasClip() const { return clip.stage == Stage::Loaded || clip.stage == Stage::Ended; }

    void loadBlocking();
    // reason is a copy: it may be the clip's own failure, which closing the clip clears.
    [[noreturn]] void failLoad(const std::string& path, std::string reason);
    void closeClip();
    void unobserveClip();
    void setFlagBlocking(const char* name, bool value, const bool& reported);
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

    // The cut at the end of the clip and the clip that follows it in mpv's own playlist
    // (MpvDecoderFollowing.cpp).
    bool lengthFinal() const;
    void updateCut();
    void refreshCut() noexcept;
    void clearNext();
    void armCut(std::int32_t atMs, bool withNext);
    void dropFollowing();
    void prepareNext(const std::string& path);
    bool nextReady() const;
    RunTimeline::Load followingLoad();
    void takeOverNext();
    void endSwitch();
    void noticeEnds();
    enum class EndEvent { CutReached, FollowingStarted };
    void tell(EndEvent what);

    // Events (MpvDecoderEvents.cpp).
    static void onWakeup(void* self);
    void drainEvents() noexcept;
    void handleEvent(const mpv_event& event);
    void dispatchEvent(const mpv_event& event);
    void handleEndFile(const mpv_event_end_file& end);
    void handleFileLoaded();
    void handlePropertyChange(std::uint64_t id, const mpv_event_property& property);
    bool waitBlocking(const std::function<bool()>& done, Clock::time_point deadline);

    std::string programFolder;
    std::chrono::milliseconds scanWait;
    RunTimeline timeline; // before the handle: mpv's core reads the runs through it until it is destroyed
    MpvHandle handle;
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

    // What follows the clip: as set, the next clip's file read ahead (its scan too, so its length is known
    // when it starts), and what mpv was told: the clip's end ("end" of its playlist entry) and the entry
    // appended after it.
    struct NextFile {
        std::string path;
        std::shared_ptr<const ClipFile> file; // null: it cannot be opened, and a load will say why
        std::unique_ptr<ClipScan> scan;
        bool scanned = false;
        std::int64_t entryId = -1; // once appended to mpv's playlist
    };
    struct Cut {
        std::int64_t entryId = -1; // of the clip it ends
        std::int32_t atMs = 0;
        bool withNext = false;
    };
    DecoderEvents* events = nullptr;
    std::optional<FollowingClip> following;
    std::optional<NextFile> nextFile;
    std::optional<Cut> cut;
    bool switching = false;            // mpv went on to the next entry; the panel is told once it is loaded
    std::optional<std::uint64_t> told; // the generation an event is queued for
    // From the switch until the panel is told: the clip before as it ended (position at its cut, length).
    std::optional<std::pair<std::int32_t, std::int32_t>> heldEnd;
    std::uint64_t nextScans = 0; // tells a scan of an earlier next clip from the current one's
    int followingCount = 0;

    bool paused = false;  // mpv's "pause", as mpv reported it
    bool looping = false; // mpv's "loop-file" is not "no", as mpv reported it
};
