#pragma once

#include "MainSettings.h"

#include <string>

class ProgressTimer;
class Transport;

// The main window's settings across the components that hold them while the program runs: the end-of-clip
// margin lives in the progress timer, list play and random mode in the transport, the rest here. LoadIni
// and SaveIni move them between those places and the settings file.
class Form1Settings {
public:
    Form1Settings(std::string settingsFile, Transport& transport, ProgressTimer& progress);

    // Reads every key, each with its current value as the default; nothing derived is recomputed.
    void LoadIni();
    // Writes the window's nine keys, the place from where the window stands now. Throws SettingsWriteError.
    void SaveIni(int windowTop, int windowLeft);

    // The values as they are in effect now.
    MainSettings current() const;

private:
    void apply(const MainSettings& s);

    std::string path;
    Transport& transport;
    ProgressTimer& progress;
    MainSettings own; // the values no other component holds
};
