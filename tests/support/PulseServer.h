// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Command.h"
#include "TempDir.h"

#include <string>

// A PulseAudio server of the test's own, on a null sink, with its home and runtime folders in a temporary
// folder: nothing of the user's sound setup is read or touched. Started in the constructor, which returns
// once the server answers (and throws when it does not); stopped by its process id in the destructor.
// ALSA's "default" reaches it through the pulse plugin for any process whose environment has
// clientEnvironment().
class PulseServer {
public:
    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // What a client needs to find this server and no other.
    EnvironmentChanges clientEnvironment() const;
    // The default sink's mute, as pactl reports it.
    bool sinkMuted() const;
    void setSinkMuted(bool muted) const;
    // Stops the server's process (SIGSTOP) until resume(): it takes connections but answers nothing, as a
    // hung server does.
    void freeze() const;
    void resume() const;
    // What the server printed, for failure messages.
    std::string log() const;

private:
    CommandResult pactl(const std::vector<std::string>& arguments) const;
    void stop();

    TempDir folder;
    std::string socket;
    int pid = -1;
};
