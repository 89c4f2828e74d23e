#pragma once

#include "TempDir.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// Environment changes for a child process: a name with a value is set, a name without one is removed.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

struct CommandResult {
    int status = -1;    // the exit code; -1 when it did not exit normally or could not start
    std::string output; // standard output
};

// Runs argv[0] (looked up in PATH) with the current environment changed as given and waits for it.
CommandResult RunCommand(const std::vector<std::string>& argv, const EnvironmentChanges& changes = {});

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
