// SPDX-License-Identifier: GPL-3.0-or-later
#include "MixerMute.h"

#include "Mixer.h"
#include "MixerLines.h"

#include <exception>
#include <utility>

MixerMute::MixerMute(Mixer& m, std::string file, Warn w, RunIdentity r)
    : mixer(m), recordFile(std::move(file)), warn(std::move(w)), run(r) {}

MixerMute::~MixerMute() {
    try {
        restoreAtExit();
    } catch (...) {
        // Nothing may leave a destructor; the record, when kept, lets the next start set the line back.
    }
}

void MixerMute::invertForRun(std::int32_t muteLineIndex) {
    if (inverted)
        return;
    restoreLeftOver();
    MuteControlId.reset();
    MuteLineIndex = muteLineIndex;
    ReverseMasterMute();
    SavedMixerMute = MixerMuteValue == 1 ? 0 : 1;
    ReleaseMixer();
}

void MixerMute::restoreAtExit() {
    if (inverted) {
        pinned = inverted;
        MixerMuteValue = SavedMixerMute;
        if (SetMMute())
            putBackRecord();
        else
            warning("the mixer line " + inverted->element + " could not be set back" +
                    (recordFile.empty() || !recordUsable ? "" : "; the next start will try again"));
        pinned.reset();
        inverted.reset();
    }
    ReleaseMixer();
}

std::optional<std::string> MixerMute::invertedElement() const {
    return inverted ? std::optional<std::string>(inverted->element) : std::nullopt;
}

bool MixerMute::InitMixer() {
    openDevice = pinned ? pinned->device : std::string(kMixerDevice);
    return mixer.open(openDevice);
}

void MixerMute::InitMasterMuteControl() {
    MuteControlId.reset();
    const std::vector<std::string_view> names =
        pinned ? std::vector<std::string_view>{pinned->element} : MixerLineElements(MuteLineIndex);
    // A line the table does not name never opens the mixer.
    if (names.empty() || !InitMixer())
        return;
    for (const std::string_view name : names)
        if (mixer.selectSwitch(std::string(name))) {
            MuteControlId = std::string(name);
            return;
        }
}

// A line that cannot be found or read leaves MixerMuteValue as it was.
bool MixerMute::GetMMute() {
    InitMasterMuteControl();
    if (!MuteControlId)
        return false;
    const std::optional<bool> muted = mixer.muted();
    if (!muted)
        return false;
    MixerMuteValue = *muted ? 1 : 0;
    return true;
}

bool MixerMute::SetMMute() {
    InitMasterMuteControl();
    return MuteControlId && mixer.setMuted(MixerMuteValue != 0);
}

// A line whose state could not be read is left alone: inverting an unknown state would leave it unknown
// what to set back. The record is written before the line changes, so a kill between the two leaves at
// worst a record that sets the line to the state it still has.
void MixerMute::ReverseMasterMute() {
    if (!GetMMute())
        return;
    const Line line{openDevice, *MuteControlId};
    const std::int32_t found = MixerMuteValue;
    MixerMuteValue = found == 0 ? 1 : 0;
    keepRecord(line, found);
    pinned = line;
    if (SetMMute())
        inverted = line;
    else
        putBackRecord();
    pinned.reset();
}

void MixerMute::ReleaseMixer() {
    mixer.close();
    MuteControlId.reset();
}

// The line of a run that was killed while it had the line inverted.
void MixerMute::restoreLeftOver() {
    if (recordFile.empty())
        return;
    const MuteRecordRead read = ReadMuteRecord(recordFile);
    switch (read.outcome) {
    case MuteRecordRead::Outcome::Missing:
        return;
    case MuteRecordRead::Outcome::Link:
        // Followed, it would put this run's record outside the runtime folder, where it outlives the run.
        warning(recordFile + " is a symbolic link, not a record of ours: it is removed, not followed");
        dropRecord();
        return;
    case MuteRecordRead::Outcome::Refused:
        recordUsable = false;
        warning(recordFile + " cannot be read (" + read.problem + "); no mixer record is kept in this run");
        return;
    case MuteRecordRead::Outcome::Damaged:
        warning(recordFile + " is damaged and is removed");
        dropRecord();
        return;
    case MuteRecordRead::Outcome::Found:
        break;
    }
    const MuteRecord& left = read.record;
    if (!RunIsGone(left.run)) {
        recordUsable = false; // another instance runs with this runtime folder; its record is its own
        return;
    }
    pinned = Line{left.device, left.element};
    MixerMuteValue = left.muted;
    const bool done = SetMMute();
    pinned.reset();
    ReleaseMixer();
    if (done) {
        dropRecord();
    } else {
        unresolved = left;
        warning("the mixer line " + left.element + " left inverted by an earlier run could not be set back");
    }
}

void MixerMute::keepRecord(const Line& line, std::int32_t found) {
    if (recordFile.empty() || !recordUsable)
        return;
    try {
        WriteMuteRecord(recordFile, {run, line.device, line.element, found});
    } catch (const std::exception& e) {
        warning(std::string("the mixer record could not be written: ") + e.what());
    }
}

// This run's line is not (or no longer) inverted: the file holds again what it held before this run.
void MixerMute::putBackRecord() {
    if (!unresolved) {
        dropRecord();
        return;
    }
    try {
        WriteMuteRecord(recordFile, *unresolved);
    } catch (const std::exception& e) {
        warning(std::string("the mixer record could not be written: ") + e.what());
    }
}

void MixerMute::dropRecord() {
    if (!recordFile.empty() && recordUsable && !RemoveMuteRecord(recordFile))
        warning("the mixer record " + recordFile + " could not be removed");
}

void MixerMute::warning(const std::string& text) const {
    if (warn)
        warn(text);
}
