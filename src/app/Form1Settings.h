// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MainSettings.h"
#include "RegularFile.h"

#include <optional>
#include <string>

class ClipEnding;
class Transport;
struct RemoteBindings;

// The main window's settings across the components that hold them while the program runs: the end-of-clip
// margin lives in the end-of-clip rules, list play and random mode in the transport, the key and pad bindings
// in the remote input, the rest here. LoadIni and SaveIni move them between those places and the settings
// file.
class Form1Settings {
public:
    Form1Settings(std::string settingsFile, Transport& transport, ClipEnding& ending, RemoteBindings& remote);

    // Reads every key, each with its current value as the default; nothing derived is recomputed.
    void LoadIni();
    // Writes the window's nine keys, the place from where the window stands now, in one replacement. Throws
    // SettingsWriteError, or FileKeptError when a read of this run found the file there but unreadable: the
    // settings in effect did not come from it, and writing them would wipe what it holds.
    void SaveIni(int windowTop, int windowLeft);

    // The values as they are in effect now.
    MainSettings current() const;

private:
    void apply(const MainSettings& s);

    std::string path;
    Transport& transport;
    ClipEnding& ending;
    RemoteBindings& remote;
    MainSettings own; // the values no other component holds
    std::optional<FileContents> unreadThisRun;
};
