// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// A failure the decoder reports: a clip that cannot be opened, a command it refuses, a property it cannot
// give. The text names the clip where there is one, so the error box can show it as it stands.
class DecoderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The decoder could not be brought up at all (no usable libmpv); the program cannot run without it.
class DecoderUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the picture goes.
enum class VideoOutput : int {
    Computer = 49,   // a normal window on the primary screen
    Television = 50, // full screen on the TV screen
};

// What follows the clip that plays, told to the decoder ahead of the clip's end so that it can go on at the
// very moment the clip ends: the next clip's first picture right after the last one of this clip.
struct FollowingClip {
    // The clip that plays ends this long before its Duration: the end-of-clip margin, above 0.
    std::int32_t marginMs = 0;
    // The clip that starts at that moment, as InputFileName would name it; empty: the clip holds its last
    // picture there.
    std::string path;

    bool operator==(const FollowingClip&) const = default;
};

// What the decoder tells about the prepared end of a clip. Called on the GUI thread from the event loop,
// never from inside a call of the DecoderControl below.
class DecoderEvents {
public:
    virtual ~DecoderEvents() = default;
    // The clip reached its cut and holds its last picture there: either nothing was to follow it, or the clip
    // that was could not be started in time. What the end leads to is the receiver's to do.
    virtual void CutReached() = 0;
    // The prepared clip plays from its first picture on, started at the cut: InputFileName names it, Duration
    // and Position are its own. Nothing is prepared to follow it yet.
    virtual void FollowingStarted() = 0;
};

// The player the panel drives. Times are signed 32-bit milliseconds. Operations that the panel relies on
// (running, pausing, stopping, the clip properties) throw DecoderError when the decoder refuses them; the
// Device* operations never throw, as their results are not looked at.
//
// Everything is called on the GUI thread. Reads and writes of properties return at once; the calls that
// wait for the decoder say so below, with the longest they may take.
class DecoderControl {
public:
    virtual ~DecoderControl() = default;

    // The clip's path as bytes, exactly as the playlist holds it; always opened as a local file.
    virtual void setInputFileName(const std::string& path) = 0;
    virtual std::string InputFileName() const = 0;

    // The clip's true length; 0 with no clip loaded.
    virtual std::int32_t Duration() = 0;
    // The playback position; 0 with no clip loaded.
    virtual std::int32_t Position() = 0;
    // Seeks precisely. Writing the position the decoder already reports (or the target of its last seek)
    // is no seek. With no clip loaded the value is remembered and read back, not an error.
    virtual void setPosition(std::int32_t ms) = 0;

    // True: the decoder repeats the clip by itself, seamlessly.
    virtual bool AutoRepeat() = 0;
    // Blocks until the decoder reports the new value, at most a second.
    virtual void setAutoRepeat(bool on) = 0;

    virtual VideoOutput VideoOutputDevice() const = 0;
    virtual void setVideoOutputDevice(VideoOutput device) = 0;

    // The first call brings the player up (reading decoder.conf); later calls change nothing.
    virtual void DeviceStartUp() = 0;
    virtual void DeviceShutDown() = 0;
    virtual std::int32_t DeviceGetVolume() = 0; // 0..100
    virtual void DeviceSetVolume(std::int32_t volume) = 0;
    virtual std::int16_t DeviceGetMute() = 0; // non-zero: muted
    virtual void DeviceSetMute(std::int16_t mute) = 0;

    // Blocks until the clip named by InputFileName is loaded and running, so Duration is known as far as it
    // can be by then: at most ten seconds for the decoder to open it, and for an elementary stream, whose
    // length only a scan of the whole file gives, about a second more for the scan (past that Duration is
    // an estimate, replaced by the scanned length when the scan ends). Duration may change after it returns.
    // After PlayerPause it resumes the loaded clip instead, blocking until the decoder reports it running,
    // at most a second.
    virtual void PlayerRun() = 0;
    // Blocks until the decoder reports the pause, at most a second.
    virtual void PlayerPause() = 0;
    // Returns at once; the clip is closed.
    virtual void PlayerStop() = 0;

    // Prepares the end of the clip that plays; nullopt: nothing is prepared. A new clip, a stop and the end
    // itself drop what was prepared. Once the clip's length is final, and unless the decoder repeats the clip
    // itself, the decoder cuts it at Duration less the margin, to the frame, and starts the following clip
    // there or holds; the events say which. Returns at once and never throws: what cannot be prepared is
    // left to the progress timer, as if nothing had been.
    virtual void setFollowing(std::optional<FollowingClip> following) = 0;
    // Whether the decoder ends the clip that plays itself, at the cut prepared for it (or has just done so
    // and is about to tell): the progress timer then leaves that end alone.
    virtual bool endsClipItself() = 0;
    // Where the events go; nullptr: nowhere.
    virtual void setEvents(DecoderEvents* events) = 0;
};
