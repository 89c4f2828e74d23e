// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Mixer.h"

#include <memory>
#include <string>

typedef struct _snd_mixer snd_mixer_t;
typedef struct _snd_mixer_elem snd_mixer_elem_t;

// The mixer through ALSA's simple mixer API. libasound's own messages (it prints to standard error when
// there is no sound card at all) go to the "quorvel.audio" logging category instead, at debug level; a
// mixer that is there but refuses a read or a write is a warning there.
//
// Blocking: an open reaches the sound server (PulseAudio or PipeWire behind "default") and waits for it.
class AlsaMixer final : public Mixer {
public:
    AlsaMixer();
    ~AlsaMixer() override;
    AlsaMixer(const AlsaMixer&) = delete;
    AlsaMixer& operator=(const AlsaMixer&) = delete;

    bool open(const std::string& device) override;
    bool selectSwitch(const std::string& element) override;
    std::optional<bool> muted() override;
    bool setMuted(bool muted) override;
    void close() override;

private:
    struct Closer {
        void operator()(snd_mixer_t* mixer) const;
    };
    std::unique_ptr<snd_mixer_t, Closer> handle;
    snd_mixer_elem_t* selected = nullptr; // belongs to handle
    std::string deviceName;
    std::string elementName;
};
