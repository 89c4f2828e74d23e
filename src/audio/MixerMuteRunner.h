// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MixerMute.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class Mixer;

// Runs the mixer line's inversion and its restore on a thread of its own, one after the other, and waits
// for each only so long: a sound server that does not answer (a stopped or hung PulseAudio makes every
// open wait for half a minute) never holds up the panel, and a signal still closes it at once. A step that
// outlasts its wait finishes in the background; one that never finishes before the program ends leaves the
// record behind, so the next start sets the line back.
class MixerMuteRunner {
public:
    MixerMuteRunner(std::shared_ptr<Mixer> mixer, std::string recordFile, MixerMute::Warn warn = {},
                    std::chrono::milliseconds startWait = std::chrono::seconds(2),
                    std::chrono::milliseconds exitWait = std::chrono::seconds(5));
    // Runs the restore when the exit has not, waiting for it as the exit does; a thread still busy then is
    // left to finish by itself.
    ~MixerMuteRunner();
    MixerMuteRunner(const MixerMuteRunner&) = delete;
    MixerMuteRunner& operator=(const MixerMuteRunner&) = delete;

    // Blocking, up to startWait or a close request: MixerMute::invertForRun. False when it is still running.
    bool invertForRun(std::int32_t muteLineIndex);
    // The same in two halves, so that other start-up work can go on while the mixer answers: the inversion
    // is queued at once, and waitForInversion waits for it as invertForRun would. The wait is true at once
    // when no inversion was queued.
    void startInversion(std::int32_t muteLineIndex);
    bool waitForInversion();
    // Blocking, up to exitWait (the inversion, should it still run, comes first): MixerMute::restoreAtExit.
    // False when it is still running.
    bool restoreAtExit();

private:
    struct Shared;
    static void Work(const std::shared_ptr<Shared>& shared);
    using Step = void (*)(MixerMute&, std::int32_t);
    std::uint64_t post(Step step, std::int32_t argument);
    bool waitFor(std::uint64_t ticket, std::chrono::milliseconds wait, bool unlessClosing);

    std::shared_ptr<Shared> shared;
    std::thread worker;
    std::chrono::milliseconds startWait;
    std::chrono::milliseconds exitWait;
    std::uint64_t inversion = 0; // the inversion's place in the queue, once queued
    bool exitRun = false;
};
