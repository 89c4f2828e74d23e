// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// While the program has a mixer line inverted, a small record of it sits in the runtime folder, so that a
// start after a run that was killed (and so never set the line back) can set it back first.

// A run of the program: its process id and when that process started (clock ticks after boot), so that a
// later process that happens to get the same id is not taken for it. 0 = the start is not known.
struct RunIdentity {
    std::int64_t pid = 0;
    std::uint64_t started = 0;

    bool operator==(const RunIdentity&) const = default;
};

RunIdentity ThisRun();
// True when no process is that run any more (ended, killed, or only a zombie left of it).
bool RunIsGone(const RunIdentity& run);

struct MuteRecord {
    RunIdentity run;
    std::string device;     // the control device the line was found on
    std::string element;    // the mixer element that was inverted
    std::int32_t muted = 0; // its state found at start: 1 muted, 0 not

    bool operator==(const MuteRecord&) const = default;
};

// The record's file in a runtime folder; none without a folder.
std::string MuteRecordPath(const std::string& runtimeFolder);

// "key=value" lines: pid, started, device, element, muted.
std::string FormatMuteRecord(const MuteRecord& record);
// Empty when any field is missing, repeated or malformed.
std::optional<MuteRecord> ParseMuteRecord(std::string_view text);

// The record is never read or written through a symbolic link at its name: a link would send the record
// out of the runtime folder, to a file that removing the link at exit leaves behind.
struct MuteRecordRead {
    enum class Outcome {
        Missing,
        Link,    // a symbolic link, not followed: it is no record of ours
        Refused, // something that is not a readable regular file: left alone
        Damaged, // readable, but no record
        Found,
    };
    Outcome outcome = Outcome::Missing;
    MuteRecord record;
    std::string problem; // Refused: why
};
MuteRecordRead ReadMuteRecord(const std::string& path);
// Replaces the file atomically; a link at its name is replaced, its target left alone. Throws
// std::system_error.
void WriteMuteRecord(const std::string& path, const MuteRecord& record);
// False when a file that is there could not be removed. A link is removed itself, not its target.
bool RemoveMuteRecord(const std::string& path);
