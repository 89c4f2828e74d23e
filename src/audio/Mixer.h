// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

// The system mixer, as much of it as the panel needs: one control device, one element of it at a time, and
// that element's playback switch. "Muted" is the switch off. Nothing here throws; a failure is a false or an
// empty answer, and the caller goes on.
class Mixer {
public:
    virtual ~Mixer() = default;

    // Opens the mixer of a control device ("default"); a device open before is closed first. False when the
    // device cannot be opened (no sound card, no sound server).
    virtual bool open(const std::string& device) = 0;
    // Selects the element of that name (its first one, index 0) for the reads and writes that follow. False
    // when the open device has no such element or the element has no playback switch.
    virtual bool selectSwitch(const std::string& element) = 0;
    // The selected switch, read from its first channel: true = muted. Empty when it cannot be read.
    virtual std::optional<bool> muted() = 0;
    // Sets the selected switch on all its channels. False when the mixer refuses.
    virtual bool setMuted(bool muted) = 0;
    // Closes the device; nothing stays selected.
    virtual void close() = 0;
};
