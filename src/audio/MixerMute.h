// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MuteRecord.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class Mixer;

// The mute switch of the mixer line the operator chose: inverted while the program runs, set back at exit.
// Each read and each write opens the mixer and looks the line up anew, and the mixer is released again once
// start-up is done, so nothing holds the sound server for the whole run. Every failure is silent to the
// user: start-up and exit go on; what is worth knowing goes to the warning sink.
//
// The exit write goes to exactly the element inverted at start, on the same device, with the state found
// there, whatever line is chosen by then. While a line is inverted a record of it is kept in the runtime
// folder; a start that finds the record of a run that is gone sets that line back before anything else.
class MixerMute {
public:
    using Warn = std::function<void(const std::string&)>;

    // recordFile: where the record of an inverted line is kept ("" keeps none). run: who this run is, as the
    // record names it.
    MixerMute(Mixer& mixer, std::string recordFile, Warn warn = {}, RunIdentity run = ThisRun());
    // Sets the line back when the exit has not, so that no way out of the panel leaves it inverted.
    ~MixerMute();
    MixerMute(const MixerMute&) = delete;
    MixerMute& operator=(const MixerMute&) = delete;

    // Start-up: a line left inverted by a run that is gone is set back; then the line that muteLineIndex
    // chooses is inverted, and the state it had is kept in SavedMixerMute.
    void invertForRun(std::int32_t muteLineIndex);
    // Exit: the line inverted at start gets back the state found there, and the mixer is released.
    void restoreAtExit();

    // What start-up found and inverted, for the panel and tests: empty when no line was inverted.
    std::optional<std::string> invertedElement() const;
    std::int32_t savedMixerMute() const { return SavedMixerMute; }

private:
    // The line the next lookup goes to: exactly this element once it has been inverted (or while the line
    // of a killed run is set back), else the elements the line table gives for MuteLineIndex.
    struct Line {
        std::string device;
        std::string element;
    };

    bool InitMixer();
    void InitMasterMuteControl();
    bool GetMMute();
    bool SetMMute();
    void ReverseMasterMute();
    void ReleaseMixer();

    void restoreLeftOver();
    void keepRecord(const Line& line, std::int32_t found);
    void putBackRecord();
    void dropRecord();
    void warning(const std::string& text) const;

    Mixer& mixer;
    std::string recordFile;
    Warn warn;
    RunIdentity run;
    bool recordUsable = true; // false while the record file belongs to a live run or cannot be read
    std::optional<MuteRecord> unresolved; // a killed run's line that could not be set back this start
    std::string openDevice;

    std::int32_t MuteLineIndex = -1;
    std::optional<std::string> MuteControlId; // the element found for the line; empty when none is known
    std::int32_t MixerMuteValue = 0;          // 0 = not muted, 1 = muted
    std::int32_t SavedMixerMute = 0;          // the inverted line's state found at start
    std::optional<Line> pinned;               // the exact element the next lookup goes to
    std::optional<Line> inverted;             // the element inverted at start, until set back
};
