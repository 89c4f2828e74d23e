// SPDX-License-Identifier: GPL-3.0-or-later
#include "MprisState.h"

#include <algorithm>
#include <cmath>

// Translates between the panel's state and the values MPRIS clients see and send: status names,
// loop modes, capabilities, track ids, file URLs, volume and seek targets. The functions keep no
// state and work from their arguments alone. ChangedProperties compares two panel states largely
// through the same functions that give clients their values, so a change in the panel counts only
// when it alters such a value.
std::string_view PlaybackStatusName(const PanelState& state) {
    if (!state.playing)
        return "Stopped";
    return state.paused ? "Paused" : "Playing";
}

// Clip repeat wins over the list flags. List repeat without list play gives None, since the list
// then never gets to wrap.
LoopStatus LoopStatusOf(const PanelState& state) {
    if (state.clipRepeat)
        return LoopStatus::Track;
    if (state.listPlayOn && state.listRepeatOn)
        return LoopStatus::Playlist;
    return LoopStatus::None;
}

namespace {

struct LoopName {
    LoopStatus status;
    std::string_view name;
};
// Serves both directions, so a name that LoopStatusName gives is one that ParseLoopStatus takes
// back. The match is exact, case included.
constexpr LoopName kLoopNames[] = {
    {LoopStatus::None, "None"},
    {LoopStatus::Track, "Track"},
    {LoopStatus::Playlist, "Playlist"},
};

} // namespace

std::string_view LoopStatusName(LoopStatus status) {
    for (const auto& row : kLoopNames)
        if (row.status == status)
            return row.name;
    return "None";
}

std::optional<LoopStatus> ParseLoopStatus(std::string_view name) {
    for (const auto& row : kLoopNames)
        if (row.name == name)
            return row.status;
    return std::nullopt;
}

bool ClipRepeatFor(LoopStatus status) {
    return status == LoopStatus::Track;
}

bool ListFlagsFit(LoopStatus status, bool listPlayOn, bool listRepeatOn) {
    const bool wrapping = listPlayOn && listRepeatOn;
    switch (status) {
    case LoopStatus::Playlist:
        return wrapping;
    // One flag alone still fits None; only both together contradict it.
    case LoopStatus::None:
        return !wrapping;
    case LoopStatus::Track:
        return true; // the repeated clip never ends, so the list does not matter
    }
    return true;
}

bool CanGoNext(const PanelState& state) {
    return state.entries > 0;
}

bool CanGoPrevious(const PanelState& state) {
    return state.entries > 0;
}

bool CanPlay(const PanelState& state) {
    // A paused state can be resumed even when the list is empty.
    return state.entries > 0 || state.paused;
}

bool CanPause(const PanelState& state) {
    return state.playing;
}

bool CanSeek(const PanelState& state) {
    return state.playing; // the seek bar is enabled exactly while a clip is loaded
}

// The id changes with start even when the entry stays the same: entry 3 with start 7 ends in
// "/Entry3/Start7". A start of 0 has no id.
std::string TrackId(const MprisTrack& track) {
    if (track.start == 0)
        return {};
    return "/org/quorvel/Quorvel/Entry" + std::to_string(track.entry) + "/Start" +
           std::to_string(track.start);
}

std::string FileUrl(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        // Where char is signed, a byte such as 0xC3 would be negative and index outside kHex; as
        // unsigned it becomes "%C3". Escaping goes byte by byte, so a multi-byte character gives
        // several escapes, and "%" itself becomes "%25".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                           byte == '~' || byte == '/';
        if (plain) {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0F];
        }
    }
    return url;
}

double MprisVolume(int volume) {
    return volume / 100.0;
}

std::optional<int> PanelVolume(double mprisVolume) {
    // NaN would pass through the clamp unchanged and has no whole-number value to round to.
    if (std::isnan(mprisVolume))
        return std::nullopt;
    // Rounded, not truncated: 0.29 * 100.0 falls just below 29 in floating point and would
    // otherwise become 28. A request of 1.5 is clamped to 100.
    return static_cast<int>(std::lround(std::clamp(mprisVolume, 0.0, 1.0) * 100.0));
}

namespace {

// A negative maximum counts as 0, since clamp needs its lower bound not above its upper one. The
// clamp runs in 64 bits, so the narrowing afterwards cannot lose anything.
std::int32_t IntoBar(std::int64_t targetMs, std::int32_t maximumMs) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(targetMs, 0, std::max(maximumMs, 0)));
}

} // namespace

// From 5000 ms, an offset of -7000000 µs gives -2000 ms, which ends at 0.
std::int32_t RelativeSeekTarget(std::int32_t positionMs, std::int64_t offsetUs, std::int32_t maximumMs) {
    // offsetUs / 1000 is within ±2^54, so the sum cannot wrap.
    return IntoBar(std::int64_t{positionMs} + offsetUs / 1000, maximumMs);
}

std::int32_t AbsoluteSeekTarget(std::int64_t positionUs, std::int32_t maximumMs) {
    return IntoBar(positionUs / 1000, maximumMs);
}

namespace {

struct PropertyRule {
    std::string_view name;
    bool (*differs)(const PanelState&, const PanelState&);
};

// Value is a function or a lambda without captures, so each row gets a plain function pointer.
// Derived values are compared, not raw fields: going from 3 entries to 5 leaves CanGoNext
// unchanged.
template <auto Value> bool Differs(const PanelState& a, const PanelState& b) {
    return Value(a) != Value(b);
}

// Every property the panel can change, defined once: its name and the value clients see.
constexpr PropertyRule kProperties[] = {
    {"PlaybackStatus", Differs<PlaybackStatusName>},
    {"LoopStatus", Differs<LoopStatusOf>},
    {"Shuffle", Differs<[](const PanelState& s) { return s.random; }>},
    {"Metadata", Differs<[](const PanelState& s) { return s.track; }>},
    {"Volume", Differs<[](const PanelState& s) { return s.volume; }>},
    {"CanGoNext", Differs<CanGoNext>},
    {"CanGoPrevious", Differs<CanGoPrevious>},
    {"CanPlay", Differs<CanPlay>},
    {"CanPause", Differs<CanPause>},
    {"CanSeek", Differs<CanSeek>},
};

} // namespace

// Names come in table order; the result is empty when no listed value differs.
std::vector<std::string_view> ChangedProperties(const PanelState& before, const PanelState& after) {
    std::vector<std::string_view> changed;
    for (const auto& property : kProperties)
        if (property.differs(before, after))
            changed.push_back(property.name);
    return changed;
}
