// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a desktop's remote control (MPRIS) sees of the panel, as plain values and rules. The D-Bus side only
// converts these to D-Bus types; the panel side only fills PanelState from the components.

// The clip the panel last handed to the decoder (the transport's record of its start).
struct MprisTrack {
    std::uint64_t start = 0; // 0: no clip has been started this run
    int entry = -1;          // the playlist entry it was started from
    std::string path;        // bytes, as the playlist holds it
    std::int32_t durationMs = 0;

    bool operator==(const MprisTrack&) const = default;
};

// The panel's state as far as the remote control shows it.
struct PanelState {
    bool playing = false; // IsPlaying: paused included
    bool paused = false;
    bool clipRepeat = false; // the decoder's AutoRepeat, as imgRepeat shows it
    bool listPlayOn = false;
    bool listRepeatOn = false;
    bool random = false;
    int volume = 100; // the panel's volume, 0..100 (100 - the Volume slider's position)
    int entries = 0;  // playlist entries
    MprisTrack track;

    bool operator==(const PanelState&) const = default;
};

enum class LoopStatus { None, Track, Playlist };

// "Playing", "Paused" or "Stopped".
std::string_view PlaybackStatusName(const PanelState& state);

// Track while the decoder repeats the clip (whatever the list does, the clip never ends); Playlist with list
// play and list repeat (the list wraps without end); None otherwise, list play alone included, since that
// stops after the last entry.
LoopStatus LoopStatusOf(const PanelState& state);
std::string_view LoopStatusName(LoopStatus status);
// Exactly "None", "Track" or "Playlist"; anything else is no loop status.
std::optional<LoopStatus> ParseLoopStatus(std::string_view name);
// Whether a wanted loop status holds for the panel's clip repeat and list flags. Setting one presses the
// repeat button when the clip repeat is wrong, and the list-play button until the list flags are right.
bool ClipRepeatFor(LoopStatus status);
bool ListFlagsFit(LoopStatus status, bool listPlayOn, bool listRepeatOn);

// What the client may ask for. Play also resumes a paused clip when the playlist is empty.
bool CanGoNext(const PanelState& state);
bool CanGoPrevious(const PanelState& state);
bool CanPlay(const PanelState& state);
bool CanPause(const PanelState& state);
bool CanSeek(const PanelState& state);

// The track's object path, one per start of an entry: "/org/quorvel/Quorvel/Entry<entry>/Start<start>";
// empty when no clip has started.
std::string TrackId(const MprisTrack& track);
// A local path's bytes as a file URL: every byte but the unreserved ones and "/" percent-encoded, so names
// that are not UTF-8 keep their bytes.
std::string FileUrl(std::string_view path);

// The one rate the decoder plays at: its own speed. Also the least and the most a client may ask for.
inline constexpr double kPlaybackRate = 1.0;

// The panel's volume (0..100) as MPRIS gives it (0.0..1.0), and back: held within 0..100 (infinities
// too), to the nearest step. A value that is no number is no volume: nothing.
double MprisVolume(int volume);
std::optional<int> PanelVolume(double mprisVolume);

// Where a seek lands, in milliseconds, held within the seek bar's range 0..maximumMs as the bar holds a
// position: a relative seek by offsetUs microseconds from positionMs, or an absolute one to positionUs.
std::int32_t RelativeSeekTarget(std::int32_t positionMs, std::int64_t offsetUs, std::int32_t maximumMs);
std::int32_t AbsoluteSeekTarget(std::int64_t positionUs, std::int32_t maximumMs);

// The player properties whose values differ between two states, in a fixed order, for one
// PropertiesChanged. Position is not among them: clients read it when they need it.
std::vector<std::string_view> ChangedProperties(const PanelState& before, const PanelState& after);
